#include "graphics/display/dd_image_factory.h"

#include <mutex>
#include <string_view>

#include "framework/app/plix_app_base.h"
#include "framework/pak/pak_file.h"
#include "framework/text/path_util.h"
#include "graphics/display/dd_image.h"
#include "graphics/display/dd_interface.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/packed_page.h"
#include "platform/text/ascii.h"

namespace Plix {

namespace {

std::unique_ptr<MemoryImage> MakeImage(PlixAppBase* app) {
    auto* display = app ? dynamic_cast<DDInterface*>(app->GetDisplay()) : nullptr;
    if (display && display->GetApp() == app) {
        return std::make_unique<DDImage>(display);
    }
    return std::make_unique<MemoryImage>(app);
}

// The content build's sprite pages (.lzp) are drawn by the sprite blits, which read the picture's run table.
bool IsSpritePage(const std::string& path) {
    constexpr std::string_view kExtension = ".lzp";
    return path.size() >= kExtension.size() &&
           plat::equalsIgnoreAsciiCase(std::string_view(path).substr(path.size() - kExtension.size()), kExtension);
}

bool OnTwoDimensionalRoad(PlixAppBase* app) {
    auto* display = app ? dynamic_cast<DDInterface*>(app->GetDisplay()) : nullptr;
    if (!display || display->GetApp() != app) {
        return false;
    }
    std::lock_guard<plat::RecursiveMutex> lock(display->Lock());
    return !display->mIs3D;
}

// A sprite page the content build wrote in the packed form, taken into the form the 2-D road draws at once: its
// words go straight to their place, no picture is unpacked whole and packed again. Null for a page in the dense
// form, for one with an alpha picture beside it (its alpha merged, LoadImageFile), and for a damaged one, which
// the ordinary road then reads (and refuses).
std::unique_ptr<MemoryImage> LoadPackedPage(PlixAppBase* app, const std::string& path) {
    const std::string dir = GetFileDir(path, true);
    if (PakFileExists(dir + "_" + path.substr(dir.size()))) {
        return nullptr;
    }
    std::unique_ptr<ImageLib::PackedPage> page = ImageLib::ReadPackedPage(path);
    if (!page) {
        return nullptr;
    }
    std::unique_ptr<MemoryImage> image = MakeImage(app);
    image->filePath = path;
    image->AdoptPackedPage(std::move(*page));
    return image;
}

}  // namespace

std::unique_ptr<Image> DDImageFactory::NewImage(PlixAppBase* app) { return MakeImage(app); }

std::unique_ptr<Image> DDImageFactory::NewImage(PlixAppBase* app, int width, int height) {
    std::unique_ptr<MemoryImage> image = MakeImage(app);
    image->Create(width, height);
    return image;
}

std::unique_ptr<Image> DDImageFactory::LoadDisplayImage(PlixAppBase* app, const std::string& path, bool commit) {
    if (IsSpritePage(path) && OnTwoDimensionalRoad(app)) {
        if (std::unique_ptr<MemoryImage> page = LoadPackedPage(app, path)) {
            return page;
        }
    }
    std::unique_ptr<ImageLib::Image> decoded = LoadImageFile(path, true);
    if (!decoded || !decoded->GetBits()) {
        return nullptr;
    }
    std::unique_ptr<MemoryImage> image = MakeImage(app);
    image->filePath = path;
    const int width = decoded->GetWidth();
    const int height = decoded->GetHeight();
    image->AdoptBits(decoded->TakeBits(), width, height, commit);
    // The 2-D road draws from premultiplied words: the decoded pixels become them, so that the picture is held
    // once, in the form that is drawn. The 3-D road uploads its textures from the ARGB pixels, which stay.
    if (OnTwoDimensionalRoad(app)) {
        image->ConvertToNativeAlpha();
        // A sprite page's run table is made here, on the thread that decodes it, with the rest of the picture:
        // made at its first draw, it was a stall on the main thread in play and memory that grew through a day.
        if (IsSpritePage(path)) {
            image->BuildRLAlpha();
            // Its blits walk the runs: the clear ones (the margins around and between its frames) need no
            // words.
            image->PackNativeAlpha();
        }
    }
    return image;
}

}  // namespace Plix
