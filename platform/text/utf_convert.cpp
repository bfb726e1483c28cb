#include "platform/text/utf_convert.h"

#include <cstdint>
#include <cstring>

namespace plat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes one code point at bytes[*i], advancing *i. An ill-formed sequence gives false and consumes the bytes
// read up to the offending one, so that it becomes one replacement and the offending byte starts anew.
bool decodeUtf8(std::string_view bytes, size_t* i, char32_t* out) {
    const auto lead = uint8_t(bytes[(*i)++]);
    if (lead < 0x80) {
        *out = lead;
        return true;
    }
    // Sequence length and the allowed range of the second byte, which excludes overlong forms, surrogates and
    // values above U+10FFFF.
    int more;
    uint8_t low = 0x80, high = 0xBF;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2, c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3, c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return false;
    }
    for (int k = 0; k < more; ++k) {
        if (*i >= bytes.size()) return false;
        const auto b = uint8_t(bytes[*i]);
        if (b < low || b > high) return false;
        low = 0x80, high = 0xBF;
        c = (c << 6) | (b & 0x3F);
        ++*i;
    }
    *out = c;
    return true;
}

}  // namespace

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c;
        if (!decodeUtf8(text, &i, &c)) c = kReplacement;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    char32_t c;
    while (i < bytes.size()) {
        // Plain ASCII, the bulk of every document we read, is passed over eight bytes at a time.
        while (bytes.size() - i >= 8) {
            uint64_t word;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if (word & 0x8080808080808080u) break;
            i += 8;
        }
        if (i == bytes.size()) break;
        if (!decodeUtf8(bytes, &i, &c)) return false;
    }
    return true;
}

}  // namespace plat
