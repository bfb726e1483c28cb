#include "framework/text/wide_format.h"

#include "framework/text/string_convert.h"
#include "platform/text/ascii.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace Plix {
namespace {

// Collects output up to the capacity and counts everything, so the caller learns the full length.
class Sink {
public:
    Sink(char16_t* out, std::size_t capacity) : mOut(out), mCapacity(capacity) {}

    void put(char16_t c) { fill(c, 1); }

    void fill(char16_t c, std::size_t count) {
        std::size_t room = mLength < mCapacity ? mCapacity - mLength : 0;
        std::fill_n(mOut + mLength, std::min(count, room), c);
        mLength += count;
    }

    void put(std::u16string_view text) {
        std::size_t room = mLength < mCapacity ? mCapacity - mLength : 0;
        std::copy_n(text.data(), std::min(text.size(), room), mOut + mLength);
        mLength += text.size();
    }

    std::size_t length() const { return mLength; }

private:
    char16_t* mOut;
    std::size_t mCapacity;
    std::size_t mLength = 0;
};

enum class Length { None, Char, Short, Long, LongLong, LongDouble, IntMax, Size, PtrDiff, Int32, Wide };

struct Directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    std::size_t width = 0;
    int precision = -1;  // -1: none given
    Length length = Length::None;
};

// va_list is an array type on some targets; keeping it in a struct passed by reference lets helpers
// consume arguments portably.
struct Args {
    va_list list;
};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits of a width or precision; saturates instead of overflowing.
int parseNumber(const char16_t*& p) {
    long long value = 0;
    while (isDigit(*p)) {
        value = std::min<long long>(value * 10 + (*p - u'0'), INT_MAX);
        ++p;
    }
    return static_cast<int>(value);
}

std::u16string widenAscii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// Writes prefix (sign, "0x"), then `zeros` zeros, then body, padded to the width: spaces on the right with
// "-", zeros after the prefix with "0" when the conversion allows it, spaces on the left otherwise.
void emit(Sink& sink, std::u16string_view prefix, std::size_t zeros, std::u16string_view body,
          const Directive& directive, bool zeroPadAllowed) {
    std::size_t total = prefix.size() + zeros + body.size();
    std::size_t pad = directive.width > total ? directive.width - total : 0;
    if (directive.left) {
        sink.put(prefix);
        sink.fill(u'0', zeros);
        sink.put(body);
        sink.fill(u' ', pad);
    } else if (directive.zero && zeroPadAllowed) {
        sink.put(prefix);
        sink.fill(u'0', zeros + pad);
        sink.put(body);
    } else {
        sink.fill(u' ', pad);
        sink.put(prefix);
        sink.fill(u'0', zeros);
        sink.put(body);
    }
}

long long readSigned(Args& args, Length length) {
    switch (length) {
        case Length::Char: return static_cast<signed char>(va_arg(args.list, int));
        case Length::Short: return static_cast<short>(va_arg(args.list, int));
        case Length::Long: return va_arg(args.list, long);
        case Length::LongLong: return va_arg(args.list, long long);
        case Length::IntMax: return va_arg(args.list, intmax_t);
        case Length::Size:
        case Length::PtrDiff: return va_arg(args.list, ptrdiff_t);
        default: return va_arg(args.list, int);
    }
}

unsigned long long readUnsigned(Args& args, Length length) {
    switch (length) {
        case Length::Char: return static_cast<unsigned char>(va_arg(args.list, unsigned));
        case Length::Short: return static_cast<unsigned short>(va_arg(args.list, unsigned));
        case Length::Long: return va_arg(args.list, unsigned long);
        case Length::LongLong: return va_arg(args.list, unsigned long long);
        case Length::IntMax: return va_arg(args.list, uintmax_t);
        case Length::Size:
        case Length::PtrDiff: return va_arg(args.list, size_t);
        default: return va_arg(args.list, unsigned);
    }
}

