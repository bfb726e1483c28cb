// Reading, tokenizing, quoting, defines and value conversions of description files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/text/string_convert.h"
#include "graphics/fonts/desc_parser.h"
#include "graphics/fonts/font_data.h"
#include "tests/graphics/fonts/font_test_support.h"

namespace {

using Plix::DescParser;

// Records each command as text; the command "FAIL" fails.
class RecordingParser : public DescParser {
public:
    // Records the command's rendered list, the line it began on and its raw text before the
    // failure check, so a failing command still shows in all three vectors. rfind at position 0 is
    // a prefix test: it matches when the list's first element is FAIL. Whatever Error returns is
    // handed back to the parser, and the file test relies on that to end loading.
    bool HandleCommand(Plix::ListDataElement& params) override {
        commands.push_back(Plix::WStringToString(ElementToText(params)));
        lines.push_back(mCurrentLineNum);
        texts.push_back(mCurrentCmdText);
        if (commands.back().rfind("(FAIL", 0) == 0) return Error(u"failed");
        return true;
    }
    // Narrows mError so it can be compared with plain std::string expectations; it stays empty
    // while nothing has failed.
    std::string ErrorText() const { return Plix::WStringToString(mError); }

    // The three vectors stay parallel: index i of each belongs to the i-th command handled.
    std::vector<std::string> commands;
    std::vector<int> lines;
    std::vector<std::u16string> texts;
};

// Each text is parsed as one command on a fresh parser. Success must match an empty expected
// error, and the first recorded command must match the commands column.
TEST(DescParserTokens, CommandTextsGiveValuesListsOrErrors) {
    struct Case {
        std::u16string text;
        std::string commands;  // the one command recorded, or "" when it failed
        std::string error;
    };
    const Case cases[] = {
        {u"C a,b (c 'd, e') f", "(C, a, b, (c, 'd, e'), f)", ""},
        {u"C (a)(b) ((c))", "(C, (a), (b), ((c)))", ""},
        {u"C \"x ) ( y\" 'it''s'", "(C, \"x ) ( y\", 'it''s')", ""},
        {u"C \\, \\( a\\ b", "(C, ,, (, a b)", ""},
        {u"C '\\'' z", "(C, ''', z)", ""},  // an escaped quote does not close the quotes
        {u"   ", "", ""},
        {u"C x(1)", "", "Unexpected List Start"},
        {u"C )", "", "Unexpected List End"},
        {u"C 'abc", "", "Unterminated Single Quotes"},
        {u"C \"abc", "", "Unterminated Double Quotes"},
        {u"C (1 2", "", "Unterminated List"},
        {u"C ('a)' b", "", "Unterminated List"},
        {u"(a) b", "", "Missing Command"},
        {u"C " + std::u16string(DescParser::kMaxListDepth + 1, u'('), "", "List Nested Too Deeply"},
    };
    // A new parser per case keeps errors and recorded commands from carrying over between cases.
    for (const Case& c : cases) {
        RecordingParser parser;
        const bool ok = parser.ParseCommandText(c.text);
        SCOPED_TRACE(Plix::WStringToString(c.text));
        EXPECT_EQ(ok, c.error.empty());
        EXPECT_EQ(parser.ErrorText(), c.error);
        // Only the first command is compared, because every case here holds at most one command.
        EXPECT_EQ(parser.commands.empty() ? "" : parser.commands[0], c.commands);
    }
}

TEST(DescParserFiles, CommandsSpanLinesAndErrorsNameTheirFirstLine) {
    testing_support::TempDir dir;
    RecordingParser parser;
    // The text has a byte-order mark, CRLF endings and a comment line inside a command. A "#"
    // after other text stays part of the token "b#c". A ";" inside quotes does not end the D
    // command. The blank line before FAIL still counts as a line.
    const std::string path = fonttest::WriteFontFile(
        dir, "f.txt",
        u"\uFEFF# heading\r\n"
        u"C a\r\n# a comment inside the command\n   b#c; D 'x;\n y' \\;e;\n"
        u"\n"
        u"  FAIL\n  y;\n"
        u"NEVER;");
    // FAIL stops the load, so NEVER is never handed to HandleCommand.
    EXPECT_FALSE(parser.LoadFile(path));
    EXPECT_EQ(parser.commands, (std::vector<std::string>{"(C, a, b#c)", "(D, 'x;\ny')", "(e)", "(FAIL, y)"}));
    EXPECT_EQ(parser.lines, (std::vector<int>{2, 4, 5, 7}));
    EXPECT_EQ(parser.texts.back(), u"FAIL\ny") << "blanks starting a line are dropped";
    // After loading, the current line number and command text are reset.
    EXPECT_EQ(parser.mCurrentLineNum, 0);
    EXPECT_TRUE(parser.mCurrentCmdText.empty());

    RecordingParser last;
    EXPECT_TRUE(last.LoadFile(fonttest::WriteFontFile(dir, "g.txt", u"A 1;\n# c\nB 2")));
    EXPECT_EQ(last.commands, (std::vector<std::string>{"(A, 1)", "(B, 2)"})) << "the last command needs no ;";

    RecordingParser missing;
    // An unreadable file fails without setting any error text.
    EXPECT_FALSE(missing.LoadFile(dir.file("none.txt")));
    EXPECT_TRUE(missing.mError.empty());
}

TEST(DescParserValues, UnquoteAndLiterals) {
    // Inside single quotes a doubled quote becomes one quote. A bare pair of single quotes is not
    // read as an empty string.
    EXPECT_EQ(DescParser::Unquote(u"'it''s'"), u"it's");
    EXPECT_EQ(DescParser::Unquote(u"''"), u"'");
    EXPECT_EQ(DescParser::Unquote(u"\"a, b\""), u"a, b");
    EXPECT_EQ(DescParser::Unquote(u"plain"), u"plain");
    // A leading digit, sign or quote marks a literal. A name beginning with a letter or an
    // underscore is not one, and neither is empty text.
    for (const char16_t* literal : {u"1", u"-x", u"+2", u"'q'", u"\"q\""}) EXPECT_TRUE(DescParser::IsLiteral(literal));
    for (const char16_t* name : {u"A1", u"_x", u""}) EXPECT_FALSE(DescParser::IsLiteral(name));
}

// Defines through the font language's Define command; a parser without an application shows nothing.
class Defines : public ::testing::Test {
protected:
    // The text goes straight to ParseCommandText, so FontData's own command handling runs Define
    // with no file and no application involved.
    bool Run(const std::u16string& command) { return data.ParseCommandText(command); }
    std::u16string Text(const std::u16string& name) {
        const Plix::DataElement* define = data.FindDefine(name);
        return define ? DescParser::ElementToText(*define) : u"<none>";
    }
    Plix::FontData data;
};

// Names inside a list are replaced by their values when the define is made, and lookups ignore
// case. For example, after "Define A 1" the list (a 2 'x, y' (A)) is stored as (1, 2, x, y, (1)),
// with quoted list entries unquoted.
TEST_F(Defines, NamesInListsAreReplacedAndNamesIgnoreCase) {
    ASSERT_TRUE(Run(u"Define A 1"));
    ASSERT_TRUE(Run(u"Define b (a 2 'x, y' (A))"));
    EXPECT_EQ(Text(u"B"), u"(1, 2, x, y, (1))");
    ASSERT_TRUE(Run(u"Define C b"));
    EXPECT_EQ(Text(u"c"), u"(1, 2, x, y, (1))") << "a single value naming a define copies it";
    ASSERT_TRUE(Run(u"Define A 'quoted'"));
    EXPECT_EQ(Text(u"A"), u"'quoted'") << "redefinition replaces; quotes are kept as written";

    // An unknown name inside the list fails the whole Define, and nothing is stored under Q2.
    EXPECT_FALSE(Run(u"Define Q2 (Q)"));
    EXPECT_EQ(data.mError, u"Unable to Dereference \"Q\"");
    EXPECT_EQ(Text(u"Q2"), u"<none>");
    // A name that begins with a digit is a literal, so it cannot be defined.
    EXPECT_FALSE(Run(u"Define 1x 2"));
    EXPECT_EQ(data.mError, u"Invalid Paramater Type");
}

TEST_F(Defines, ListsThatDoubleEachOtherAreRefusedBeforeTheyGrow) {
    // Each round sets B to two copies of A and then A to two copies of B. That quadruples A,
    // taking it from 8 to 32 to 128 entries and onward, so 40 rounds are far more than any limit
    // needs.
    ASSERT_TRUE(Run(u"Define A (1 2 3 4 5 6 7 8)"));
    bool refused = false;
    // A name is dropped before its new value is resolved, so growth takes two names.
    for (int i = 0; i < 40 && !refused; ++i) refused = !Run(u"Define B (A A)") || !Run(u"Define A (B B)");
    EXPECT_TRUE(refused);
    EXPECT_EQ(data.mError, u"List Too Large");

    ASSERT_TRUE(Run(u"Define D 1"));
    refused = false;
    // Each round wraps the value in two more levels of brackets. With 2·kMaxListDepth rounds the
    // limit must be hit, and it is reported as "List Too Large" rather than as a depth error.
    for (int i = 0; i < 2 * DescParser::kMaxListDepth && !refused; ++i) {
        refused = !Run(u"Define E (D)") || !Run(u"Define D (E)");
    }
    EXPECT_TRUE(refused) << "nesting through defines is bounded too";
    EXPECT_EQ(data.mError, u"List Too Large");
}

TEST_F(Defines, ConversionsOfParameters) {
    ASSERT_TRUE(Run(u"Define Tags ('bold' \"it\")"));
    ASSERT_TRUE(Run(u"Define One 'solo'"));
    // Tokenizes one text with a throwaway parser and takes the first element out, so each
    // converter gets a raw token with its names unresolved, as a command parameter would be.
    auto param = [](const std::u16string& text) {
        auto list = std::make_unique<Plix::ListDataElement>();
        size_t pos = 0;
        RecordingParser tokenizer;
        EXPECT_TRUE(tokenizer.Tokenize(text, pos, *list));
        return std::move(list->mElementVector.at(0));
    };
    std::u16string s;
    // A name is resolved through its define, and a quoted token is unquoted.
    EXPECT_TRUE(data.ResolveString(*param(u"One"), s));
    EXPECT_EQ(s, u"solo");
    EXPECT_TRUE(data.ResolveString(*param(u"'a b'"), s));
    EXPECT_EQ(s, u"a b");
    EXPECT_FALSE(data.ResolveString(*param(u"Tags"), s)) << "a list define is no string";

    std::vector<std::u16string> strings;
    EXPECT_TRUE(data.ResolveStringVector(*param(u"Tags"), strings));
    EXPECT_EQ(strings, (std::vector<std::u16string>{u"bold", u"it"}));
    // After the failure the vector no longer holds the earlier {bold, it}, and nothing from the
    // rejected list is kept.
    EXPECT_FALSE(data.ResolveStringVector(*param(u"(1 (2))"), strings));
    EXPECT_TRUE(strings.empty());
    EXPECT_FALSE(data.ResolveStringVector(*param(u"Nothing"), strings));
    EXPECT_EQ(data.mError, u"Unable to Dereference \"Nothing\"");

    std::vector<int> ints;
    // A 0x prefix is read as hexadecimal, so 0x10 gives 16.
    EXPECT_TRUE(data.ResolveIntVector(*param(u"(1 -2 0x10)"), ints));
    EXPECT_EQ(ints, (std::vector<int>{1, -2, 16}));
    // Conversion stops at 2.5: the 1 read before it remains and the 3 after it is never read.
    EXPECT_FALSE(data.ResolveIntVector(*param(u"(1 2.5 3)"), ints));
    EXPECT_EQ(ints, (std::vector<int>{1})) << "values before the bad one stay";

    struct ColorCase {
        std::u16string text;
        bool ok;
        Color color;
    };
    // List components are scaled by 255 and truncated, so 0.5 gives 127 and 0.2 gives 51. A hex
    // value is read as ARGB: 0xFF000000 is opaque black and 0x00FF0000 is red with alpha 0. Three
    // or five components fail, and so does a list of strings.
    const ColorCase colors[] = {
        {u"(1 0 0 1)", true, Color(255, 0, 0, 255)},
        {u"(0.5 0.5 0.5 1)", true, Color(127, 127, 127, 255)},
        {u"0xFF000000", true, Color(0, 0, 0, 255)},
        {u"0x00FF0000", true, Color(255, 0, 0, 0)},
        {u"(2 0 0 1)", true, Color(255, 0, 0, 255)},       // held at 255, not 510
        {u"(-1 0.2 0 1)", true, Color(0, 51, 0, 255)},     // held at 0, not -255
        {u"(1 0 0)", false, Color()},
        {u"(1 0 0 1 1)", false, Color()},
        {u"Tags", false, Color()},
    };
    for (const ColorCase& c : colors) {
        // out starts at 9s, but it is checked only on success, so these cases say nothing about
        // out after a failure.
        Color out(9, 9, 9, 9);
        SCOPED_TRACE(Plix::WStringToString(c.text));
        EXPECT_EQ(data.ResolveColor(*param(c.text), out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.color);
        }
    }
}

}  // namespace
