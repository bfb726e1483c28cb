#include "engine/text/loc_table.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/text/kc_text_vars.h"
#include "framework/pak/pak_file.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/graphics/fonts/font_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

// UTF-16LE with its byte-order mark, as translators' editors often save.
std::string Utf16LeWithMark(const std::u16string& text) { return "\xFF\xFE" + fonttest::Utf16Bytes(text); }

TEST(LocTable, LoadsTextsFirstDuplicateWinsAndMissingIdsShowAsDollarId) {
    LocTable table;
    EXPECT_TRUE(table.LoadFromMemory(
        "<root>"
        "<loc id='app_title' text='Caf\xC3\xA9 Quillory'/>"
        "<loc id='greeting' text='\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82'/>"  // Привет
        "<loc id='greeting' text='second'/>"
        "<loc text='no id'/>"
        "<loc id='blank'/>"
        "<loc id='1' text='1'/>"
        "<other id='other' text='ignored'/>"
        "</root>"));
    EXPECT_EQ(table.Get("app_title"), u"Café Quillory");
    EXPECT_EQ(table.Get("greeting"), u"Привет");
    EXPECT_EQ(table.Get("1"), u"1");
    EXPECT_TRUE(table.Has("blank"));
    EXPECT_EQ(table.Get("blank"), u"");
    EXPECT_FALSE(table.Has("other"));
    EXPECT_EQ(table.Get("quit_title"), u"$quit_title");
    EXPECT_EQ(table.Size(), 4u);
}

TEST(LocTable, KeepsLongTextsAndIdsWhole) {
    // Past the old fixed buffers: a text of 2048 UTF-16 units and more (surrogate pairs count two) and an id
    // of 200 characters are stored as they stand.
    const std::u16string longText = std::u16string(2046, u'a') + u"\U0001F375";  // 2048 units
    const std::string longId(200, 'k');
    LocTable table;
    table.LoadFromMemory(Utf16LeWithMark(u"<root><loc id='long' text='" + longText + u"'/><loc id='" +
                                         std::u16string(longId.begin(), longId.end()) + u"' text='x'/></root>"));
    EXPECT_EQ(table.Get("long").size(), 2048u);
    EXPECT_EQ(table.Get("long"), longText);
    EXPECT_EQ(table.Get(longId), u"x");
}

TEST(LocTable, MissingOrBrokenFilesLeaveAnEmptyTable) {
    testing_support::TempDir dir;
    pak_test::CurrentDir here(dir.path());
    LocTable absent;
    EXPECT_TRUE(absent.Load());
    EXPECT_EQ(absent.Size(), 0u);
    EXPECT_EQ(absent.Get("menu"), u"$menu");

    for (const char* text : {"<notroot><loc id='a' text='b'/></notroot>", "<root><loc id='a' text='b'", ""}) {
        SCOPED_TRACE(text);
        dir.write("cfg/loc.xml", text);
        LocTable table;
        EXPECT_TRUE(table.Load());
        EXPECT_EQ(table.Size(), 0u);
    }

    dir.write("cfg/loc.xml", "<root><loc id='menu' text='Menu'/></root>");
    LocTable table;
    EXPECT_TRUE(table.Load());
    EXPECT_EQ(table.Get("menu"), u"Menu");
}

TEST(KCTextVars, SetReplacesSetIntWritesDecimalsAndGetCreates) {
    KCTextVars vars;
    EXPECT_EQ(vars.Get("money"), u"");  // reading creates the entry...
    vars.Get("money") = u"edited";      // ...and hands out the stored value itself
    EXPECT_EQ(vars.Get("money"), u"edited");
    vars.Set("money", u"12");
    EXPECT_EQ(vars.Get("money"), u"12");
    const struct {
        int value;
        const char16_t* text;
    } cases[] = {{-5, u"-5"}, {0, u"0"}, {1234567, u"1234567"}, {-2147483647 - 1, u"-2147483648"}};
    for (const auto& c : cases) {
        vars.SetInt("cafe", c.value);
        EXPECT_EQ(vars.Get("cafe"), c.text);
    }
}

// A value's own markers expand (a briefing that names the goal), to a bounded depth: a value that names itself,
// or two that name each other, end in a bounded text.
TEST(KCTextVars, ValuesExpandTheirOwnMarkersToABoundedDepth) {
    KCTextVars vars;
    vars.Set("level_briefing", u"Earn $%normal% today.");
    vars.SetInt("normal", 300);
    vars.Set("self", u"<%self%>");
    vars.Set("ping", u"p%pong%");
    vars.Set("pong", u"q%ping%");
    vars.Set("double", u"%double%%double%");
    const struct {
        const char16_t* text;
        const char16_t* expanded;
    } cases[] = {
        {u"%level_briefing%", u"Earn $300 today."},
        {u"[%self%]", u"[<<<<<%self%>>>>>]"},  // the fifth value stands as it is
        {u"%ping%", u"pqpqp%pong%"},
        {u"100%", u"100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vars.Expand(c.text), c.expanded);
    EXPECT_EQ(vars.Expand(u"%double%").size(), 16u * 16u);  // sixteen values of sixteen units stand as they are

    // Every name read on the way is reported with its value: a change to the goal changes the briefing.
    KCTextVars::Used used;
    vars.Expand(u"%level_briefing%", &used);
    EXPECT_EQ(used, (KCTextVars::Used{{"level_briefing", u"Earn $%normal% today."}, {"normal", u"300"}}));

    // However many markers a hostile text holds, the expansion stays within its bound.
    vars.Set("wide", std::u16string(4000, u'x') + u"%wide%%wide%%wide%%wide%");
    EXPECT_LE(vars.Expand(u"%wide%%wide%").size(), KCTextVars::kMaxLength);
}

}  // namespace
