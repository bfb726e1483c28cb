// Any bytes as an engine XML document: loading must succeed or fail cleanly, and on a loaded document every
// query, walk and attribute reader must answer without faults, each element's attribute values also serving
// as bound query variables. A plain decimal value reads as the nearest float. The plain paths the access
// functions walk without XPath must select what XPath selects for the same path spelled with an explicit axis.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/xml/xml_access.h"

namespace {

// Enough elements to reach every kind of node in a small input, few enough to keep each run quick.
constexpr std::size_t kMaxElements = 256;

// [-]digits[.digits] with at least one digit: text the C library reads the same way.
bool IsPlainDecimal(std::string_view text)
{
    if (!text.empty() && text[0] == '-')
        text.remove_prefix(1);
    bool digits = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// From the element's parent, the element's own name with a test of one of its attributes, both ways.
void PlainPathsAsXPath(XmlNode element, const std::string& attribute, const std::string& value)
{
    std::string tag;
    if (!XmlGetNodeString(element, kXmlStringName, tag))
        std::abort();
    const XmlNode parent = XmlSelectNode(element, "..");
    const std::string test = tag + "[@" + attribute + "=$v]";
    const std::pair<std::string, std::string> ways[] = {{test, "child::" + test},
                                                        {".//" + test, "descendant::" + test}};
    for (const auto& [plain, spelled] : ways) {
        if (XmlSelectNodes(parent, plain, {{"v", value}}) != XmlSelectNodes(parent, spelled, {{"v", value}}))
            std::abort();
    }
}

void ReadEverything(XmlNode element)
{
    std::vector<std::string> names;
    XmlForEachAttr(element, [&](XmlNode attribute) {
        std::string name;
        if (!XmlGetNodeString(attribute, kXmlStringName, name))
            std::abort();
        names.push_back(name);
        return true;
    });
    const FlagName flags[] = {{"a", 1}, {"b", 2}};
    const FlagNameW wideFlags[] = {{u"a", 1}, {u"b", 2}};
    for (const std::string& name : names) {
        const std::u16string wide(name.begin(), name.end());
        int i = 0;
        float f = 0;
        bool b = false;
        int intPart = 0;
        double fraction = 0;
        double power = 0;
        int mask = 0;
        std::string s;
        std::u16string w;
        Color colour;
        PlixVector2 v;
        if (!XmlReadString(element, name, s))
            std::abort();
        XmlReadInt(element, name, i);
        XmlReadFloat(element, name, f);
        // A plain decimal reads as the nearest float, as the C library rounds it.
        if (IsPlainDecimal(s) && !(f == std::strtof(s.c_str(), nullptr)))
            std::abort();
        XmlReadBool(element, name, b);
        XmlReadColor(element, name, colour);
        XmlReadVector2(element, name, v);
        XmlGetAttrBool(element, wide, b);
        XmlGetAttrFixed(element, wide, intPart, fraction, power);
        XmlGetAttrWString(element, wide, w, 16);
        XmlGetAttrFlags(element, wide, mask, flags);
        XmlGetAttrFlagsW(element, wide, mask, wideFlags);
        // The value as a bound name: any text at all must be safe there.
        XmlCountNodes(element, "//*[@*=$v] | ..", {{"v", s}});
        PlainPathsAsXPath(element, name, s);
    }
    std::string text;
    std::u16string wideText;
    for (int what : {kXmlStringName, kXmlStringText, kXmlStringValue}) {
        XmlGetNodeString(element, what, text);
        XmlGetNodeWString(element, what, wideText);
    }
    XmlCountChildren(element, kXmlNodeText);
    XmlForEachChild(element, kXmlNodeComment, [](XmlNode node) { return node.Type() == kXmlNodeComment; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    XmlDocument document;
    const bool loaded = XmlLoadBytes(std::string_view(reinterpret_cast<const char*>(data), size), document);
    const XmlNode top = document.Node();
    const std::vector<XmlNode> elements = XmlSelectNodes(top, "//*");
    if (!loaded) {
        if (!elements.empty())
            std::abort();  // a failed load leaves nothing behind
        return 0;
    }
    if (elements.empty())
        std::abort();  // a loaded document has its top element
    std::size_t visited = 0;
    XmlForEachNode(top, "//*", [&](XmlNode element) {
        ReadEverything(element);
        return ++visited < kMaxElements;
    });
    // Writers on the loaded tree must keep it readable.
    const XmlNode first = elements.front();
    XmlSetAttrFormat(first, u"fuzz", "%zu", size);
    if (!XmlAddChildElement(first, u"added"))
        std::abort();
    XmlSelectNodes(first, "added | @fuzz");
    return 0;
}