void formatInteger(Sink& sink, const Directive& directive, char16_t conv, Args& args) {
    bool negative = false;
    unsigned long long magnitude;
    if (conv == u'd' || conv == u'i') {
        long long value = readSigned(args, directive.length);
        negative = value < 0;
        // Negating in unsigned arithmetic keeps LLONG_MIN defined.
        magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    } else {
        magnitude = readUnsigned(args, directive.length);
    }

    unsigned base = conv == u'o' ? 8 : (conv == u'x' || conv == u'X') ? 16 : 10;
    const char* digitSet = conv == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char16_t buffer[32];
    std::size_t count = 0;
    for (unsigned long long v = magnitude; v != 0; v /= base) buffer[count++] = static_cast<char16_t>(digitSet[v % base]);
    if (magnitude == 0 && directive.precision != 0) buffer[count++] = u'0';
    // The "#" form of %o guarantees a leading zero.
    if (conv == u'o' && directive.alt && (count == 0 || buffer[count - 1] != u'0') &&
        static_cast<std::size_t>(std::max(directive.precision, 0)) <= count)
        buffer[count++] = u'0';
    std::reverse(buffer, buffer + count);

    std::u16string prefix;
    if (negative)
        prefix = u"-";
    else if ((conv == u'd' || conv == u'i') && directive.plus)
        prefix = u"+";
    else if ((conv == u'd' || conv == u'i') && directive.space)
        prefix = u" ";
    if ((conv == u'x' || conv == u'X') && directive.alt && magnitude != 0) prefix += conv == u'x' ? u"0x" : u"0X";

    std::size_t precision = directive.precision < 0 ? 0 : static_cast<std::size_t>(directive.precision);
    std::size_t zeros = precision > count ? precision - count : 0;
    emit(sink, prefix, zeros, std::u16string_view(buffer, count), directive, directive.precision < 0);
}

void formatPointer(Sink& sink, const Directive& directive, Args& args) {
    auto value = reinterpret_cast<std::uintptr_t>(va_arg(args.list, void*));
    char16_t buffer[2 * sizeof(void*)];
    for (std::size_t i = std::size(buffer); i-- > 0; value >>= 4) buffer[i] = u"0123456789ABCDEF"[value & 15];
    Directive plain;
    plain.width = directive.width;
    plain.left = directive.left;
    emit(sink, u"", 0, std::u16string_view(buffer, std::size(buffer)), plain, false);
}

// printf's text for one floating-point conversion, always in the form of the "C" locale: std::to_chars never
// consults the locale, so a process that switched to a locale with a decimal comma still writes "1.50".
template <typename T>
std::string floatText(T value, const Directive& directive, char16_t conv) {
    // No double has a non-zero digit beyond the ~1,100th decimal place, so clamping only an absurd
    // precision can at most change how many trailing zeros are printed.
    constexpr int kMaxPrecision = 100000;
    // Room for the integer digits of the largest long double (4933) and the longest exponent, besides the
    // requested digits.
    constexpr std::size_t kMaxOverhead = 5000;
    const int precision = std::min(directive.precision, kMaxPrecision);
    const char kind = static_cast<char>(conv | 0x20);  // f, e, g or a
    std::string text(kMaxOverhead + static_cast<std::size_t>(std::max(precision, 6)), '\0');
    char* const first = text.data();
    char* const last = first + text.size();
    auto convert = [&](std::chars_format format, int digits) {
        const auto result = std::to_chars(first, last, value, format, digits);
        return std::string(first, result.ec == std::errc() ? result.ptr : first);
    };
    auto shortest = [&](std::chars_format format) {
        const auto result = std::to_chars(first, last, value, format);
        return std::string(first, result.ec == std::errc() ? result.ptr : first);
    };

    std::string body;
    if (!std::isfinite(value)) {
        // "inf", "-inf", "nan" or "-nan", as printf spells them.
        body = shortest(std::chars_format::general);
    } else if (kind == 'f') {
        body = convert(std::chars_format::fixed, precision < 0 ? 6 : precision);
    } else if (kind == 'e') {
        body = convert(std::chars_format::scientific, precision < 0 ? 6 : precision);
    } else if (kind == 'g') {
        const int significant = precision < 0 ? 6 : std::max(precision, 1);
        if (!directive.alt) {
            body = convert(std::chars_format::general, significant);
        } else {
            // "#" keeps the trailing zeros that %g otherwise drops: choose between the fixed and the exponent
            // form by the exponent the rounded value has, as printf does.
            body = convert(std::chars_format::scientific, significant - 1);
            const std::size_t e = body.find('e');
            int exponent = 0;
            if (e == std::string::npos) return {};
            const char* digits = body.c_str() + e + 1;
            std::from_chars(digits + (*digits == '+'), body.c_str() + body.size(), exponent);
            if (exponent >= -4 && exponent < significant)
                body = convert(std::chars_format::fixed, significant - 1 - exponent);
        }
    } else {
        body = precision < 0 ? shortest(std::chars_format::hex) : convert(std::chars_format::hex, precision);
        if (!body.empty()) body.insert(body[0] == '-' ? 1 : 0, "0x");
    }
    if (body.empty()) return body;

    if (directive.alt && std::isfinite(value) && body.find('.') == std::string::npos) {
        // "#" always shows the decimal point, before the exponent if there is one.
        const std::size_t exponent = body.find_first_of(kind == 'a' ? "p" : "e");
        body.insert(exponent == std::string::npos ? body.size() : exponent, ".");
    }
    if (body[0] != '-') {
        if (directive.plus) body.insert(0, "+");
        else if (directive.space) body.insert(0, " ");
    }
    if (conv != static_cast<char16_t>(kind))
        for (char& c : body) c = plat::asciiUpper(c);
    return body;
}

