/*
 * Exercises the XML access layer: attribute readers for numbers, booleans, text, colours and
 * vectors; loading from bytes and files in several encodings; a cache that reloads a document only
 * when its file's bytes change; queries with bound variables through XPath and the plain-path
 * walker; pruning, walks, node strings, writers and flag lists. Documents come from
 * enginetest::ParseXml and their top element from Root. Most tests run tables of cases and start
 * each output at a sentinel, so a reader that writes when it should not, or fails to write, shows
 * up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/xml/xml_access.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/support/temp_dir.h"

namespace {

using enginetest::ParseXml;
using enginetest::Root;

// Reads an attribute as a string, answering "<absent>" when the read fails, since XmlReadString
// leaves its output alone then; callers compare against that marker instead of a return value.
std::string Attr(XmlNode node, const char* name)
{
    std::string value = "<absent>";
    XmlReadString(node, name, value);
    return value;
}

// Wraps a case value as attribute v of a one-element document, escaping double quotes so the value
// cannot end the attribute early.
std::string Xml(const std::string& value)
{
    std::string escaped;
    for (char c : value)
        escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
    return "<root v=\"" + escaped + "\"/>";
}

// Every numeric and boolean reader on the same value.
TEST(XmlAccess, NumberAndBoolReadersFollowTheirRules)
{
    // One value seen by four readers: asInt by XmlGetAttrInt and ParseDecimalInt, asFloat by
    // XmlReadFloat, attrBool by XmlGetAttrBool, readBool by XmlReadBool. The table shows
    // XmlGetAttrBool is true for text that is a prefix of "true" or starts with it ("" and "tru"
    // count, "TRUE" does not), and otherwise for a non-zero integer; XmlReadBool uses only the
    // integer.
    struct Case {
        const char* value;
        int asInt;
        float asFloat;
        bool attrBool;
        bool readBool;
    };
    // Integers take an optional minus and then digits up to the first other character, so "+3" and
    // " 5" read 0 and "-0.25" reads 0, making both booleans false although the float is -0.25.
    // XmlReadFloat reads no exponent: "1.5e3" gives 1.5.
    const Case cases[] = {
        {"-12", -12, -12.0f, true, true},
        {"1-2", 1, 1.0f, true, true},
        {"+3", 0, 0.0f, false, false},
        {" 5", 0, 0.0f, false, false},
        {"42abc", 42, 42.0f, true, true},
        {"4294967297", 1, 4294967297.0f, true, true},  // 2^32 + 1 wraps as an int, not as a float
        {"-1.5", -1, -1.5f, true, true},
        {"-0.25", 0, -0.25f, false, false},
        {".5", 0, 0.5f, false, false},
        {"3.", 3, 3.0f, true, true},
        {"1.05", 1, 1.05f, true, true},
        {"1.5e3", 1, 1.5f, true, true},
        {"1.123456789012", 1, 1.123456789012f, true, true},
        {"2.00000000000000000000000000000005", 2, 2.0f, true, true},  // 32 fraction digits
        {"abc", 0, 0.0f, false, false},
        {"true", 0, 0.0f, true, false},
        {"tru", 0, 0.0f, true, false},
        {"trueish", 0, 0.0f, true, false},
        {"", 0, 0.0f, true, false},
        {"TRUE", 0, 0.0f, false, false},
        {"7", 7, 7.0f, true, true},
        {"0000000000000000", 0, 0.0f, false, false},  // too long for the "true" test: read as an int
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto document = ParseXml(Xml(c.value));
        const XmlNode root = Root(*document);
        // Each output starts at a value the case does not expect, the booleans at the opposite of
        // the answer, so an untouched output fails the check.
        int asInt = 99;
        float asFloat = 99.0f;
        bool attrBool = !c.attrBool;
        bool readBool = !c.readBool;
        // A present attribute reports success even when its text holds no number, as "abc" shows.
        EXPECT_TRUE(XmlGetAttrInt(root, u"v", asInt));
        EXPECT_EQ(asInt, c.asInt);
        EXPECT_EQ(ParseDecimalInt(c.value), c.asInt);
        EXPECT_TRUE(XmlReadFloat(root, "v", asFloat));
        EXPECT_EQ(asFloat, c.asFloat);
        EXPECT_TRUE(XmlGetAttrBool(root, u"v", attrBool));
        EXPECT_EQ(attrBool, c.attrBool);
        EXPECT_TRUE(XmlReadBool(root, "v", readBool));
        EXPECT_EQ(readBool, c.readBool);
    }

    // Absent: every reader says so and keeps the caller's default.
    const auto document = ParseXml("<root v=\"1\"/>");
    const XmlNode root = Root(*document);
    int i = 5;
    float f = 5.0f;
    bool b = true;
    std::string s = "keep";
    std::u16string w = u"keep";
    EXPECT_FALSE(XmlGetAttrInt(root, u"missing", i));
    EXPECT_FALSE(XmlReadInt(root, "missing", i));
    EXPECT_FALSE(XmlGetAttrFloat(root, u"missing", f));
    EXPECT_FALSE(XmlGetAttrBool(root, u"missing", b));
    EXPECT_FALSE(XmlReadBool(root, "missing", b));
    EXPECT_FALSE(XmlReadString(root, "missing", s));
    EXPECT_FALSE(XmlGetAttrWString(root, u"missing", w));
    EXPECT_FALSE(XmlGetAttrNode(root, u"missing"));
    EXPECT_FALSE(XmlReadInt(XmlNode(), "v", i));
    EXPECT_EQ(i, 5);
    EXPECT_EQ(f, 5.0f);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(w, u"keep");
    EXPECT_TRUE(XmlGetAttrNode(root, u"v").IsAttribute());

    // Fixed text fields: shortened to a byte count, never inside a character; empty when absent.
    const auto names = ParseXml("<root a=\"abcdef\" b=\"ab\xC3\xA9\"/>");
    EXPECT_EQ(XmlReadText(Root(*names), "a", 4), "abcd");
    // "b" holds "ab" and one two-byte character: a limit of 3 would split it, so only "ab" is
    // kept, while 4 keeps the whole value.
    EXPECT_EQ(XmlReadText(Root(*names), "b", 3), "ab");
    EXPECT_EQ(XmlReadText(Root(*names), "b", 4), "ab\xC3\xA9");
    EXPECT_EQ(XmlReadText(Root(*names), "missing", 9), "");

    int intPart = 0;
    double fraction = 0;
    double power = 0;
    const auto fixed = ParseXml("<root v=\"-0.125\"/>");
    // The value comes back in parts, intPart + fraction / power, here 0 + -125 / 1000 = -0.125;
    // the sign rides on the fraction because the integer part is 0 and an int has no negative
    // zero.
    EXPECT_TRUE(XmlGetAttrFixed(Root(*fixed), u"v", intPart, fraction, power));
    EXPECT_EQ(intPart, 0);
    EXPECT_EQ(fraction, -125.0);
    EXPECT_EQ(power, 1000.0);
}

// Reads of one element in a row are answered from a table of its attributes: what they answer must follow the
// document through every change, on elements of any number of attributes, with names alike in length or beginning.
TEST(XmlAccess, AttributeReadsFollowTheDocumentThroughItsChanges)
{
    // Forty attributes on the root, so the cases cover reads on both sides of a32 and a33 as well
    // as the last one.
    std::string many = "<root";
    for (int i = 1; i <= 40; ++i)
        many += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    many += "><first ab=\"1\" ac=\"2\" a=\"3\"/><second ab=\"4\" abc=\"5\"/></root>";
    auto document = ParseXml(many);
    const XmlNode root = Root(*document);
    const XmlNode first = XmlSelectNode(root, "first");
    const XmlNode second = XmlSelectNode(root, "second");
    struct Case {
        XmlNode node;
        std::string name;
        const char* value;
    };
    // Names are compared by their full length: "ab" followed by a zero byte finds nothing although
    // "ab" exists. a40 is read again last, after reads of the other elements.
    const Case cases[] = {
        {root, "a1", "1"}, {root, "a32", "32"}, {root, "a33", "33"}, {root, "a40", "40"}, {root, "a41", "<absent>"},
        {first, "ab", "1"}, {second, "ab", "4"}, {first, "ac", "2"}, {second, "ac", "<absent>"},
        {first, "a", "3"}, {second, "a", "<absent>"}, {second, "abc", "5"}, {first, "abc", "<absent>"},
        {first, std::string("ab\0", 3), "<absent>"}, {first, std::string("a\0", 2), "<absent>"},
        {root, "a40", "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string value = "<absent>";
        XmlReadString(c.node, c.name, value);
        EXPECT_EQ(value, c.value);
    }
    // An attribute node holds no attributes of its own, so reading one from it fails.
    EXPECT_EQ(Attr(XmlGetAttrNode(first, u"ab"), "ab"), "<absent>");

    // Written: an attribute added and one changed are read at once.
    EXPECT_EQ(Attr(first, "ab"), "1");
    ASSERT_TRUE(XmlSetAttrFormat(first, u"ab", "%d", 9));
    ASSERT_TRUE(XmlSetAttrFormat(first, u"new", "%s", "yes"));
    EXPECT_EQ(Attr(first, "ab"), "9");
    EXPECT_EQ(Attr(first, "new"), "yes");

    // Loaded again and made anew: the elements may stand where the old ones stood, holding other attributes.
    // (Loaded in turn a few times: the model places a document's nodes where the last load placed them.)
    for (int round = 0; round < 4; ++round) {
        // Each load replaces the document's content in place; after the second load a2 must be
        // absent even though the root read just before had it.
        ASSERT_TRUE(XmlLoadBytes("<root a1=\"1\" a2=\"2\"/>", *document));
        EXPECT_EQ(Attr(Root(*document), "a2"), "2");
        ASSERT_TRUE(XmlLoadBytes("<root zz=\"new\" a1=\"one\"/>", *document));
        EXPECT_EQ(Attr(Root(*document), "a1"), "one");
        EXPECT_EQ(Attr(Root(*document), "a2"), "<absent>");
    }
    document.reset();
    document = ParseXml("<root b=\"y\"/>");
    EXPECT_EQ(Attr(Root(*document), "a2"), "<absent>");
    EXPECT_EQ(Attr(Root(*document), "b"), "y");

    // Removed and inserted: a new element in a removed one's place has none of its attributes.
    document = ParseXml("<root><x v=\"1\"/><x v=\"2\"/></root>");
    const XmlNode kept = Root(*document);
    EXPECT_EQ(Attr(XmlSelectNodes(kept, "x").back(), "v"), "2");
    // One x is kept and one removed, so the call returns 1; the element added next must not answer
    // with the removed one's v.
    EXPECT_EQ(XmlHoldNodes(kept, "x", 1), 1);
    const XmlNode added = XmlAddChildElement(kept, u"x");
    ASSERT_TRUE(added);
    EXPECT_EQ(Attr(added, "v"), "<absent>");
}

// The float reader rounds once, from every digit written, to the nearest float; its odd inputs read as before.
TEST(XmlAccess, FloatsReadToTheNearestFloat)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Worked tie: 16777217 is 2^24 + 1, midway between the floats 2^24 and 2^24 + 2, and goes to
    // 2^24, whose significand is even; any non-zero digit after it lifts it above the midpoint to
    // 2^24 + 2. "-.-5" reads 0 - 0.5 inside, then the leading minus negates the whole to 0.5.
    const struct {
        const char* value;
        float expected;
    } cases[] = {
        // Just above the midpoint of 1 and the next float: through a double it would round twice, to 1.
        {"1.000000059604644776", 1.00000012f},
        {"1.000000059604644775", 1.0f},  // just below it
        {"16777217.0000000000000000000001", 16777218.0f},
        {"16777217", 16777216.0f},  // a tie goes to the even float
        {"0.1", 0.1f},
        {"-340282346638528859811704183484516925440", -3.40282347e38f},  // the largest float
        {"0.000000000000000000000000000000000000000000001", 1.40129846e-45f},  // the smallest float
        {"1000000000000000000000000000000000000000", kInf},
        {"-1000000000000000000000000000000000000000.5", -kInf},
        {"0.0000000000000000000000000000000000000000000000001", 0.0f},
        // A minus after the point takes the fraction away; the text's sign applies to the whole.
        {"1.-25", 0.75f},
        {"-1.-25", -0.75f},
        {"10.-05", 9.95f},
        {".-5", -0.5f},
        {"-.-5", 0.5f},
        {"1.-0", 1.0f},
        // Stray characters end a part; no digits read 0.
        {"1x.5", 1.5f},
        {"2.0.5", 2.0f},
        {"-", 0.0f},
        {"-abc", 0.0f},
        {".", 0.0f},
        {"-0", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const float direct = ParseDecimalFloat(c.value);
        EXPECT_EQ(direct, c.expected);
        EXPECT_FALSE(direct == 0.0f && std::signbit(direct)) << "zero reads +0";
        const auto document = ParseXml(Xml(c.value));
        float read = 99.0f;
        EXPECT_TRUE(XmlGetAttrFloat(Root(*document), u"v", read));
        EXPECT_EQ(read, c.expected);
    }
}

TEST(XmlAccess, ColourAndVectorNeedTheirWholePattern)
{
    const auto document = ParseXml(R"(<root good="255;128;0" commas="255,128,0" extra="1;2;3;4 junk" short="1;2"
        signed=" -1;+2;300" vec="1.5;-2e1" vecbad="1.5,2" vecspace="1 ;2" vecbig="1e60;-1e60" vectiny="1e-60;0"/>)");
    const XmlNode root = Root(*document);
    const Color untouched(9, 9, 9, 9);
    struct ColourCase {
        const char* name;
        bool ok;
        Color expected;
    };
    // Three ;-separated integers are needed and alpha is set to 255; a fourth value and text after
    // it are ignored, while commas or two parts fail and leave the colour as it was. Unlike
    // ParseDecimalInt, a leading space and a plus are accepted here.
    const ColourCase colours[] = {
        {"good", true, Color(255, 128, 0, 255)}, {"commas", false, untouched},   {"extra", true, Color(1, 2, 3, 255)},
        {"short", false, untouched},             {"signed", true, Color(-1, 2, 300, 255)}, {"missing", false, untouched},
    };
    for (const ColourCase& c : colours) {
        SCOPED_TRACE(c.name);
        Color colour = untouched;
        EXPECT_EQ(XmlReadColor(root, c.name, colour), c.ok);
        EXPECT_EQ(colour, c.expected);
    }

    PlixVector2 v{7, 7};
    // The vector reader takes exponents, unlike XmlReadFloat: "-2e1" reads -20.
    EXPECT_TRUE(XmlReadVector2(root, "vec", v));
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, -20.0f);
    v = {7, 7};
    EXPECT_FALSE(XmlReadVector2(root, "vecbad", v));
    // A space before the separator fails the whole read and leaves v untouched.
    EXPECT_FALSE(XmlReadVector2(root, "vecspace", v));
    EXPECT_EQ(v.x, 7.0f);
    // Values past the float range become infinities of their sign and tiny ones become 0, while
    // the read still succeeds.
    EXPECT_TRUE(XmlReadVector2(root, "vecbig", v));
    EXPECT_TRUE(std::isinf(v.x) && v.x > 0 && std::isinf(v.y) && v.y < 0);
    EXPECT_TRUE(XmlReadVector2(root, "vectiny", v));
    EXPECT_EQ(v.x, 0.0f);
}

TEST(XmlAccess, EveryEncodingGivesTheSameDocument)
{
    // The declaration names ISO-8859-1, but the expectations show it is not followed: bytes are
    // read by their byte order mark, or as UTF-8 without one.
    const std::u16string text = u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><root name=\"Café ёж 😀\" n=\"-4\"/>";
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><root name=\"Café ёж 😀\" n=\"-4\"/>";
    // Builds UTF-16 behind its byte order mark, writing each 16-bit unit high byte first for
    // big-endian and low byte first otherwise; the emoji takes two units.
    auto utf16 = [&](bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t unit : text) {
            const char hi = static_cast<char>(unit >> 8);
            const char lo = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? hi : lo;
            bytes += bigEndian ? lo : hi;
        }
        return bytes;
    };
    const std::string variants[] = {
        utf8,
        "\xEF\xBB\xBF" + utf8,
        utf16(false),
        utf16(true),
        utf16(false) + std::string("\0\0<junk", 7),  // UTF-16 text ends at its first zero character
    };
    for (const std::string& bytes : variants) {
        const auto document = ParseXml(bytes);
        const XmlNode root = Root(*document);
        std::u16string name;
        int n = 0;
        EXPECT_TRUE(XmlGetAttrWString(root, u"name", name));
        EXPECT_EQ(name, u"Café ёж 😀");
        EXPECT_EQ(Attr(root, "name"), "Café ёж 😀");
        EXPECT_TRUE(XmlReadInt(root, "n", n));
        EXPECT_EQ(n, -4);
    }

    // Damaged or empty input is an error the caller sees, never a crash.
    XmlDocument document;
    // In turn: a cut-off UTF-8 byte order mark, nothing, a UTF-16 mark with no text, an unclosed
    // root, a comment with no element, and a big-endian mark followed by one zero byte.
    for (const std::string& bad : {std::string("\xEF\xBB"), std::string(), std::string("\xFF\xFE"),
                                   std::string("<root>"), std::string("<!-- nothing -->"), std::string("\xFE\xFF\0", 3)}) {
        EXPECT_FALSE(XmlLoadBytes(bad, document));
        EXPECT_FALSE(XmlSelectNode(document.Node(), "root"));
    }

    // Ill-formed UTF-8 is repaired, so every string read back is valid.
    const auto repaired = ParseXml("<root v=\"a\xC3(b\"/>");
    std::u16string wide;
    EXPECT_TRUE(XmlGetAttrWString(Root(*repaired), u"v", wide));
    // The broken sequence becomes one replacement character and the "(" after it is kept.
    EXPECT_EQ(wide, u"a\uFFFD(b");
}

TEST(XmlAccess, FilesLoadThroughTheArchiveLayer)
{
    testing_support::TempDir dir;
    // TempDir::write returns the path it wrote; the file starts with a UTF-8 byte order mark.
    const std::string path = dir.write("cfg/doc.xml", "\xEF\xBB\xBF<root a=\"1\"><item/><item/></root>");
    const std::unique_ptr<XmlDocument> document = XmlOpenDocument(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(XmlCountNodes(document->Node(), "root/item"), 2);
    EXPECT_FALSE(XmlOpenDocument(dir.file("cfg/missing.xml")));
    dir.write("cfg/bad.xml", "<root><unclosed></root>");
    EXPECT_FALSE(XmlOpenDocument(dir.file("cfg/bad.xml")));

    // A failed load leaves the document empty, not holding the previous one.
    XmlDocument reused;
    // reused first holds a good document, so the failed load has content it must clear.
    ASSERT_TRUE(XmlLoadFile(path, reused));
    EXPECT_FALSE(XmlLoadFile(dir.file("cfg/missing.xml"), reused));
    EXPECT_FALSE(XmlSelectNode(reused.Node(), "root"));
}

// Holds a comment between two sound elements, an object nested in a group, two elements named menu
// told apart by type, and one name holding both quote kinds, written in single quotes with &apos;.
const char* const kQueryDocument = R"(<root>
  <sounds><sound name="a"/><!-- c --><sound name="b"/></sounds>
  <objects><group><object name="x" id="1"/></group><object name="y" id="2"/><object name="x" id="3"/></objects>
  <element name="menu" type="kcbutton" id="1"/>
  <element name="menu" type="kcdialog" id="2"/>
  <element name='say "hi" it&apos;s' type="kcdialog" id="3"/>
</root>)";

// Labels each node by its id, or by its name when it has no id, so sounds and objects list the
// same way.
std::vector<std::string> Ids(const std::vector<XmlNode>& nodes)
{
    std::vector<std::string> ids;
    for (XmlNode node : nodes)
        ids.push_back(Attr(node, "id") == "<absent>" ? Attr(node, "name") : Attr(node, "id"));
    return ids;
}

// A document read again and again is shared while its file's bytes stay the same, and made anew when they change.
TEST(XmlAccess, ASharedDocumentIsReadAgainOnlyWhenItsFileChanged)
{
    testing_support::TempDir dir;
    const std::string path = dir.write("cfg/ui.xml", "<root a=\"1\"/>");
    const std::shared_ptr<const XmlDocument> first = XmlOpenSharedDocument(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(XmlOpenSharedDocument(path), first);
    EXPECT_EQ(Attr(Root(*first), "a"), "1");

    dir.write("cfg/ui.xml", "<root a=\"2\"/>");
    const std::shared_ptr<const XmlDocument> second = XmlOpenSharedDocument(path);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(Attr(Root(*second), "a"), "2");
    EXPECT_EQ(Attr(Root(*first), "a"), "1") << "a holder of the old document keeps it";

    dir.write("cfg/ui.xml", "<root><unclosed></root>");
    // A file that no longer parses gives null, not the document read before it.
    EXPECT_FALSE(XmlOpenSharedDocument(path));
    EXPECT_FALSE(XmlOpenSharedDocument(dir.file("cfg/missing.xml")));
    dir.write("cfg/ui.xml", "<root a=\"2\"/>");
    const std::shared_ptr<const XmlDocument> third = XmlOpenSharedDocument(path);
    ASSERT_TRUE(third);
    EXPECT_EQ(Attr(Root(*third), "a"), "2");
}

TEST(XmlAccess, QueriesSelectInDocumentOrderWithBoundNames)
{
    const auto document = ParseXml(kQueryDocument);
    const XmlNode root = Root(*document);
    using Ids_ = std::vector<std::string>;
    EXPECT_EQ(Ids(XmlSelectNodes(root, "sounds/sound")), (Ids_{"a", "b"}));
    // The double slash reaches the object inside group; $n is bound to "x", so ids 1 and 3 match
    // and 2 does not.
    EXPECT_EQ(Ids(XmlSelectNodes(root, "objects//object[@name=$n]", {{"n", "x"}})), (Ids_{"1", "3"}));
    // From the root element, //object still searches the whole document, in document order.
    EXPECT_EQ(Ids(XmlSelectNodes(root, "//object")), (Ids_{"1", "2", "3"}));
    EXPECT_EQ(Attr(XmlSelectNode(root, "element[@name=$n and @type=\"kcdialog\"]", {{"n", "menu"}}), "id"), "2");
    // A name holding both kinds of quote is found exactly, not pasted into the query.
    EXPECT_EQ(Attr(XmlSelectNode(root, "element[@name=$n]", {{"n", "say \"hi\" it's"}}), "id"), "3");
    EXPECT_EQ(XmlCountNodes(root, "element[@name=$n and @type=$t]", {{"n", "menu"}, {"t", "kcbutton"}}), 1);
    EXPECT_EQ(XmlCountNodes(root, "element[@name=$n]", {{"n", std::string(5000, 'q')}}), 0);

    // Queries that cannot run select nothing.
    const std::string longName = "element[@name=\"" + std::string(300, 'n') + "\"";  // cut short: unclosed
    // count(element) parses but yields a number, not nodes, so it is treated like the ill-formed
    // queries.
    const char* const broken[] = {"element[@name=",  "element[@name=$missing]", "count(element)", "",
                                  "///", "element[@name=\"x\" and]", "\"unterminated"};
    for (const char* query : broken) {
        SCOPED_TRACE(query);
        EXPECT_EQ(XmlCountNodes(root, query), 0);
        EXPECT_FALSE(XmlSelectNode(root, query));
        EXPECT_TRUE(XmlSelectNodes(root, query).empty());
        // Walks return false when the query cannot run; a valid query with no match returns true,
        // as checked later.
        EXPECT_FALSE(XmlForEachNode(root, query, [](XmlNode) { return true; }));
    }
    EXPECT_EQ(XmlCountNodes(root, longName), 0);
    EXPECT_EQ(XmlCountNodes(root, "element[@name=$n]", {{"bad name!", "menu"}}), 0);
    EXPECT_EQ(XmlCountNodes(XmlNode(), "sounds/sound"), 0);
    EXPECT_FALSE(XmlForEachNode(XmlNode(), "sounds/sound", [](XmlNode) { return true; }));
}

// Paths of names with attribute tests are walked without XPath. Each query here runs both ways: as written,
// and spelled with an explicit axis, which only XPath reads; the two must select the same nodes in the same order.
TEST(XmlAccess, PlainPathsSelectWhatXPathSelects)
{
    const auto document = ParseXml(R"(<root>
  <objects id="o1">
    <object name="x" id="1"><object name="x" id="1a"/></object>
    text<!-- c --><group><object name="x" id="2"/><objects id="o2"><object name="y" id="3"/></objects></group>
    <object name="y" id="4" kind=""/><objectsx id="5"/><object name="xx" id="6"/>
  </objects>
  <objects id="o3"><object name="x" id="7" xmlns="x"/></objects>
  <element name="menu" type="kcbutton" id="e1"><texture id="normal"/><texture id="hover"/></element>
  <element name="menu" type="kcdialog" id="e2"><texture id="normal"/></element>
  <element type="kcdialog" name="menu2" id="e3"/>
  <element name="menu" name="other" type="kcdialog" id="e4"/>
</root>)");
    const XmlNode root = Root(*document);
    using Ids_ = std::vector<std::string>;
    // The nodes of the query, after checking that the spelling with an axis selects the same.
    const auto both = [&](const std::string& query, XmlVars vars) {
        SCOPED_TRACE(query);
        // A leading .// becomes descendant::, anything else gets child::, turning each plain path
        // into one only XPath reads.
        const std::string spelled = query.starts_with(".//") ? "descendant::" + query.substr(3) : "child::" + query;
        const Ids_ ids = Ids(XmlSelectNodes(root, query, vars));
        EXPECT_EQ(ids, Ids(XmlSelectNodes(root, spelled, vars)));
        EXPECT_EQ(XmlSelectNode(root, query, vars), XmlSelectNode(root, spelled, vars));
        EXPECT_EQ(XmlCountNodes(root, query, vars), XmlCountNodes(root, spelled, vars));
        int walked = 0;
        // The plain walk stops after two nodes while the spelled one runs to the end, yet their
        // results must match: a walk's result says whether the query ran, not whether the callback
        // stopped it.
        EXPECT_EQ(XmlForEachNode(root, query, [&](XmlNode) { return ++walked < 2; }, vars),
                  XmlForEachNode(root, spelled, [](XmlNode) { return true; }, vars));
        EXPECT_EQ(walked, std::min<int>(2, static_cast<int>(ids.size())));
        return ids;
    };
    // Only direct children of objects elements: 1a sits under an object, 2 and 3 under group, and
    // objectsx is a different name.
    EXPECT_EQ(both("objects/object", {}), (Ids_{"1", "4", "6", "7"}));
    EXPECT_EQ(both("objects", {}), (Ids_{"o1", "o3"}));
    EXPECT_EQ(both("objects//object", {}), (Ids_{"1", "1a", "2", "3", "4", "6", "7"}));
    EXPECT_EQ(both(".//object", {}), (Ids_{"1", "1a", "2", "3", "4", "6", "7"}));
    // Any objects element at any depth, including o2 inside group, so 3 joins; 1a and 2 have other
    // parents.
    EXPECT_EQ(both(".//objects/object", {}), (Ids_{"1", "3", "4", "6", "7"}));
    EXPECT_EQ(both("objects//object[@name=$n]", {{"n", "x"}}), (Ids_{"1", "1a", "2", "7"}));
    EXPECT_EQ(both("objects/object[@name='y']", {}), (Ids_{"4"}));
    EXPECT_EQ(both("objects/object[@kind=\"\"]", {}), (Ids_{"4"}));
    EXPECT_EQ(both("objects/group/objects/object", {}), (Ids_{"3"}));
    EXPECT_EQ(both("element[@name=$n and @type='kcdialog']", {{"n", "menu"}}), (Ids_{"e2", "e4"}));
    EXPECT_EQ(both("element[@name=$n]", {{"n", "other"}}), (Ids_{})) << "of a name written twice, the first counts";
    EXPECT_EQ(both("element[@type=$t and @name=$n]", {{"n", "menu"}, {"t", "kcbutton"}}), (Ids_{"e1"}));
    EXPECT_EQ(both("element[@name=$n]", {{"n", "menu"}, {"n", "menu2"}}), (Ids_{"e3"})) << "the last binding holds";
    EXPECT_EQ(both("element/texture[@id=$id]", {{"id", "normal"}}), (Ids_{"normal", "normal"}));
    EXPECT_EQ(both("element[@name=$n]/texture", {{"n", "menu"}}), (Ids_{"normal", "hover", "normal"}));
    EXPECT_EQ(both("root", {}), (Ids_{}));
    // Namespace declarations are no attributes to XPath; queries that cannot run select nothing either way.
    EXPECT_EQ(both("objects/object[@xmlns='x']", {}), (Ids_{}));
    EXPECT_EQ(both("element[@name=$missing]", {{"n", "menu"}}), (Ids_{}));
    // An empty binding name spoils the query even when $n is also bound.
    EXPECT_EQ(both("element[@name=$n]", {{"", "menu"}, {"n", "menu"}}), (Ids_{}));
    // A bound value stops at its first zero character, so "menu" matches e1, e2 and e4 but not
    // menu2.
    EXPECT_EQ(both("element[@name=$n]", {{"n", std::string_view("menu\0x", 6)}}), (Ids_{"e1", "e2", "e4"}));
    EXPECT_EQ(both("element[@name=$n", {{"n", "menu"}}), (Ids_{}));
    // The query text likewise ends at its zero character, leaving plain element, which matches all
    // four.
    EXPECT_EQ(both(std::string("element\0[@name='menu']", 22), {}), (Ids_{"e1", "e2", "e3", "e4"}));
    // Attribute names are compared whole, however long.
    const std::string longName(70, 'a');
    const auto longDocument = ParseXml("<root " + longName + "=\"1\" id=\"2\"/>");
    const XmlNode longRoot = Root(*longDocument);
    EXPECT_EQ(Attr(longRoot, longName.c_str()), "1");
    EXPECT_EQ(Attr(longRoot, (longName + "a").c_str()), "<absent>");
    std::string got;
    // Here the zero byte is part of the name, so "id" followed by it finds nothing, unlike the cut
    // made to query text and bound values.
    EXPECT_FALSE(XmlReadString(longRoot, std::string_view("id\0", 3), got));
    EXPECT_TRUE(XmlReadString(longRoot, std::string_view("id", 2), got));
}

// Holding a count keeps the first nodes in document order and removes the rest, nested ones included (a node
// inside another that goes must not be touched after its ancestor is freed).
TEST(XmlAccess, HoldingACountKeepsTheFirstNodesAndRemovesTheRest)
{
    const auto document = ParseXml(R"(<root><objects>
      <object id="1"/><object id="2"><object id="2a"><object id="2b"/></object></object><object id="3"/>
    </objects><sounds><sound name="a"/></sounds></root>)");
    const XmlNode root = Root(*document);
    using Ids_ = std::vector<std::string>;
    // One sound selected and one kept: nothing is removed, and the return is the number removed.
    EXPECT_EQ(XmlHoldNodes(root, "sounds/sound", 1), 0);
    EXPECT_EQ(XmlHoldNodes(root, "sounds/sound/@name", 0), 0) << "attributes stay";
    EXPECT_EQ(XmlHoldNodes(root, "objects[", 0), 0) << "a query that cannot run removes nothing";
    // //object selects 1, 2, 2a, 2b and 3; keeping three removes 2b and 3.
    EXPECT_EQ(XmlHoldNodes(root, "//object", 3), 2);
    EXPECT_EQ(Ids(XmlSelectNodes(root, "//object")), (Ids_{"1", "2", "2a"}));
    // Keeping one removes 2 and 2a; 2a goes with its parent and must not be touched again, and the
    // return counts both.
    EXPECT_EQ(XmlHoldNodes(root, "//object", 1), 2);
    EXPECT_EQ(Ids(XmlSelectNodes(root, "//object")), (Ids_{"1"}));
    EXPECT_EQ(XmlHoldNodes(root, "//object", -5), 1);
    EXPECT_EQ(XmlCountNodes(root, "//object"), 0);
    EXPECT_EQ(XmlCountNodes(root, "sounds/sound[@name]"), 1);
}

TEST(XmlAccess, WalksStopWhereTheCallbackSaysAndCountByType)
{
    const auto document = ParseXml(kQueryDocument);
    const XmlNode root = Root(*document);
    std::vector<std::string> seen;
    // The callback stops after two nodes, and the walk still returns true.
    EXPECT_TRUE(XmlForEachNode(root, "//object", [&](XmlNode node) {
        seen.push_back(Attr(node, "id"));
        return seen.size() < 2;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(XmlForEachNode(root, "nothing/here", [](XmlNode) { return true; }));

    const XmlNode sounds = XmlSelectNode(root, "sounds");
    EXPECT_EQ(XmlCountChildren(sounds, kXmlNodeElement), 2);
    EXPECT_EQ(XmlCountChildren(sounds, kXmlNodeComment), 1);
    int comments = 0;
    EXPECT_TRUE(XmlForEachChild(sounds, kXmlNodeComment, [&](XmlNode node) {
        EXPECT_EQ(node.Type(), kXmlNodeComment);
        return ++comments > 0;
    }));
    EXPECT_EQ(comments, 1);
    EXPECT_FALSE(XmlForEachChild(XmlNode(), kXmlNodeElement, [](XmlNode) { return true; }));

    std::vector<std::string> names;
    const XmlNode dialog = XmlSelectNode(root, "element[@id='2']");
    EXPECT_TRUE(XmlForEachAttr(dialog, [&](XmlNode attribute) {
        std::string name;
        EXPECT_TRUE(XmlGetNodeString(attribute, kXmlStringName, name));
        names.push_back(name);
        return true;
    }));
    EXPECT_EQ(names, (std::vector<std::string>{"name", "type", "id"}));
    // An attribute node and the document node have no attributes to walk, so both walks return
    // false.
    EXPECT_FALSE(XmlForEachAttr(XmlGetAttrNode(dialog, u"id"), [](XmlNode) { return true; }));
    EXPECT_FALSE(XmlForEachAttr(document->Node(), [](XmlNode) { return true; }));
}

TEST(XmlAccess, NodeStringsGiveNameTextAndValue)
{
    // p's content mixes text with leading spaces, a child element, CDATA, a comment and trailing
    // spaces, and root ends with text right after p.
    const auto document = ParseXml("<root a=\" x \"><p>  one <b>two</b><![CDATA[ three]]> <!--no--> </p>tail</root>");
    const XmlNode root = Root(*document);
    const XmlNode p = XmlSelectNode(root, "p");
    const XmlNode text = XmlSelectNode(p, "text()");
    const XmlNode attribute = XmlGetAttrNode(root, u"a");
    struct Case {
        XmlNode node;
        int what;
        bool ok;
        const char* expected;
    };
    // An element's text joins its descendants' text and CDATA without the comment, trimmed at the
    // ends, and it has no value; a text node's value keeps its spaces, and an attribute's text is
    // trimmed while its value is not. Root's text puts tail straight after p's. An unknown kind
    // such as 7 fails.
    const Case cases[] = {
        {p, kXmlStringName, true, "p"},           {p, kXmlStringText, true, "one two three"},
        {p, kXmlStringValue, false, ""},          {text, kXmlStringName, true, "#text"},
        {text, kXmlStringValue, true, "  one "},  {attribute, kXmlStringName, true, "a"},
        {attribute, kXmlStringValue, true, " x "}, {attribute, kXmlStringText, true, "x"},
        {root, kXmlStringText, true, "one two threetail"}, {XmlNode(), kXmlStringName, false, ""},
        {p, 7, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string out;
        EXPECT_EQ(XmlGetNodeString(c.node, c.what, out), c.ok);
        EXPECT_EQ(out, c.expected);
    }
    std::u16string wide = u"old";
    // A limit of 1 leaves no room for "p" and its terminator; the call still reports success but
    // leaves wide as it was.
    EXPECT_TRUE(XmlGetNodeWString(p, kXmlStringName, wide, 1));  // does not fit with its terminator
    EXPECT_EQ(wide, u"old");
    EXPECT_TRUE(XmlGetNodeWString(p, kXmlStringName, wide, 2));
    EXPECT_EQ(wide, u"p");
}

TEST(XmlAccess, WritersSetAttributesAndInsertElements)
{
    auto document = ParseXml("<root keep=\"1\"><b/></root>");
    const XmlNode root = Root(*document);
    EXPECT_TRUE(XmlSetAttrFormat(root, u"score", "%d-%s", 42, "x"));
    EXPECT_TRUE(XmlSetAttrFormat(root, u"keep", "%s", "2"));
    EXPECT_EQ(Attr(root, "score"), "42-x");
    EXPECT_EQ(Attr(root, "keep"), "2");
    // 1023 bytes of a plus a two-byte character would pass the limit, so the whole character is
    // dropped.
    EXPECT_TRUE(XmlSetAttrFormat(root, u"long", "%s%s", std::string(1023, 'a').c_str(), "é"));
    EXPECT_EQ(Attr(root, "long"), std::string(1023, 'a'));  // cut to 1024 bytes, never inside a character
    EXPECT_FALSE(XmlSetAttrFormat(root, u"", "x"));
    EXPECT_FALSE(XmlSetAttrFormat(XmlNode(), u"a", "x"));
    EXPECT_FALSE(XmlSetAttrFormat(XmlGetAttrNode(root, u"keep"), u"a", "x"));

    const XmlNode b = XmlSelectNode(root, "b");
    const XmlNode a = XmlAddChildElement(root, u"a", b);
    const XmlNode c = XmlAddChildElement(root, u"c");
    ASSERT_TRUE(a);
    ASSERT_TRUE(c);
    std::vector<std::string> order;
    XmlForEachChild(root, kXmlNodeElement, [&](XmlNode node) {
        std::string name;
        XmlGetNodeString(node, kXmlStringName, name);
        order.push_back(name);
        return true;
    });
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    // .. from a is root itself, which is no child of root, so the insert fails.
    EXPECT_FALSE(XmlAddChildElement(root, u"d", XmlSelectNode(a, "..")));  // not a child of root
    EXPECT_FALSE(XmlAddChildElement(XmlGetAttrNode(root, u"keep"), u"d"));
    EXPECT_FALSE(XmlAddChildElement(root, u""));
}

TEST(XmlAccess, FlagListsAndPrefixCompare)
{
    // left appears twice, with 1 and 8; the cases show only the first entry counts.
    const FlagName table[] = {{"left", 1}, {"RIGHT", 2}, {"top", 4}, {"left", 8}};
    struct Case {
        const char* text;
        int mask;
    };
    // Names match ignoring case, unknown ones are skipped, an empty item ends the list (so ",top"
    // gives 0), and a shortened name such as lef matches nothing.
    const Case cases[] = {{"left,right", 3}, {"Top,unknown,LEFT", 5}, {"left,,top", 1}, {",top", 0}, {"", 0}, {"lef", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int mask = 0;
        EXPECT_TRUE(ParseFlagList(c.text, table, mask));
        EXPECT_EQ(mask, c.mask);
    }
    int mask = 16;
    EXPECT_FALSE(ParseFlagList(nullptr, table, mask));
    EXPECT_TRUE(ParseFlagList("top", table, mask));
    EXPECT_EQ(mask, 20);  // ParseFlagList adds to the mask; the attribute reader starts from 0

    const FlagNameW wide[] = {{u"alpha", 1}, {u"beta", 2}};
    mask = 0;
    // The wide parser matches a prefix either way round, al for alpha and betamax for beta, but
    // compares case as written, so Alpha gives 0.
    EXPECT_TRUE(ParseFlagListW(u"al,betamax", wide, mask));  // prefix-equal either way round
    EXPECT_EQ(mask, 3);
    mask = 0;
    EXPECT_TRUE(ParseFlagListW(u"Alpha", wide, mask));
    EXPECT_EQ(mask, 0);

    const auto document = ParseXml("<root f=\"top,right\"/>");
    mask = 99;
    // The attribute reader starts from 0, replacing 99 with 4 | 2.
    EXPECT_TRUE(XmlGetAttrFlags(Root(*document), u"f", mask, table));
    EXPECT_EQ(mask, 6);
    EXPECT_FALSE(XmlGetAttrFlags(Root(*document), u"f", mask, {}));
    EXPECT_FALSE(XmlGetAttrFlagsW(Root(*document), u"g", mask, wide));
    EXPECT_EQ(mask, 6);

    // Only the shorter string's length is compared, so a prefix or an empty string compares equal;
    // otherwise the sign of the first difference comes back as -1 or 1.
    EXPECT_EQ(WideStrPrefixCompare(u"abc", u"abd"), -1);
    EXPECT_EQ(WideStrPrefixCompare(u"abd", u"abc"), 1);
    EXPECT_EQ(WideStrPrefixCompare(u"ab", u"abc"), 0);
    EXPECT_EQ(WideStrPrefixCompare(u"", u"x"), 0);
    EXPECT_EQ(WideStrLen(u"four"), 4u);
    EXPECT_EQ(WideStrLen(nullptr), 0u);
}

}  // namespace
