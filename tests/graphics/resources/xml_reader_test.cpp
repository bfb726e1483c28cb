/*
 * Tests the XML reader by turning its node stream into one text line per node and comparing those
 * lines with expected ones. The checks cover a table of edge cases (self-closing tags, entities,
 * errors with their line, non-ASCII names and quotes in text), comment keeping and entity
 * decoding, UTF-16 input with a byte order mark, and 300 random well-formed documents compared
 * with pugixml's reading. Nodes and OurNodes both call NextElement until it returns false, then
 * add the reader's error text if HadError is set.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <random>
#include <string>
#include <vector>

#include "framework/text/string_convert.h"
#include "graphics/resources/xml_reader.h"

namespace {

using Plix::XmlNode;
using Plix::XmlReader;

// The nodes of a text as one line each: "<name a=v b=w" for a start, "</name" for an end, "#text", "?target|
// instruction", "!comment"; then "error: ..." when it stopped on an error.
std::vector<std::string> Nodes(const std::string& utf8, bool keepComments = false, bool withSections = false) {
    XmlReader reader;
    reader.mKeepComments = keepComments;
    reader.OpenBytes(utf8, "m.xml");
    std::vector<std::string> out;
    XmlNode node;
    // NextElement fills node and returns false both at the end of input and on an error, so the
    // loop stops either way and the error is only looked at afterwards.
    while (reader.NextElement(node)) {
        std::string line;
        switch (node.type) {
        case XmlNode::StartElement:
            line = "<" + Plix::WStringToString(node.value);
            // The names come from attributeOrder, repeats included, and the values from the
            // attributes map, so the expected lines depend on the reading order.
            for (const auto& name : node.attributeOrder) {
                line += " " + Plix::WStringToString(name) + "=" + Plix::WStringToString(node.attributes[name]);
            }
            break;
        case XmlNode::EndElement: line = "</" + Plix::WStringToString(node.value); break;
        case XmlNode::Text: line = "#" + Plix::WStringToString(node.value); break;
        case XmlNode::Instruction:
            line = "?" + Plix::WStringToString(node.value) + "|" + Plix::WStringToString(node.instruction);
            break;
        case XmlNode::Comment: line = "!" + Plix::WStringToString(node.instruction); break;
        // Any other node type prints a lone "?", which no expected line holds on its own, so it
        // shows up as a mismatch.
        default: line = "?"; break;
        }
        // GetSection is read after each node. In the cases it is the slash-joined path of the open
        // elements: "a/b" after <b> inside <a>, and empty after the outermost end tag or a leading
        // instruction.
        if (withSections) line += " @" + Plix::WStringToString(reader.GetSection());
        out.push_back(line);
    }
    if (reader.HadError()) {
        out.push_back("error: " + Plix::WStringToString(reader.GetErrorText()) + " line " +
                      std::to_string(reader.GetCurrentLine()));
    }
    return out;
}

using Lines = std::vector<std::string>;

TEST(XmlReaderTest, Cases) {
    struct Case {
        const char* text;
        Lines nodes;
    } cases[] = {
        {"<a b=\"1\" c=\"x y\" />", {"<a b=1 c=x y @a", "</a @"}},
        {"<a>  hello   world </a>", {"<a @a", "#hello world @a", "</a @"}},
        {"<a></b>", {"<a @a", "error: End 'b' Doesn't Match Start 'a' line 1"}},
        {"</a>", {"error: Unexpected End line 1"}},
        {"<a b=\"1&lt;2\">x &foo; y&amp;</a>", {"<a b=1<2 @a", "#x & y& @a", "</a @"}},
        {"<?xml version=\"1.0\"?><r/>", {"?xml| version=\"1.0\" @", "<r @r", "</r @"}},
        {"<r><!-- note --></r>", {"<r @r", "</r @"}},
        {"<r>\n\n\x01</r>", {"<r @r", "error: Illegal Character line 3"}},
        {"<r\t\f>x</r>", {"<r @r", "#x @r", "</r @"}},
        {"<a><b>", {"<a @a", "<b @a/b"}},
        {"<a><b", {"<a @a", "error: Unexpected End of File line 1"}},
        {"<a>1 > 2</a>", {"<a @a", "error: Unexpected '>' line 1"}},
        {"<br/>", {"<br @br", "</br @"}},
        {"<a b=1/>", {"<a b=1 b=1 @a", "</a @"}},  // an unquoted value's '/' closes
        {"<a b=\"1\"/>", {"<a b=1 b=1 @a", "</a @"}},
        // Kept apart from the plain reading: whitespace is decided on the whole character, a quoted value
        // keeps its '=' and a trailing '/', and a quote in text is just a character.
        {"<\xc4\xa0x \xe4\xb8\xa0=\"v\"/>", {"<\xc4\xa0x \xe4\xb8\xa0=v \xe4\xb8\xa0=v @\xc4\xa0x", "</\xc4\xa0x @"}},
        {"<a q=\"x=y\"/>", {"<a q=x=y q=x=y @a", "</a @"}},
        {"<SetDefaults path=\"images/\"></SetDefaults>", {"<SetDefaults path=images/ @SetDefaults", "</SetDefaults @"}},
        {"<a>say \"<b/>\"</a>", {"<a @a", "#say \" @a", "<b @a/b", "</b @a", "#\" @a", "</a @"}},
        {"<a>\xff</a>", {"<a @a", "error: Illegal Character line 1"}},
    };
    // The cases are read with comments dropped and sections on, so every node line ends in "
    // @section", and the comment case gives nothing between <r and </r.
    for (const Case& c : cases) {
        EXPECT_EQ(Nodes(c.text, false, true), c.nodes) << c.text;
    }
}

TEST(XmlReaderTest, CommentsOnRequestAndEntities) {
    // A kept comment reads "!note ": its leading space is gone and its trailing space stays.
    // Without sections the lines have no " @" suffix.
    EXPECT_EQ(Nodes("<!-- note --><r/>", true), (Lines{"!note ", "<r", "</r"}));
    // As traced here, &nbsp; becomes a space, &cr; a newline, and &#65; a bare '&'. The
    // unterminated "&x" is left as written.
    EXPECT_EQ(Plix::XmlDecodeEntities(u"&lt;&gt;&amp;&quot;&apos;&nbsp;&cr;&#65;&x"), u"<>&\"' \n&&x");
}

TEST(XmlReaderTest, Utf16WithItsMarkReadsLikeUtf8) {
    const std::u16string text = u"<r a=\"\u00e9\">\u4e2d</r>";
    // FF FE is the little-endian UTF-16 byte order mark, so each code unit after it is pushed low
    // byte first.
    std::string bytes = "\xff\xfe";
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    // Once the mark is detected, the output is the same UTF-8 lines that the UTF-8 form of the
    // text gives.
    EXPECT_EQ(Nodes(bytes), (Lines{"<r a=\xc3\xa9", "#\xe4\xb8\xad", "</r"}));
}

// Well-formed documents made at random from what manifests use (elements, quoted attributes, text with
// entities, comments) read the same here as in pugixml: the same elements, attributes and texts (whitespace
// collapsed) in the same order.
class RandomDocument {
public:
    // The generator is seeded, so each seed rebuilds the same document, and the failure message
    // can name the seed.
    explicit RandomDocument(uint32_t seed) : rng_(seed) {}
    std::string Make() {
        std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
        Element(out, 0);
        return out;
    }

private:
    // Gives a uniform value in [0, n-1], so n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::string Name() {
        static const char* const names[] = {"Image", "Font", "Resources", "SetDefaults", "a", "b_2", "x.y", "Sound"};
        return names[Pick(8)];
    }
    std::string Space() {
        static const char* const spaces[] = {" ", "  ", "\n", "\t", " \r\n "};
        return spaces[Pick(5)];
    }
    // Joins 0 to 3 parts, so the result may be empty. Text parts are joined by random whitespace,
    // while attribute parts are joined by one space or nothing, so no value has a tab or line
    // break for pugixml to normalise.
    std::string Chars(bool inAttribute) {
        static const char* const parts[] = {"data", "img/a.png", "1", "0,1,2", "&lt;", "&amp;", "&gt;", "&quot;",
                                            "&apos;", "\xc3\xa9", "\xe4\xb8\xad", "images/", "x=y", "'"};
        std::string s;
        const int n = Pick(4);
        for (int i = 0; i < n; ++i) {
            if (i > 0 && !inAttribute) s += Space();
            if (i > 0 && inAttribute) s += Pick(2) ? " " : "";
            s += parts[Pick(14)];
        }
        return s;
    }
    void Element(std::string& out, int depth) {
        const std::string name = Name();
        out += "<" + name;
        const int attributes = Pick(4);
        for (int i = 0; i < attributes; ++i) {
            // Within an element the names are k0 up to k3 and never repeat, so pugixml lists each
            // attribute once.
            out += Space() + "k" + std::to_string(i) + (Pick(2) ? "=" : " = ") + "\"" + Chars(true) + "\"";
        }
        // An element deeper than 3 always closes itself, so at most five levels of elements are
        // made.
        if (Pick(4) == 0 || depth > 3) {
            out += Pick(2) ? "/>" : " />";
            return;
        }
        out += ">";
        const int children = Pick(4);
        for (int i = 0; i < children; ++i) {
            switch (Pick(3)) {
            case 0: out += Chars(false); break;
            case 1: out += "<!--" + Space() + "c" + Space() + "-->"; break;
            default: Element(out, depth + 1); break;
            }
            out += Pick(2) ? Space() : "";
        }
        // The end tag may have whitespace before its '>', which the reader must accept.
        out += "</" + name + Space() + ">";
    }
    std::mt19937 rng_;
};

// Turns each run of spaces, tabs, CRs and LFs into one space and drops leading and trailing
// whitespace, because a space is only written before the next character. For example, " a \n b "
// becomes "a b".
std::string Collapse(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !out.empty();
        } else {
            if (space) out += ' ';
            space = false;
            out += c;
        }
    }
    return out;
}

// Writes pugixml's tree in OurNodes' shape: the start line with its attributes, then the children
// in turn, then the end line. Text is collapsed and skipped when empty, and other node types are
// left out.
void PugiNodes(const pugi::xml_node& node, Lines& out) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            std::string line = std::string("<") + child.name();
            for (pugi::xml_attribute a : child.attributes()) line += std::string(" ") + a.name() + "=" + a.value();
            out.push_back(line);
            PugiNodes(child, out);
            out.push_back(std::string("</") + child.name());
        } else if (child.type() == pugi::node_pcdata) {
            const std::string text = Collapse(child.value());
            if (!text.empty()) out.push_back("#" + text);
        }
    }
}

// Ours, with an attribute named twice in a row (the self-closing form adds the last one again) once.
Lines OurNodes(const std::string& text) {
    Lines lines;
    XmlReader reader;
    reader.OpenBytes(text, "m.xml");
    XmlNode node;
    while (reader.NextElement(node)) {
        if (node.type == XmlNode::StartElement) {
            std::string line = "<" + Plix::WStringToString(node.value);
            for (size_t i = 0; i < node.attributeOrder.size(); ++i) {
                // Skips a name equal to the one just before it, so the repeat after a self-closing
                // "/" is counted once.
                if (i > 0 && node.attributeOrder[i] == node.attributeOrder[i - 1]) continue;
                const auto& name = node.attributeOrder[i];
                line += " " + Plix::WStringToString(name) + "=" + Plix::WStringToString(node.attributes[name]);
            }
            lines.push_back(line);
        } else if (node.type == XmlNode::EndElement) {
            lines.push_back("</" + Plix::WStringToString(node.value));
        } else if (node.type == XmlNode::Text) {
            lines.push_back("#" + Plix::WStringToString(node.value));
        }
    }
    // Unlike Nodes, no line number is added. Any error line makes the comparison fail, since
    // pugixml's side never has one.
    if (reader.HadError()) lines.push_back("error: " + Plix::WStringToString(reader.GetErrorText()));
    return lines;
}

TEST(XmlReaderTest, AgreesWithPugixmlOnWellFormedDocuments) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        const std::string text = RandomDocument(seed).Make();
        pugi::xml_document doc;
        // Checks that pugixml accepts the document first, so a mismatch points at the reader and
        // not at the generator.
        ASSERT_TRUE(doc.load_string(text.c_str(), pugi::parse_default)) << text;
        Lines expected;
        PugiNodes(doc, expected);
        // pugixml keeps attribute values' whitespace as written but normalises line breaks; the generator
        // only puts plain spaces inside values.
        ASSERT_EQ(OurNodes(text), expected) << "seed " << seed << "\n" << text;
    }
}

}  // namespace
