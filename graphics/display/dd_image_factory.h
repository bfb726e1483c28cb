#pragma once

#include "framework/app/image_factory.h"

namespace Plix {

// The application's display images as display-surface images on the application's display, so that they can
// be drawn from and into display surfaces. Before the application has a display (or with a display of
// another kind) they are software images.
class DDImageFactory : public ImageFactory {
public:
    std::unique_ptr<Image> NewImage(PlixAppBase* app) override;
    std::unique_ptr<Image> NewImage(PlixAppBase* app, int width, int height) override;
    std::unique_ptr<Image> LoadDisplayImage(PlixAppBase* app, const std::string& path, bool commit) override;
};

}  // namespace Plix
