#pragma once

// What the engine widget tests stand on: a running engine (text variables, localised texts, fonts, the texture
// registry) over the framework's fakes and a recording sound backend, pictures of one colour, a font of solid
// blocks whose pixels show which characters were drawn, and the effect file of the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/kc_engine.h"
#include "engine/effects/effect_constants.h"
#include "engine/effects/effect_file.h"
#include "engine/textures/texture_registry.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/engine/ui/block_font.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace uitest {

// The widget tests' font: blocks 5 wide and 10 tall in 6-pixel cells, ascent 8; a space is an empty cell.
inline constexpr BlockFont::Shape kBlockShape{.cell = 6, .ascent = 8, .height = 10, .blockHeight = 10,
                                              .insetRight = 1, .blankSpace = true};

class EngineWidgetTest : public testing::Test {
protected:
    EngineWidgetTest()
    {
        engine = fakes.MakeEngine(dir.path());
        ResetEffectConstants();
    }
    ~EngineWidgetTest() override
    {
        UnloadEffectFile();
        ResetEffectConstants();
    }

    // A picture of one colour registered under the id.
    void Picture(const std::string& id, uint32_t argb, int w = 4, int h = 4)
    {
        enginetest::WritePicture(dir, id + ".png", w, h, argb);
        engine->GetTextureRegistry()->Register(id, id + ".png");
    }
    // The first element of the text (kept alive with the fixture).
    XmlNode Element(const std::string& text)
    {
        document = enginetest::ParseXml(text);
        return XmlSelectNode(document->Node(), "*");
    }

    testing_support::TempDir dir;
    pak_test::CurrentDir here{dir.path()};  // the engine enters the folder; the test leaves it again
    enginetest::EngineOnFakes fakes;
    std::unique_ptr<KCEngine> engine;
    std::unique_ptr<XmlDocument> document;
};

// A screen to draw into, cleared to transparent black, and its pixels without alpha.
struct Screen {
    explicit Screen(int w = 128, int h = 64) : width(w)
    {
        image.Create(w, h);
        image.Clear();
    }
    uint32_t At(int x, int y) { return image.GetBits()[y * width + x] & 0xFFFFFF; }

    Plix::MemoryImage image;
    int width;
};

}  // namespace uitest
