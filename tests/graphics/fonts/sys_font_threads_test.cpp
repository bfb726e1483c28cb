// Fonts are made and measured on a loading thread while the main thread draws with fonts of the same face.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/draw/graphics.h"
#include "graphics/fonts/sys_font.h"
#include "graphics/software/memory_image.h"

namespace {

TEST(SysFontThreads, MakingAndMeasuringBesideDrawing) {
    Plix::SysFont drawing("DejaVu Sans", 11);
    // Measured before the loader starts, so each width the loader computes has a fixed value to
    // match.
    const int expected = drawing.GetStringWidth(u"Two threads, one face \u00e9\u20ac");
    // Atomic because only the loader thread sets it; the main thread reads it after the join.
    std::atomic<bool> mismatch{false};

    std::thread loader([&] {
        for (int i = 0; i < 40; ++i) {
            // The face alternates with each i, the size runs 9 to 13, and bold is on for every
            // third i.
            Plix::SysFont made(i % 2 ? "DejaVu Sans" : "Arial", 9 + i % 5, i % 3 == 0);
            std::u16string text = u"Loading ";
            text += static_cast<char16_t>(u'A' + i % 26);
            text += static_cast<char16_t>(0x0400 + i);  // characters not measured before
            if (made.GetStringWidth(text) <= 0) {
                mismatch = true;
            }
            // A new font of the drawing font's face and size must measure the shared string
            // exactly as the main thread did.
            Plix::SysFont same("DejaVu Sans", 11);
            if (same.GetStringWidth(u"Two threads, one face \u00e9\u20ac") != expected) {
                mismatch = true;
            }
        }
    });

    Plix::MemoryImage canvas(nullptr);
    std::vector<uint32_t> clear(200 * 20, 0);
    canvas.SetBits(clear.data(), 200, 20, true);
    Plix::Graphics g(&canvas);
    g.SetFont(&drawing);
    for (int i = 0; i < 40; ++i) {
        std::u16string text = u"Frame ";
        // U+0500 to U+0527, so each frame asks for glyphs not drawn before while the loader is
        // loading its own.
        text += static_cast<char16_t>(0x0500 + i);
        g.DrawString(text, 0, 15);
    }
    loader.join();
    EXPECT_FALSE(mismatch);
}

}  // namespace
