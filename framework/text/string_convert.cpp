/*
 * Converts text between UTF-8 and UTF-16 through the platform converters, upper-cases narrow text
 * by ASCII rules and wide text by a per-unit range table, and trims ASCII blanks. WStringToString
 * checks surrogate pairing before converting, so only well-paired text reaches the platform call.
 * ToString and ToWString just forward.
 */
#include "framework/text/string_convert.h"

#include <cstdint>

#include "platform/text/ascii.h"
#include "platform/text/utf_convert.h"

namespace Plix {

std::string WStringToString(const std::u16string& text) {
    // Text the narrow side cannot represent (an unpaired surrogate) converts to nothing.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0xD800 || c > 0xDFFF) continue;
        // A high unit (D800–DBFF) must be followed by a low one (DC00–DFFF), and a low unit met
        // here has no high one before it. D83D DE00 passes, and ++i skips its second half; a lone
        // DC00 returns "".
        if (c > 0xDBFF || i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return {};
        ++i;
    }
    return plat::utf16ToUtf8(text);
}

std::string ToString(const std::u16string& text) { return WStringToString(text); }

std::u16string StringToWString(const std::string& text) { return plat::utf8ToUtf16(text); }

std::u16string ToWString(const std::string& text) { return StringToWString(text); }

std::string StringToUpper(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = plat::asciiUpper(c);
    return out;
}

namespace {

char16_t upperUnit(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? c - 0x20 : c;
    // Latin-1: à-þ except ÷; ÿ is Ÿ in Latin Extended-A.
    if (c >= 0xE0 && c <= 0xFE) return c == 0xF7 ? c : c - 0x20;
    if (c == 0xFF) return 0x178;
    // Latin Extended-A: pairs of upper (first) and lower (second) case, with a few irregulars.
    if (c == 0x131) return u'I';
    if (c == 0x17F) return u'S';
    // Here the upper case is the even unit: 0x101 gives 0x100, and 0x100 stays.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c - 1 : c;
    // Here the upper case is the odd unit: 0x13A gives 0x139.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    // Greek.
    if (c == 0x3C2) return 0x3A3;
    if ((c >= 0x3B1 && c <= 0x3C1) || (c >= 0x3C3 && c <= 0x3CB)) return c - 0x20;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    // 0x3CD gives 0x38E and 0x3CE gives 0x38F.
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return (c & 1) ? c - 1 : c;
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c : c - 1;
    if (c == 0x4CF) return 0x4C0;
    return c;
}

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::u16string WStringToUpper(const std::u16string& text) {
    std::u16string out = text;
    for (char16_t& c : out) c = upperUnit(c);
    return out;
}

std::string Trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    // An all-blank text leaves begin equal to end and gives "".
    return text.substr(begin, end - begin);
}

}  // namespace Plix
