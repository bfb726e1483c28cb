#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Plix {

class Image;
class PlixAppBase;

// One element of the application's shared images: the image loaded once for a (name, variant) and the number
// of handles holding it. The application's table owns the entry and its image.
//
// Handles on the loading threads copy and release entries without any lock, so the count is atomic. The count
// goes from 0 to 1 only under the display lock (PlixAppBase::GetSharedImage), where the clean-up also decides
// what to delete, so an entry the clean-up sees at 0 cannot be taken again behind its back.
struct SharedImageEntry {
    SharedImageEntry() = default;
    SharedImageEntry(const SharedImageEntry&) = delete;
    SharedImageEntry& operator=(const SharedImageEntry&) = delete;

    // Null while a new entry's image is being made (another thread may already hold the entry then) and for a
    // file that could not be decoded. Set once, published with release ordering.
    std::atomic<Image*> image{nullptr};
    std::atomic<int> refCount{0};
    // The application whose clean-up flag the last release raises; null for an entry outside any table and
    // once the application is gone.
    std::atomic<PlixAppBase*> app{nullptr};
};

// A user's reference to a shared image, or to a private (unshared) image of its own. Handles are values:
// copied into vectors and records and released by their destructors.
//
// The unshared image is owned jointly by the handle it was given to and every copy made of it, and is deleted
// when the last of them lets go, whatever the order they are released in.
class SharedImageHandle {
public:
    SharedImageHandle() = default;
    // Holds the entry (count + 1) when not null; no unshared image.
    explicit SharedImageHandle(SharedImageEntry* entry);
    // The same entry (count + 1) and the same unshared image.
    SharedImageHandle(const SharedImageHandle& other);
    SharedImageHandle(SharedImageHandle&& other) noexcept;
    SharedImageHandle& operator=(const SharedImageHandle& other);
    SharedImageHandle& operator=(SharedImageHandle&& other) noexcept;
    ~SharedImageHandle();

    // Lets go of everything. The last release of an entry raises its application's clean-up flag; the image
    // itself is deleted by the application's next clean-up, not here.
    void Release();
    // Holds the other handle's entry only (its unshared image is not taken over). Safe with itself.
    void Assign(const SharedImageHandle& other);
    // Releases, then holds the entry (count + 1). An entry nobody holds may be taken only under the display
    // lock, as GetSharedImage does.
    void SetShared(SharedImageEntry* entry);
    // Releases, then owns the image as its unshared image (null: empty handle). A std::unique_ptr converts.
    void SetUnshared(std::shared_ptr<Image> image);

    SharedImageEntry* GetEntry() const { return mEntry; }
    // The entry's image, or null without an entry.
    Image* GetSharedImage() const;
    // The unshared image when there is one, else the shared one (or null).
    Image* GetImage() const;
    operator Image*() const { return GetImage(); }

private:
    SharedImageEntry* mEntry = nullptr;
    std::shared_ptr<Image> mUnshared;
};

// The application's table of shared images: upper-cased (name, variant) to entry. Entries are heap objects so
// that handles keep valid pointers while the table changes.
//
// When the table is destroyed (with its application), entries nobody holds are deleted with their images; the
// others are detached (their application pointer cleared) and left alive with their images, so that a handle
// released later, such as one in a static object, touches only memory that still exists. Those entries leak
// by design: the process is ending.
class SharedImageMap {
public:
    using Key = std::pair<std::string, std::string>;
    using Entries = std::map<Key, std::unique_ptr<SharedImageEntry>>;

    SharedImageMap() = default;
    SharedImageMap(const SharedImageMap&) = delete;
    SharedImageMap& operator=(const SharedImageMap&) = delete;
    ~SharedImageMap();

    Entries entries;
};

}  // namespace Plix
