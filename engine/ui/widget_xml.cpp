/*
 * Attribute readers shared by widget loaders: a clamped integer, a hand-parsed hexadecimal colour,
 * and a texture element made into a KCTexture on the running engine's registry once its first
 * frame is found registered.
 */
#include "engine/ui/widget_xml.h"

#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/engine_log.h"
#include "engine/app/engine_math.h"
#include "engine/app/kc_engine.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/xml/xml_access.h"

bool XmlReadUiInt(XmlNode node, std::string_view name, int& out)
{
    int value = 0;
    if (!XmlReadInt(node, name, value)) {
        return false;
    }
    // Only a present value is clamped and stored; otherwise out keeps its default.
    out = HoldUiNumber(value);
    return true;
}

bool XmlReadHexColor(XmlNode node, std::string_view name, Color& out)
{
    std::string text;
    if (!XmlReadString(node, name, text)) {
        return false;
    }
    std::size_t i = 0;
    // The prefix needs two characters; a lone "0" is parsed as a digit.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        i = 2;
    }
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            // Parsing stops at the first character that is not a hex digit, so "ff00zz" reads as
            // 0xff00.
            break;
        }
        value = value << 4 | digit;  // more than eight digits keep the last eight
    }
    out = Color(value);
    return true;
}

KCTexture* LoadWidgetTexture(XmlNode element, int defaultWidth, int defaultHeight)
{
    if (!element || !gKCEngine || !gKCEngine->GetTextureRegistry()) {
        return nullptr;
    }
    TextureRegistry& registry = *gKCEngine->GetTextureRegistry();
    std::string id;
    XmlReadString(element, "texture", id);
    int fps = 0;
    XmlReadUiInt(element, "fps", fps);
    // An animated picture (fps above 0) is checked by its first frame, the id with "00" appended:
    // "fire" becomes "fire00".
    const std::string first = fps > 0 ? id + "00" : id;
    if (!registry.Has(first)) {
        std::string which;
        XmlReadString(element, "id", which);
        LogMessage("texture \"%s\" of picture \"%s\" is not registered: skipped", first.c_str(), which.c_str());
        return nullptr;
    }
    auto texture = std::make_unique<KCTexture>();
    texture->LoadXml(element, registry, defaultWidth, defaultHeight);
    // The caller takes ownership of the returned texture.
    return texture.release();
}
