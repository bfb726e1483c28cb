/*
 * Makes display images as memory images: an empty one, one created at a given size, or one that
 * takes over the pixels of a decoded image file. A file that fails to decode, or decodes without
 * pixels, gives nullptr instead of an image.
 */
#include "graphics/software/software_image_factory.h"

#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/memory_image.h"

namespace Plix {

std::unique_ptr<Image> SoftwareImageFactory::NewImage(PlixAppBase* app) {
    return std::make_unique<MemoryImage>(app);
}

std::unique_ptr<Image> SoftwareImageFactory::NewImage(PlixAppBase* app, int width, int height) {
    auto image = std::make_unique<MemoryImage>(app);
    image->Create(width, height);
    return image;
}

std::unique_ptr<Image> SoftwareImageFactory::LoadDisplayImage(PlixAppBase* app, const std::string& path,
                                                              bool commit) {
    std::unique_ptr<ImageLib::Image> decoded = LoadImageFile(path, true);
    if (!decoded || !decoded->GetBits()) {
        return nullptr;
    }
    auto image = std::make_unique<MemoryImage>(app);
    image->filePath = path;
    const int width = decoded->GetWidth();
    const int height = decoded->GetHeight();
    // The image takes the decoded pixels over, and the caller's commit flag is passed along with
    // them.
    image->AdoptBits(decoded->TakeBits(), width, height, commit);
    return image;
}

}  // namespace Plix
