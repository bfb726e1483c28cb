/*
 * Reads effect-file floats with its own scanner: it takes only a leading minus, digits and one
 * fraction, and from_chars converts that prefix.
 */
#include "engine/effects/effect_float.h"

#include <cctype>
#include <charconv>
#include <string>

#include "engine/xml/xml_access.h"

bool ReadEffectFloat(XmlNode node, std::string_view name, float& out)
{
    std::string text;
    if (!XmlReadString(node, name, text))
        return false;
    // For example, "-12.5px" scans to end 5 and reads -12.5; "1e3" stops at the e and reads 1;
    // "+5" has no digits and reads 0.
    std::size_t end = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const std::size_t digitsFrom = end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
    }
    double value = 0.0;
    // "-", "." and "-." have no digits and read 0; from_chars takes everything else as written.
    if (end > digitsFrom && std::from_chars(text.data(), text.data() + end, value).ec != std::errc{})
        value = 0.0;
    out = static_cast<float>(value);
    return true;
}