void formatFloat(Sink& sink, const Directive& directive, char16_t conv, Args& args) {
    const std::string text = directive.length == Length::LongDouble
                                 ? floatText(va_arg(args.list, long double), directive, conv)
                                 : floatText(va_arg(args.list, double), directive, conv);
    if (text.empty()) return;

    // Zero padding goes after the sign and a hex prefix; infinities and NaNs are padded with spaces.
    bool finite = text.find_first_of("nN") == std::string::npos;
    std::size_t prefixLength = (text[0] == '-' || text[0] == '+' || text[0] == ' ') ? 1 : 0;
    if (text.size() >= prefixLength + 2 && text[prefixLength] == '0' &&
        (text[prefixLength + 1] == 'x' || text[prefixLength + 1] == 'X'))
        prefixLength += 2;
    std::u16string wide = widenAscii(text);
    std::u16string_view view = wide;
    emit(sink, view.substr(0, prefixLength), 0, view.substr(prefixLength), directive, finite);
}

void formatWideString(Sink& sink, const Directive& directive, const char16_t* text) {
    if (text == nullptr) text = u"(null)";
    // With a precision the text need not be terminated: never look further than it.
    std::size_t length = 0;
    const auto limit = static_cast<std::size_t>(directive.precision);
    while ((directive.precision < 0 || length < limit) && text[length] != 0) ++length;
    emit(sink, u"", 0, std::u16string_view(text, length), directive, false);
}

void formatNarrowString(Sink& sink, const Directive& directive, const char* text) {
    if (text == nullptr) text = "(null)";
    // The precision counts bytes of the narrow text, as it does for a narrow printf.
    std::size_t length = 0;
    const auto limit = static_cast<std::size_t>(directive.precision);
    while ((directive.precision < 0 || length < limit) && text[length] != 0) ++length;
    Directive plain = directive;
    plain.precision = -1;
    emit(sink, u"", 0, StringToWString(std::string(text, length)), plain, false);
}

void formatChar(Sink& sink, const Directive& directive, char16_t unit) {
    emit(sink, u"", 0, std::u16string_view(&unit, 1), directive, false);
}

