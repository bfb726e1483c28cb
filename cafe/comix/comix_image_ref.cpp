/*
 * Holds a cutscene picture that is either a pack entry, found by normalised name, or an image of
 * its own. Own images are shared pictures taken from the services, or set directly. Each getter
 * checks the own image first, then the entry, and returns zero, null or an empty rectangle when
 * neither is held.
 */
#include "cafe/comix/comix_image_ref.h"

#include <algorithm>

#include "cafe/comix/atlas_pack.h"
#include "framework/app/shared_image.h"
#include "framework/draw/image.h"

ComixImageRef::ComixImageRef() = default;

ComixImageRef::~ComixImageRef() = default;

// Only ASCII A-Z is lowered: "Pics\Hero.PNG" becomes "pics/hero.png".
std::string ComixImageRef::NormaliseName(std::string name)
{
    for (char& c : name) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

void ComixImageRef::Resolve(AtlasPack* pack, const std::string& file, CafeServices& services)
{
    // Drops any earlier picture before the new lookup.
    Reset();
    const std::string name = NormaliseName(file);
    if (pack) {
        if (AtlasEntry* entry = pack->Find(name)) {
            // The entry's pack is recorded here, so GetImage and GetSourceRect can reach its page
            // later.
            entry->pack = pack;
            mEntry = entry;
            return;
        }
    }
    // An empty name, or one the pack lacks while no pack is given, is taken from the services as
    // its own file, unless it is empty.
    if (!name.empty())
        services.TakeSharedImage(mImage, name);
}

void ComixImageRef::SetImage(std::unique_ptr<Plix::Image> image)
{
    Reset();
    mImage.SetUnshared(std::move(image));
}

void ComixImageRef::Reset()
{
    mEntry = nullptr;
    mImage.Release();
}

int ComixImageRef::GetWidth() const
{
    if (const Plix::Image* image = mImage.GetImage())
        return image->GetWidth();
    return mEntry ? mEntry->origWidth : 0;
}

int ComixImageRef::GetHeight() const
{
    if (const Plix::Image* image = mImage.GetImage())
        return image->GetHeight();
    return mEntry ? mEntry->origHeight : 0;
}

Plix::Image* ComixImageRef::GetImage() const
{
    if (Plix::Image* image = mImage.GetImage())
        return image;
    return mEntry && mEntry->pack ? mEntry->pack->GetPage(mEntry->page) : nullptr;
}

Rect ComixImageRef::GetSourceRect() const
{
    if (const Plix::Image* image = mImage.GetImage())
        return Rect(0, 0, std::max(image->GetWidth(), 0), std::max(image->GetHeight(), 0));
    return mEntry && mEntry->pack ? mEntry->pack->GetSourceRect(*mEntry) : Rect();
}

PlixVector2 ComixImageRef::GetDisplacement() const
{
    // An own image is drawn whole, so only a pack entry moves its trimmed rectangle by the stored
    // offset.
    if (mImage.GetImage() || !mEntry)
        return {};
    return {static_cast<float>(mEntry->offsetX), static_cast<float>(mEntry->offsetY)};
}
