#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace PakTool {

// A stored name as it may be shown on a terminal. Names are bytes from the archive, so one may hold an escape
// sequence, a line feed or a NUL. A name without control characters that does not begin with a double quote is
// shown as it is; any other is shown in double quotes with C escapes (\\, \", \a \b \t \n \v \f \r, and three
// octal digits for the other control bytes), which no plain name can be mistaken for.
inline std::string PrintableName(std::string_view name) {
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    bool plain = name.empty() || name.front() != '"';
    for (char c : name) plain = plain && !isControl(c);
    if (plain) return std::string(name);

    std::string out = "\"";
    for (char c : name) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\v': out += "\\v"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (isControl(c)) {
                    char octal[5];
                    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += octal;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace PakTool
