/*
 * Checks everything the shell hands to the system: openUrl passes only http, https and mailto
 * addresses and refuses mail links that attach files, and openFile reads only .url files, pulling
 * the address from their [InternetShortcut] section and sending it back through openUrl. Each
 * refusal is logged as one line with control bytes replaced; only addresses passing every check
 * reach launchUrl.
 */
#include "platform/system/shell.h"

#include "platform/text/ascii.h"
#include "platform/system/debug_output.h"
#include "platform/files/file_io.h"
#include "platform/files/paths.h"
#include "platform/text/utf_convert.h"

namespace plat {

namespace {

constexpr size_t kMaxUrlBytes = 8192;
// Shortcut files are a few hundred bytes; anything huge is not one.
constexpr size_t kMaxShortcutBytes = 64 * 1024;

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsIgnoreAsciiCase(s.substr(0, prefix.size()), prefix);
}

// Strips spaces and tabs at both ends and a carriage return at the end, so CR LF lines read like
// LF ones.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Pairs bytes into UTF-16 units in the given order, dropping an odd last byte: 0x41 0x00 read
// little-endian gives u'A'.
std::u16string utf16From(std::string_view bytes, bool bigEndian) {
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = uint8_t(bytes[i]);
        const auto b = uint8_t(bytes[i + 1]);
        out += bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    }
    return out;
}

// Lower-cased extension of the last component, dot included, with either slash separating:
// "Dir\Link.URL" gives ".url", while "a.b/c" gives empty.
std::string extensionOf(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(base.substr(dot));
    for (char& c : ext) c = asciiLower(c);
    return ext;
}

void logRefusal(std::string_view what, std::string_view why) {
    // What is refused may come from a file: keep it to one printable line of the log.
    std::string shown(what.substr(0, 200));
    for (char& c : shown) {
        if (uint8_t(c) < 0x20 || c == 0x7F) c = '?';
    }
    debugOutput("shell: not opening \"" + shown + "\": " + std::string(why) + "\n");
}

int shellHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = asciiLower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// One round of %XX decoding; false when there was nothing to decode.
bool shellPercentDecode(std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool decoded = false;
    for (size_t i = 0; i < text.size(); ++i) {
        // A % decodes only with two hex digits after it: "%3F" gives '?', while "%zz" or a
        // trailing "%4" stays as it is.
        if (text[i] == '%' && i + 2 < text.size() && shellHexDigit(text[i + 1]) >= 0 &&
            shellHexDigit(text[i + 2]) >= 0) {
            out += char(shellHexDigit(text[i + 1]) * 16 + shellHexDigit(text[i + 2]));
            i += 2;
            decoded = true;
        } else {
            out += text[i];
        }
    }
    text = std::move(out);
    return decoded;
}

// Whether a mailto: address asks the mail program to attach a file: a field named "attach" or "attachment"
// in its query, in any case. Mail programs differ in how far they decode a link, so it is decoded to the end
// first (an encoded "?" or name counts), and the query's fields are split at "&", ";" and "?" alike.
bool mailtoAttachesFiles(std::string_view url) {
    std::string text(url);
    // Decodes until nothing changes, so "%253F" ends as "?"; a ninth successful round counts as an
    // attachment request.
    for (int round = 0; shellPercentDecode(text); ++round) {
        // Encoded again and again past any use: nothing honest looks like that.
        if (round == 8) return true;
    }
    const size_t query = text.find('?');
    if (query == std::string::npos) return false;
    size_t from = query + 1;
    while (from <= text.size()) {
        size_t end = text.find_first_of("&;?", from);
        if (end == std::string::npos) end = text.size();
        // A field's name is the part before '=', blank-trimmed: in "?cc=x& Attach =f" the second
        // field matches.
        std::string_view name = std::string_view(text).substr(from, end - from);
        name = name.substr(0, name.find('='));
        while (!name.empty() && uint8_t(name.front()) <= 0x20) name.remove_prefix(1);
        while (!name.empty() && uint8_t(name.back()) <= 0x20) name.remove_suffix(1);
        if (equalsIgnoreAsciiCase(name, "attach") || equalsIgnoreAsciiCase(name, "attachment")) return true;
        from = end + 1;
    }
    return false;
}

