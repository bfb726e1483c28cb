#include "framework/pak/pak_path.h"

#include "framework/pak/pak_format.h"
#include "platform/text/ascii.h"
#include "platform/files/paths.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool SameChar(char a, char b) {
    if (IsSeparator(a) && IsSeparator(b)) return true;
    return plat::asciiUpper(a) == plat::asciiUpper(b);
}

// Drops "currentDir" plus one separator from the front of the path when it is there, in any letter case.
std::string_view StripCurrentDir(std::string_view path, std::string_view currentDir) {
    while (!currentDir.empty() && IsSeparator(currentDir.back())) currentDir.remove_suffix(1);
    if (currentDir.empty() || path.size() <= currentDir.size()) return path;
    for (size_t i = 0; i < currentDir.size(); ++i) {
        if (!SameChar(path[i], currentDir[i])) return path;
    }
    if (!IsSeparator(path[currentDir.size()])) return path;
    return path.substr(currentDir.size() + 1);
}

bool HasDriveLetter(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace

std::string NormalizePakPath(std::string_view path, std::string_view currentDir) {
    // A C string ends at its first NUL, and so does a path.
    if (const size_t nul = path.find('\0'); nul != std::string_view::npos) path = path.substr(0, nul);
    if (HasDriveLetter(path) || (!path.empty() && path[0] == '/')) path = StripCurrentDir(path, currentDir);

    std::string out;
    out.reserve(path.size());
    bool afterSeparator = false;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (IsSeparator(c)) {
            if (!afterSeparator) out += '\\';
            afterSeparator = true;
        } else if (c == '.' && afterSeparator && i + 1 < path.size() && path[i + 1] == '.') {
            // "..": back over the separator just written and the component before it.
            if (!out.empty() && out.back() == '\\') out.pop_back();
            const size_t previous = out.rfind('\\');
            out.resize(previous == std::string::npos ? 0 : previous + 1);
            ++i;
        } else {
            out += plat::asciiUpper(c);
            afterSeparator = false;
        }
    }
    return out;
}

std::string NormalizePakPath(std::string_view path) {
    if (HasDriveLetter(path) || (!path.empty() && path[0] == '/')) return NormalizePakPath(path, plat::currentDir());
    return NormalizePakPath(path, std::string_view());
}
