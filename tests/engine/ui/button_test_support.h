#pragma once

// What the button and check-box tests stand on: an engine on the fake platform (not started) whose registry
// knows a few one-colour pictures, a block font that really paints, and a listener that records what it hears.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/kc_engine.h"
#include "engine/fonts/kc_font.h"
#include "engine/text/loc_table.h"
#include "engine/textures/texture_registry.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/button_listener.h"
#include "framework/widgets/widget_manager.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/engine/ui/block_font.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace buttontest {

// Every character is a cell 4 pixels wide and 8 high (ascent 8) whose top half is painted in the drawing colour,
// so that where a line starts can be told from its pixels; a space is an empty cell.
inline constexpr uitest::BlockFont::Shape kBlockShape{.cell = 4, .ascent = 8, .height = 8, .blockHeight = 4,
                                                      .blankSpace = true};

class RecordingListener : public Plix::ButtonListener {
public:
    void OnButtonPressCount(intptr_t id, int count) override { Add("press", id, std::to_string(count)); }
    void OnButtonRelease(intptr_t id) override { Add("release", id); }
    void OnButtonHeld(intptr_t id) override { Add("held", id); }
    void OnButtonEnter(intptr_t id) override { Add("enter", id); }
    void OnButtonLeave(intptr_t id) override { Add("leave", id); }
    void OnButtonHover(intptr_t id, int x, int y) override {
        Add("hover", id, std::to_string(x) + "," + std::to_string(y));
    }

    // The events heard since the last call, cleared.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    intptr_t expectedId = 0;

private:
    void Add(const char* what, intptr_t id, const std::string& args = {}) {
        EXPECT_EQ(id, expectedId) << what;
        events.push_back(args.empty() ? what : std::string(what) + " " + args);
    }
};

// Pictures: "red", "green", "blue", "white" (4 x 4, opaque) and "missing" (registered, no file). Fonts: "block".
// Texts: "play" is "Play".
class ButtonFixture : public testing::Test {
protected:
    static constexpr uint32_t kRed = 0xFFFF0000;
    static constexpr uint32_t kGreen = 0xFF00FF00;
    static constexpr uint32_t kBlue = 0xFF0000FF;
    static constexpr uint32_t kWhite = 0xFFFFFFFF;

    ButtonFixture() : here(content.path()) {
        const struct {
            const char* id;
            uint32_t argb;
        } pictures[] = {{"red", kRed}, {"green", kGreen}, {"blue", kBlue}, {"white", kWhite}};
        for (const auto& p : pictures) {
            enginetest::WritePicture(content, std::string(p.id) + ".png", 4, 4, p.argb);
        }
        engine = fakes.MakeEngine(content.path());
        for (const auto& p : pictures) {
            engine->GetTextureRegistry()->Register(p.id, std::string(p.id) + ".png");
        }
        engine->GetTextureRegistry()->Register("missing", "missing.png");
        engine->GetFonts()->SetFont("block", std::make_unique<uitest::BlockFont>(kBlockShape));
        engine->GetLocTable()->Add("play", u"Play");
        manager = engine->GetWidgetManager();
    }

    // The first "element" of the text, from a document the fixture keeps.
    XmlNode Element(const std::string& text) {
        documents.push_back(enginetest::ParseXml(text));
        return XmlSelectNode(documents.back()->Node(), "element");
    }

    testing_support::TempDir content;
    pak_test::CurrentDir here;
    enginetest::EngineOnFakes fakes;
    // Outlives the engine: widgets still hovered when the engine goes are told they were left.
    RecordingListener listener;
    std::unique_ptr<KCEngine> engine;
    Plix::WidgetManager* manager = nullptr;
    std::vector<std::unique_ptr<XmlDocument>> documents;
};

}  // namespace buttontest