bool isMailto(std::string_view url) { return startsWithNoCase(url, "mailto:"); }

}  // namespace

bool isOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlBytes) return false;
    for (const char c : url) {
        if (uint8_t(c) <= 0x20 || c == 0x7F) return false;
    }
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (startsWithNoCase(url, scheme)) {
            const std::string_view rest = url.substr(scheme.size());
            const size_t hostEnd = rest.find_first_of("/?#");
            return hostEnd != 0 && !rest.empty();
        }
    }
    // size() > 7 requires something after the seven bytes of "mailto:".
    return isMailto(url) && url.size() > 7 && !mailtoAttachesFiles(url);
}

std::optional<std::string> parseInternetShortcut(std::string_view fileBytes) {
    std::string text;
    // A byte order mark selects little- or big-endian UTF-16, converted to UTF-8; otherwise a
    // UTF-8 mark is stripped.
    if (fileBytes.starts_with("\xFF\xFE")) {
        text = utf16ToUtf8(utf16From(fileBytes.substr(2), false));
    } else if (fileBytes.starts_with("\xFE\xFF")) {
        text = utf16ToUtf8(utf16From(fileBytes.substr(2), true));
    } else {
        if (fileBytes.starts_with("\xEF\xBB\xBF")) fileBytes.remove_prefix(3);
        text = std::string(fileBytes);
    }

    bool inSection = false;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = trim(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // A header switches inSection on only for [InternetShortcut], in any case, so URL= lines
        // in other sections are ignored.
        if (line.starts_with('[')) {
            inSection = equalsIgnoreAsciiCase(line, "[InternetShortcut]");
            continue;
        }
        if (!inSection) continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || !equalsIgnoreAsciiCase(trim(line.substr(0, eq)), "URL")) continue;
        const std::string_view url = trim(line.substr(eq + 1));
        // The first URL= entry in the section decides: an empty one gives none rather than
        // searching further.
        if (url.empty()) return std::nullopt;
        return std::string(url);
    }
    return std::nullopt;
}

bool Shell::openUrl(std::string_view url) {
    // Mail links that attach files get their own refusal message; the size guard keeps an overlong
    // link from being decoded, leaving isOpenableUrl to refuse it.
    if (isMailto(url) && url.size() <= kMaxUrlBytes && mailtoAttachesFiles(url)) {
        logRefusal(url, "a mail link may not attach files");
        return false;
    }
    if (!isOpenableUrl(url)) {
        logRefusal(url, "only web and mail addresses are opened");
        return false;
    }
    return launchUrl(std::string(url));
}

bool Shell::openFile(std::string_view path) {
    const std::string ext = extensionOf(path);
    // Only the extension decides, compared lower-cased: "LINK.URL" is read, while "setup.EXE" is
    // refused as a program.
    if (ext != ".url") {
        // Programs and other files are never started from the game.
        logRefusal(path, ext == ".exe" ? "programs are not started" : "only internet shortcuts are opened");
        return false;
    }
    const std::string file = resolvePath(path);
    std::string bytes;
    std::string error;
    if (!readWholeFile(file, &bytes, &error)) {
        logRefusal(path, error);
        return false;
    }
    if (bytes.size() > kMaxShortcutBytes) {
        logRefusal(path, "too large for an internet shortcut");
        return false;
    }
    const auto url = parseInternetShortcut(bytes);
    if (!url) {
        logRefusal(path, "no URL= entry in its [InternetShortcut] section");
        return false;
    }
    // The parsed address passes through the same checks as one given directly.
    return openUrl(*url);
}

}  // namespace plat