// Reads flags, width, precision and length after a "%". Returns false for a directive it does not know.
bool parseDirective(const char16_t*& p, Directive& directive, Args& args) {
    for (;; ++p) {
        if (*p == u'-') directive.left = true;
        else if (*p == u'+') directive.plus = true;
        else if (*p == u' ') directive.space = true;
        else if (*p == u'#') directive.alt = true;
        else if (*p == u'0') directive.zero = true;
        else break;
    }
    if (*p == u'*') {
        ++p;
        int width = va_arg(args.list, int);
        if (width < 0) {
            directive.left = true;
            directive.width = width == INT_MIN ? static_cast<std::size_t>(INT_MAX) : static_cast<std::size_t>(-width);
        } else {
            directive.width = static_cast<std::size_t>(width);
        }
    } else {
        directive.width = static_cast<std::size_t>(parseNumber(p));
    }
    if (*p == u'.') {
        ++p;
        if (*p == u'*') {
            ++p;
            int precision = va_arg(args.list, int);
            directive.precision = precision < 0 ? -1 : precision;
        } else {
            directive.precision = parseNumber(p);
        }
    }
    switch (*p) {
        case u'h':
            ++p;
            directive.length = Length::Short;
            if (*p == u'h') {
                ++p;
                directive.length = Length::Char;
            }
            break;
        case u'l':
            ++p;
            directive.length = Length::Long;
            if (*p == u'l') {
                ++p;
                directive.length = Length::LongLong;
            }
            break;
        case u'L': ++p; directive.length = Length::LongDouble; break;
        case u'j': ++p; directive.length = Length::IntMax; break;
        case u'z': ++p; directive.length = Length::Size; break;
        case u't': ++p; directive.length = Length::PtrDiff; break;
        case u'w': ++p; directive.length = Length::Wide; break;
        case u'I':
            if (p[1] == u'6' && p[2] == u'4') {
                p += 3;
                directive.length = Length::LongLong;
            } else if (p[1] == u'3' && p[2] == u'2') {
                p += 3;
                directive.length = Length::Int32;
            } else {
                ++p;
                directive.length = Length::Size;
            }
            break;
        default: break;
    }
    return *p != 0;
}

}  // namespace

std::size_t FormatWideInto(char16_t* out, std::size_t capacity, const char16_t* format, va_list args) {
    Sink sink(out, capacity);
    if (format == nullptr) return 0;
    Args copy;
    va_copy(copy.list, args);
    const char16_t* p = format;
    while (*p != 0) {
        if (*p != u'%') {
            sink.put(*p++);
            continue;
        }
        const char16_t* start = p++;
        if (*p == u'%') {
            sink.put(u'%');
            ++p;
            continue;
        }
        Directive directive;
        bool known = parseDirective(p, directive, copy);
        char16_t conv = known ? *p : 0;
        bool narrow = directive.length == Length::Short || directive.length == Length::Char;
        bool wide = directive.length == Length::Long || directive.length == Length::Wide;
        switch (conv) {
            case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
                formatInteger(sink, directive, conv, copy);
                break;
            case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': case u'a': case u'A':
                formatFloat(sink, directive, conv, copy);
                break;
            case u'p':
                formatPointer(sink, directive, copy);
                break;
            case u's':
                if (narrow) formatNarrowString(sink, directive, va_arg(copy.list, const char*));
                else formatWideString(sink, directive, va_arg(copy.list, const char16_t*));
                break;
            case u'S':
                if (wide) formatWideString(sink, directive, va_arg(copy.list, const char16_t*));
                else formatNarrowString(sink, directive, va_arg(copy.list, const char*));
                break;
            case u'c':
            case u'C': {
                int value = va_arg(copy.list, int);
                bool narrowChar = conv == u'C' ? !wide : narrow;
                char16_t unit = static_cast<char16_t>(value);
                if (narrowChar) {
                    auto byte = static_cast<unsigned char>(value);
                    unit = byte < 0x80 ? byte : u'\xFFFD';
                }
                formatChar(sink, directive, unit);
                break;
            }
            default:
                // Unknown: copy the rest of the format as it stands and read no further arguments.
                sink.put(std::u16string_view(start));
                va_end(copy.list);
                return sink.length();
        }
        ++p;
    }
    va_end(copy.list);
    return sink.length();
}

}  // namespace Plix
