#pragma once

#include <memory>
#include <string>

namespace Plix {

class Image;
class PlixAppBase;

// What the graphics layer supplies to the application: the display images the application makes for itself
// (shared images, copies, images loaded from files). The framework cannot name the graphics layer's image
// types, so it asks through this interface. Every image made here is registered with the given application
// (null: with none); the caller owns it.
class ImageFactory {
public:
    virtual ~ImageFactory() = default;

    // A new empty display image: 0 x 0, no pixels; the caller fills it.
    virtual std::unique_ptr<Image> NewImage(PlixAppBase* app) = 0;
    // A new display image of the size, whose pixels read as zero (transparent black).
    virtual std::unique_ptr<Image> NewImage(PlixAppBase* app, int width, int height) = 0;
    // The picture decoded from the file (with its "_name" alpha image, where there is one), its path stored in
    // the image; commit asks the image to scan its alpha at once. Null when the file cannot be decoded.
    virtual std::unique_ptr<Image> LoadDisplayImage(PlixAppBase* app, const std::string& path, bool commit) = 0;
};

}  // namespace Plix
