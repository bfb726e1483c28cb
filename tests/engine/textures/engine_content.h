#pragma once

// What the engine's service tests stand on: an application that loads pictures as software images, pictures
// of one colour written into a test folder, and XML documents parsed from text.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/xml/xml_access.h"
#include "framework/draw/image.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "tests/graphics/fonts/font_test_support.h"
#include "tests/support/temp_dir.h"

namespace enginetest {

// The font tests' application: software images, error popups recorded instead of shown.
using PictureApp = fonttest::FontApp;

// A width x height PNG of one ARGB colour at dir/relative; returns its full path.
inline std::string WritePicture(const testing_support::TempDir& dir, const std::string& relative, int width,
                                int height, uint32_t argb) {
    dir.write(relative, "");  // makes the folders
    ImageLib::Image picture;
    picture.Allocate(width, height);
    for (int i = 0; i < width * height; ++i) picture.GetBits()[i] = argb;
    const std::string path = dir.file(relative);
    EXPECT_TRUE(WritePngImage(path, picture));
    return path;
}

// The document parsed from the text (a failed parse fails the test).
inline std::unique_ptr<XmlDocument> ParseXml(const std::string& text) {
    auto document = std::make_unique<XmlDocument>();
    EXPECT_TRUE(XmlLoadBytes(text, *document)) << text;
    return document;
}

// Records the stretched and matrix draws made onto it: which picture, where, and in which mode.
class RecordingImage : public Plix::Image {
public:
    struct Draw {
        Plix::Image* source;
        Rect dest;        // stretched draws
        Rect sourceRect;
        Rect clip;
        int mode;
        float m02, m12;   // matrix draws: the translation
        bool matrix;
    };

    RecordingImage() {
        width = 64;
        height = 64;
    }
    void DrawImageStretched(Plix::Image& source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                            const Color&, int mode, bool) override {
        draws.push_back({&source, destRect, sourceRect, clip, mode, 0, 0, false});
    }
    void DrawImageMatrix(Plix::Image& source, float, float, const Plix::Matrix3x3& matrix, const Rect& clip,
                         const Color&, int mode, const Rect& sourceRect, bool, Plix::Image*, const Rect&,
                         const Rect&, const Plix::Matrix3x3&) override {
        draws.push_back({&source, Rect(), sourceRect, clip, mode, matrix.m[0][2], matrix.m[1][2], true});
    }

    std::vector<Draw> draws;
};

inline XmlNode Root(const XmlDocument& document) { return XmlSelectNode(document.Node(), "root"); }

}  // namespace enginetest
