/*
 * Builds one command-line text from an argument list: arguments are joined by single blanks, the
 * first always quoted, the others only when empty or holding blanks, tabs or quotes.
 */
#include "platform/system/system.h"

#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

void appendArgument(std::string& out, const std::string& arg, bool alwaysQuote) {
    const bool quote = alwaysQuote || arg.empty() || arg.find_first_of(" \t\"") != std::string::npos;
    if (!quote) {
        out += arg;
        return;
    }
    out += '"';
    for (const char c : arg) {
        // Each inner quote gets a backslash: a"b becomes "a\"b".
        if (c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string joinCommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) line += ' ';
        appendArgument(line, args[i], i == 0);
    }
    return line;
}

}  // namespace plat
