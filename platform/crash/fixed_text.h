#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace plat {

// Text built in storage of its own, for code that may not allocate (a signal handler). What does not fit is
// dropped; the text always stays terminated.
template <size_t Capacity>
class FixedText {
public:
    void clear() {
        len_ = 0;
        buf_[0] = '\0';
    }
    FixedText& add(std::string_view text) {
        for (char c : text) addChar(c);
        return *this;
    }
    FixedText& add(const char* text) { return text ? add(std::string_view(text, std::strlen(text))) : *this; }
    FixedText& addChar(char c) {
        if (len_ + 1 < Capacity) {
            buf_[len_++] = c;
            buf_[len_] = '\0';
        }
        return *this;
    }
    // Upper-case hexadecimal, at least minDigits digits (zero-padded).
    FixedText& addHex(uint64_t value, int minDigits = 1, bool upper = true) {
        const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        char tmp[16];
        int n = 0;
        do {
            tmp[n++] = digits[value & 15];
            value >>= 4;
        } while (value != 0 && n < 16);
        for (int i = n; i < minDigits && i < 16; ++i) addChar('0');
        while (n > 0) addChar(tmp[--n]);
        return *this;
    }
    FixedText& addDec(uint64_t value) {
        char tmp[20];
        int n = 0;
        do {
            tmp[n++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0 && n < 20);
        while (n > 0) addChar(tmp[--n]);
        return *this;
    }
    FixedText& crlf() { return add("\r\n"); }

    const char* c_str() const { return buf_; }
    size_t size() const { return len_; }
    std::string_view view() const { return {buf_, len_}; }

private:
    char buf_[Capacity] = {};
    size_t len_ = 0;
};

// The file-name part of a path: the text after the last slash (the whole text when there is none).
inline const char* fileNamePart(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace plat
