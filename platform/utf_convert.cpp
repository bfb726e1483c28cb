/*
 * Converts text between UTF-16 and UTF-8 and checks UTF-8 for well-formedness, one code point at a
 * time: decodeUtf8 reads a UTF-8 sequence, appendUtf8 writes one, and surrogate pairs are joined
 * or split inline. Conversion never fails: an unpaired surrogate, or a UTF-8 byte that cannot
 * start a valid sequence, becomes U+FFFD. isValidUtf8 uses the same decoder and stops at its first
 * failure.
 */
#include "platform/utf_convert.h"

#include <cstdint>

namespace plat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// c is at most 0x10FFFF from both callers, so four bytes is the longest form written.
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

// Decodes one code point at bytes[*i], advancing *i; false (and one byte consumed) for an ill-formed sequence.
bool decodeUtf8(std::string_view bytes, size_t* i, char32_t* out) {
    // *i must be below bytes.size(); every caller loops only while that holds.
    const auto b0 = uint8_t(bytes[*i]);
    if (b0 < 0x80) {
        *out = b0;
        ++*i;
        return true;
    }
    int extra;
    char32_t c;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        ++*i;
        return false;
    }
    // Fails when fewer than extra bytes follow the lead: for E2 82 at the end, 2 <= 2 fails.
    if (bytes.size() - *i <= size_t(extra)) {
        // Only the lead is consumed on every failure, so E2 82 becomes two U+FFFD, one per byte.
        ++*i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = uint8_t(bytes[*i + size_t(k)]);
        if ((b & 0xC0) != 0x80) {
            ++*i;
            return false;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // min rejects overlong forms (C0 80 gives 0 < 0x80); leads F5 to F7 pass the mask but land
    // above 0x10FFFF.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++*i;
        return false;
    }
    *i += size_t(extra) + 1;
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
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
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
    // A lower bound only; each input byte gives at most one UTF-16 unit.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c;
        if (!decodeUtf8(text, &i, &c)) c = kReplacement;
        if (c >= 0x10000) {
            // U+1F600 gives 0xF600, then D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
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
        if (!decodeUtf8(bytes, &i, &c)) return false;
    }
    return true;
}

}  // namespace plat
