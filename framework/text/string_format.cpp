#include "framework/text/string_format.h"

#include "framework/text/string_convert.h"
#include "framework/text/wide_format.h"
#include "platform/system/debug_output.h"

#include <algorithm>
#include <cstdio>

namespace Plix {
namespace {

constexpr std::size_t kFirstCapacity = 160;

// The buffer sizes go 160, 320, 640, … up to kMaxFormattedLength; a longer text is cut at that size.
std::size_t heapCapacity(std::size_t needed) {
    std::size_t capacity = kFirstCapacity;
    while (capacity < needed && capacity < kMaxFormattedLength) capacity *= 2;
    return capacity;
}

}  // namespace

std::string VFormat(const char* format, va_list args) {
    // Every attempt gets its own copy: a va_list cannot be walked twice.
    char local[kFirstCapacity + 1];
    va_list attempt;
    va_copy(attempt, args);
    int needed = std::vsnprintf(local, sizeof local, format, attempt);
    va_end(attempt);
    if (needed < 0) return {};  // an encoding error or a text beyond INT_MAX
    if (static_cast<std::size_t>(needed) <= kFirstCapacity) return std::string(local, static_cast<std::size_t>(needed));

    std::string out(heapCapacity(static_cast<std::size_t>(needed)), '\0');
    va_copy(attempt, args);
    std::vsnprintf(out.data(), out.size() + 1, format, attempt);  // the terminator goes to out[size()]
    va_end(attempt);
    out.resize(std::min(out.size(), static_cast<std::size_t>(needed)));
    return out;
}

std::string StrFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = VFormat(format, args);
    va_end(args);
    return out;
}

std::u16string VFormatW(const char16_t* format, va_list args) {
    char16_t local[kFirstCapacity];
    va_list attempt;
    va_copy(attempt, args);
    std::size_t needed = FormatWideInto(local, kFirstCapacity, format, attempt);
    va_end(attempt);
    if (needed <= kFirstCapacity) return std::u16string(local, needed);

    std::u16string out(heapCapacity(needed), u'\0');
    va_copy(attempt, args);
    FormatWideInto(out.data(), out.size(), format, attempt);
    va_end(attempt);
    if (needed > out.size()) {
        // Cut, but never between the two halves of a surrogate pair: a lone half would make the
        // whole text unconvertible.
        char16_t last = out.back();
        if (last >= 0xD800 && last <= 0xDBFF) out.pop_back();
    } else {
        out.resize(needed);
    }
    return out;
}

std::u16string StrFormatW(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string out = VFormatW(format, args);
    va_end(args);
    return out;
}

void DebugPrint(const char16_t* format, ...) {
    // What a debugger would show: nothing reaches standard error unless the developer asked for it.
    if (!plat::developerOutputWanted()) return;
    va_list args;
    va_start(args, format);
    std::u16string text = VFormatW(format, args);
    va_end(args);
    plat::debugOutput(WStringToString(text));
}

std::u16string FormatWithThousands(int value) {
    if (value < 0) return {};
    std::u16string digits;
    int count = 0;
    do {
        if (count > 0 && count % 3 == 0) digits.insert(digits.begin(), u',');
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
        ++count;
    } while (value != 0);
    return digits;
}

}  // namespace Plix
