#include "graphics/display/dd_image_factory.h"

#include "framework/app/plix_app_base.h"
#include "graphics/display/dd_image.h"
#include "graphics/display/dd_interface.h"
#include "graphics/imagefiles/image_readers.h"

namespace Plix {

namespace {

std::unique_ptr<MemoryImage> MakeImage(PlixAppBase* app) {
    auto* display = app ? dynamic_cast<DDInterface*>(app->GetDisplay()) : nullptr;
    if (display && display->GetApp() == app) {
        return std::make_unique<DDImage>(display);
    }
    return std::make_unique<MemoryImage>(app);
}

}  // namespace

std::unique_ptr<Image> DDImageFactory::NewImage(PlixAppBase* app) { return MakeImage(app); }

std::unique_ptr<Image> DDImageFactory::NewImage(PlixAppBase* app, int width, int height) {
    std::unique_ptr<MemoryImage> image = MakeImage(app);
    image->Create(width, height);
    return image;
}

std::unique_ptr<Image> DDImageFactory::LoadDisplayImage(PlixAppBase* app, const std::string& path, bool commit) {
    std::unique_ptr<ImageLib::Image> decoded = LoadImageFile(path, true);
    if (!decoded || !decoded->GetBits()) {
        return nullptr;
    }
    std::unique_ptr<MemoryImage> image = MakeImage(app);
    image->filePath = path;
    image->SetBits(decoded->GetBits(), decoded->GetWidth(), decoded->GetHeight(), commit);
    return image;
}

}  // namespace Plix
