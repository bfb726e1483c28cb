#pragma once

#include "framework/app/image_factory.h"

namespace Plix {

// The application's display images as software images in main memory.
class SoftwareImageFactory : public ImageFactory {
public:
    std::unique_ptr<Image> NewImage(PlixAppBase* app) override;
    std::unique_ptr<Image> NewImage(PlixAppBase* app, int width, int height) override;
    std::unique_ptr<Image> LoadDisplayImage(PlixAppBase* app, const std::string& path, bool commit) override;
};

}  // namespace Plix
