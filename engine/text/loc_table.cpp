/*
 * Fills a map of texts by id from a loc XML document, either from the file or from bytes in
 * memory, through one shared walker. Lookups answer with the text or a visible "$id".
 */
#include "engine/text/loc_table.h"

#include "engine/xml/xml_access.h"
#include "framework/text/string_convert.h"

namespace {

void LoadTexts(XmlNode root, LocTable& table) {
    XmlForEachNode(root, "loc", [&table](XmlNode element) {
        std::string id;
        if (XmlGetAttrString(element, u"id", id)) {
            std::u16string text;
            XmlGetAttrWString(element, u"text", text);
            // Add refuses an id that is already there, so the first occurrence in the document
            // wins.
            table.Add(id, text);
        }
        return true;
    });
}

}  // namespace

bool LocTable::Load() {
    // A missing or broken file leaves every text showing as "$id": visible, and no reason to stop the game.
    const std::unique_ptr<XmlDocument> document = XmlOpenDocument(kFileName);
    if (const XmlNode root = XmlDocumentElement(document.get(), kFileName, "root")) {
        LoadTexts(root, *this);
    }
    return true;
}

bool LocTable::LoadFromMemory(const std::string& bytes) {
    XmlDocument document;
    // Bytes that do not parse add nothing, and the table keeps whatever it already held.
    if (XmlLoadBytes(bytes, document)) {
        LoadTexts(XmlSelectNode(document.Node(), "root"), *this);
    }
    return true;
}

std::u16string LocTable::Get(const std::string& id) const {
    const auto it = mTexts.find(id);
    if (it != mTexts.end()) {
        return it->second;
    }
    // A missing id "menu_play" returns u"$menu_play".
    return u"$" + Plix::StringToWString(id);
}

bool LocTable::Add(const std::string& id, const std::u16string& text) {
    return mTexts.emplace(id, text).second;
}
