#pragma once

#include <memory>
#include <string>

#include "cafe/world/cafe_services.h"
#include "engine/app/engine_math.h"
#include "framework/app/shared_image.h"
#include "framework/draw/rect.h"

namespace Plix {
class Image;
}

class AtlasPack;
struct AtlasEntry;

// A cutscene's picture: an entry of the cutscene's atlas pack (not owned) or an image of its own; at most one
// of them. A file of its own is the application's shared picture of that name, so that one decoded ahead is found
// decoded.
class ComixImageRef {
public:
    ComixImageRef();
    ~ComixImageRef();
    ComixImageRef(const ComixImageRef&) = delete;
    ComixImageRef& operator=(const ComixImageRef&) = delete;

    // Picture names are compared in lower case with forward slashes.
    static std::string NormaliseName(std::string name);

    // The pack's entry of the normalised name when there is one, else the file loaded as an image of its own
    // (the services' shared picture; none: empty).
    void Resolve(AtlasPack* pack, const std::string& file, CafeServices& services);
    // An image of its own (a rendered text); any earlier picture is let go.
    void SetImage(std::unique_ptr<Plix::Image> image);
    void Reset();

    // The own image's size, or the entry's untrimmed size; 0 when empty.
    int GetWidth() const;
    int GetHeight() const;
    // The own image, or the entry's page image; null when empty or the page is missing.
    Plix::Image* GetImage() const;
    bool IsEmpty() const { return !mEntry && !mImage.GetImage(); }
    const AtlasEntry* GetEntry() const { return mEntry; }
    // What a draw takes from GetImage: the own image whole, or the entry's rectangle held to its page.
    Rect GetSourceRect() const;
    // Where that rectangle lands inside the untrimmed picture: 0;0 for an own image.
    PlixVector2 GetDisplacement() const;

private:
    AtlasEntry* mEntry = nullptr;
    Plix::SharedImageHandle mImage;
};
