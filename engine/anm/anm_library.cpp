#include "engine/anm/anm_library.h"

#include <mutex>
#include <utility>

#include "engine/anm/kc_anim_controller.h"

namespace {

// The files kept across loads, by part, with the bytes they were parsed from. Loads may run on a loading thread.
struct KeptFiles {
    struct File {
        std::string bytes;
        std::shared_ptr<const AnmFile> parsed;
    };
    std::mutex lock;
    std::map<std::string, File, std::less<>> files;
};

KeptFiles& Kept()
{
    static KeptFiles kept;
    return kept;
}

// As ReadForPlay, sharing what an earlier load parsed from the same bytes. A damaged file is not kept: each load
// that asks for it says so, as without keeping.
std::shared_ptr<const AnmFile> ReadKept(std::string_view part)
{
    std::string bytes;
    if (!ReadAnmBytes(part, bytes))
        return nullptr;
    KeptFiles& kept = Kept();
    {
        const std::lock_guard<std::mutex> guard(kept.lock);
        const auto found = kept.files.find(part);
        if (found != kept.files.end() && found->second.bytes == bytes)
            return found->second.parsed;
    }
    auto file = std::make_shared<AnmFile>();
    if (!ParseAnmBytes(part, bytes, *file))
        return nullptr;
    KCAnimController::PrepareForPlay(*file);
    const std::lock_guard<std::mutex> guard(kept.lock);
    KeptFiles::File& entry = kept.files[std::string(part)];
    entry.bytes = std::move(bytes);
    entry.parsed = std::move(file);
    return entry.parsed;
}

}  // namespace

std::shared_ptr<const AnmFile> AnmLibrary::Share(std::string_view part)
{
    auto found = mFiles.find(part);
    if (found == mFiles.end()) {
        std::shared_ptr<const AnmFile> file =
            mKeep ? ReadKept(part) : KCAnimController::ReadForPlay(part);
        found = mFiles.emplace(std::string(part), std::move(file)).first;
    }
    return found->second;
}

void AnmLibrary::ForgetKeptFiles()
{
    KeptFiles& kept = Kept();
    const std::lock_guard<std::mutex> guard(kept.lock);
    kept.files.clear();
}
