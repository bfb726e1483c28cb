/*
 * Checks that ReadTextAttr, given a parent element and a pass id, reads the textattr child of that
 * id into a TextAttr: whether a colour was given, the colour, hover and disabled colours, and a
 * font looked up by name in a KCFont table. Each case parses its own small document; afterwards an
 * unknown id and a null font table are checked on one shared document.
 */
#include "engine/ui/text_attr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/fonts/kc_font.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/engine/ui/block_font.h"

namespace {

TEST(TextAttrTest, ReadsThePassOfItsIdWithHoverAndDisabledColoursDefaultingToTheColour)
{
    KCFont fonts(nullptr);
    // Registered so that font="block" resolves; the "none" case expects a null font because no
    // font of that name was added.
    fonts.SetFont("block", std::make_unique<uitest::BlockFont>(uitest::BlockFont::Shape{}));
    Plix::Font* block = fonts.GetFont("block");
    const Color kOpaqueBlack(0xFF000000u);

    const struct {
        const char* name;
        const char* element;
        bool hasColor;
        Color color, hover, disabled;
        bool hasFont;
    } cases[] = {
        {"all three colours", R"(<textattr id="normal" color="FFFF0000" hcolor="0xFF00FF00" dcolor="800000FF"/>)",
         true, Color(0xFFFF0000u), Color(0xFF00FF00u), Color(0x800000FFu), false},
        {"hover and disabled take the colour", R"(<textattr id="normal" color="0x40102030" font="block"/>)", true,
         Color(0x40102030u), Color(0x40102030u), Color(0x40102030u), true},
        {"no colour: opaque black", R"(<textattr id="normal" hcolor="FF00FF00" font="none"/>)", false,
         kOpaqueBlack, Color(0xFF00FF00u), kOpaqueBlack, false},
        {"digits stop at the first other character", R"(<textattr id="normal" color="FFzz" dcolor="zz"/>)", true,
         Color(0xFFu), Color(0xFFu), Color(0u), false},
        {"the pass of the id asked for",
         R"(<textattr id="shadow" color="FF0000FF"/><textattr id="normal" color="FFFF0000"/>)", true,
         Color(0xFFFF0000u), Color(0xFFFF0000u), Color(0xFFFF0000u), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = enginetest::ParseXml(std::string("<root>") + c.element + "</root>");
        // The root is passed, not the textattr element, so ReadTextAttr must choose among siblings
        // by id, as the two-element case checks.
        const std::optional<TextAttr> attr = ReadTextAttr(enginetest::Root(*document), "normal", &fonts);
        ASSERT_TRUE(attr.has_value());
        EXPECT_EQ(attr->hasColor, c.hasColor);
        EXPECT_EQ(attr->color, c.color);
        EXPECT_EQ(attr->hoverColor, c.hover);
        EXPECT_EQ(attr->disabledColor, c.disabled);
        EXPECT_EQ(attr->font, c.hasFont ? block : nullptr);
    }

    auto document = enginetest::ParseXml(R"(<root><textattr id="normal" font="block"/></root>)");
    const XmlNode element = enginetest::Root(*document);
    EXPECT_FALSE(ReadTextAttr(element, "stroke", &fonts).has_value()) << "no pass of that id";
    // Asserted first so the dereference on the next line is never made on an empty optional.
    ASSERT_TRUE(ReadTextAttr(element, "normal", nullptr).has_value());
    EXPECT_EQ(ReadTextAttr(element, "normal", nullptr)->font, nullptr) << "no font without a table";
}

}  // namespace
