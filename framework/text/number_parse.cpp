/*
 * Hand-written text-to-number parsers. One template parses int from both narrow and UTF-16 text,
 * and the double parser handles UTF-16 text only.
 */
#include "framework/text/number_parse.h"

#include <cstdint>

namespace Plix {
namespace {

template <typename Char>
bool parseInt(const std::basic_string<Char>& text, int& out) {
    out = 0;
    if (text.empty()) return false;
    std::size_t i = 0;
    bool negative = text[0] == Char('-');
    if (negative) i = 1;
    // Unsigned arithmetic gives the 32-bit wrap-around without undefined behaviour.
    std::uint32_t value = 0;
    unsigned radix = 10;
    for (; i < text.size(); ++i) {
        Char c = text[i];
        unsigned digit;
        if (c >= Char('0') && c <= Char('9'))
            digit = static_cast<unsigned>(c - Char('0'));
        else if (radix == 16 && c >= Char('a') && c <= Char('f'))
            digit = static_cast<unsigned>(c - Char('a')) + 10;
        else if (radix == 16 && c >= Char('A') && c <= Char('F'))
            digit = static_cast<unsigned>(c - Char('A')) + 10;
        else if ((c == Char('x') || c == Char('X')) && i == 1 && value == 0 && radix == 10) {
            radix = 16;
            continue;
        } else {
            out = 0;
            return false;
        }
        // For "0x1A", the digits 1 and 10 give 1 * 16 + 10 = 26.
        value = value * radix + digit;
    }
    // "-1" gives 0 - 1 = 0xFFFFFFFF, which becomes -1 as an int.
    if (negative) value = 0u - value;
    out = static_cast<int>(value);  // modular since C++20
    return true;
}

}  // namespace

bool StringToInt(const std::string& text, int& out) { return parseInt(text, out); }

bool WStringToInt(const std::u16string& text, int& out) { return parseInt(text, out); }

bool WStringToDouble(const std::u16string& text, double& out) {
    out = 0.0;
    if (text.empty()) return false;
    std::size_t i = 0;
    bool negative = text[0] == u'-';
    if (negative) i = 1;
    double value = 0.0;
    // Digits up to the first ".", if there is one.
    for (; i < text.size() && text[i] != u'.'; ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        value = value * 10 + (text[i] - u'0');
    }
    if (i < text.size()) {  // past the "."
        double scale = 0.1;
        for (++i; i < text.size(); ++i) {
            if (text[i] < u'0' || text[i] > u'9') return false;
            // Each fraction digit counts a tenth as much as the one before: "1.25" gives 1 + 0.2 +
            // 0.05.
            value += (text[i] - u'0') * scale;
            scale /= 10;
        }
    }
    // For "-" the value is 0, so out becomes -0.0.
    out = negative ? -value : value;
    return true;
}

}  // namespace Plix
