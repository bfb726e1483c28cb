#pragma once

// Font description files and the glyph picture they use, written into a temporary folder, and an application
// that loads pictures as software images and records its error popups instead of showing them.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "framework/draw/image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/software_image_factory.h"
#include "tests/support/temp_dir.h"

namespace fonttest {

class FontApp : public Plix::PlixAppBase {
public:
    FontApp() : PlixAppBase(Services()) {}
    void ShowPopupW(const std::u16string& text) override { popups.push_back(text); }

    std::vector<std::u16string> popups;

private:
    static Plix::AppServices Services() {
        static Plix::SoftwareImageFactory factory;
        Plix::AppServices services;
        services.images = &factory;
        return services;
    }
};

// Font files are 16-bit little-endian text.
inline std::string Utf16Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Five hand-drawn characters, 5 x 7 pixels each in cells 6 wide, baseline at the bottom of row 7:
// "c" at x 0, "a" at 6, "f" at 12, "e" at 18, "!" at 24. The picture is 32 x 16 (the lower half is empty).
inline constexpr const char* kGlyphRows[7] = {
    // c      a      f      e      !
    ".....|.....|..##.|.....|..#..",
    ".....|.....|.#...|.....|..#..",
    ".###.|.###.|####.|.###.|..#..",
    "#....|....#|.#...|#...#|..#..",
    "#....|.####|.#...|#####|..#..",
    "#....|#...#|.#...|#....|.....",
    ".###.|.####|.#...|.###.|..#..",
};

inline std::string WriteGlyphPicture(const testing_support::TempDir& dir, const std::string& name) {
    ImageLib::Image picture;
    picture.Allocate(32, 16);
    uint32_t* bits = picture.GetBits();
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 29; ++x) {
            if (kGlyphRows[y][x] == '#') bits[y * 32 + x] = 0xFFFFFFFF;
        }
    }
    const std::string path = dir.file(name);
    WritePngImage(path, picture);
    return path;
}

inline std::string WriteFontFile(const testing_support::TempDir& dir, const std::string& name,
                                 const std::u16string& text) {
    return dir.write(name, Utf16Bytes(text));
}

// Records every picture drawn onto it: where, which part, with which tint and mode.
class RecordingImage : public Plix::Image {
public:
    struct Draw {
        Plix::Image* source;
        int x;
        int y;
        Rect sourceRect;
        Color tint;
        int mode;
    };

    RecordingImage() {
        width = 100000;
        height = 200;
    }
    void DrawImage(Plix::Image& source, int x, int y, const Rect& sourceRect, const Color& tint,
                   int mode) override {
        draws.push_back({&source, x, y, sourceRect, tint, mode});
    }

    std::vector<Draw> draws;
};

}  // namespace fonttest
