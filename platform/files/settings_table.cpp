/*
 * Converts settings between an in-memory table and a line-based text format. Keys and value names
 * are looked up by their folded spelling but keep the spelling first set. parse clears the table,
 * fills it from text and leaves it empty again on any failure. format writes the table back in a
 * form parse reads to the same types and bytes. apply checks every key of a batch before setting
 * anything, and sets only values that differ from those stored.
 */
#include "platform/files/settings_table.h"

#include "platform/text/ascii.h"
#include "platform/text/utf_convert.h"

#include <algorithm>
#include <cstdio>

namespace plat {

namespace {

// The first line of every file the program writes, and the line that must then close it.
constexpr std::string_view kFormatLine = ";; settings file, format 2";
// When a file opens with kFormatLine, this line must also appear, so that parse can tell a file
// cut short from a whole one.
constexpr std::string_view kEndLine = ";; end";

// Lookup key for keys_ and values: each byte passes through asciiLower, so spellings that differ
// only in that mapping share one entry.
std::string fold(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = asciiLower(c);
    return out;
}

// Returns -1 for any non-hex byte; callers test for a negative result.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void skipBlanks(std::string_view s, size_t* i) {
    while (*i < s.size() && isBlank(s[*i])) ++*i;
}

// Takes i by value so the caller's position is untouched; also true when i is already at the end.
bool onlyBlanksFrom(std::string_view s, size_t i) {
    skipBlanks(s, &i);
    return i == s.size();
}

// Reads minDigits..maxDigits hex digits at s[*i] into *value.
bool parseHex(std::string_view s, size_t* i, int minDigits, int maxDigits, uint32_t* value) {
    // Stops at the first non-hex byte; fails as soon as a run is longer than maxDigits. Even with
    // minDigits 0, at least one digit is needed.
    uint32_t v = 0;
    int digits = 0;
    while (*i < s.size() && hexDigit(s[*i]) >= 0) {
        if (++digits > maxDigits) return false;
        v = (v << 4) | uint32_t(hexDigit(s[*i]));
        ++*i;
    }
    *value = v;
    return digits >= minDigits && digits > 0;
}

std::string_view trimTrailingBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A quoted string starting at s[*i] == '"'; *i ends after the closing quote.
bool parseQuoted(std::string_view s, size_t* i, std::string* out) {
    // On failure *i and *out are left partway through the string.
    if (*i >= s.size() || s[*i] != '"') return false;
    ++*i;
    out->clear();
    while (*i < s.size()) {
        const char c = s[(*i)++];
        if (c == '"') return true;
        if (c != '\\') {
            // Control characters must be escaped; a raw one means the line was damaged.
            if (uint8_t(c) < 0x20 && c != '\t') return false;
            *out += c;
            continue;
        }
        if (*i >= s.size()) return false;
        const char e = s[(*i)++];
        switch (e) {
        case '\\': *out += '\\'; break;
        case '"': *out += '"'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        // Exactly two hex digits follow: "\x7f" gives byte 0x7F, while "\x7" before the closing
        // quote fails.
        case 'x': {
            if (s.size() - *i < 2) return false;
            const int hi = hexDigit(s[*i]);
            const int lo = hexDigit(s[*i + 1]);
            if (hi < 0 || lo < 0) return false;
            *out += char(hi * 16 + lo);
            *i += 2;
            break;
        }
        default: return false;
        }
    }
    return false;  // no closing quote
}

void appendQuoted(std::string& out, std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    // Bytes above 0x7F go out as they are when they form UTF-8 text, so that names stay readable.
    const bool rawHigh = isValidUtf8(s);
    out += '"';
    for (const char c : s) {
        const auto b = uint8_t(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F || (b >= 0x80 && !rawHigh)) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Lowercase pairs, comma-separated, with no trailing comma: {0x01, 0xAB} gives "01,ab". No bytes
// give an empty list.
void appendHexBytes(std::string& out, const std::vector<uint8_t>& bytes) {
    static const char kHex[] = "0123456789abcdef";
    for (size_t k = 0; k < bytes.size(); ++k) {
        if (k) out += ',';
        out += kHex[bytes[k] >> 4];
        out += kHex[bytes[k] & 15];
    }
}

// Parses the part after '=' of a value line.
bool parseValue(std::string_view s, SettingsValue* value) {
    size_t i = 0;
    skipBlanks(s, &i);
    const std::string_view rest = s.substr(i);
    // rest serves only for the prefix tests; i keeps counting in s, so i += 6 lands just past
    // "dword:".
    if (rest.starts_with("dword:")) {
        i += 6;
        uint32_t v;
        // All eight digits, as the program writes them: fewer would be a line cut short.
        if (!parseHex(s, &i, 8, 8, &v) || !onlyBlanksFrom(s, i)) return false;
        value->type = reg::REG_DWORD;
        // Stored low byte first: "dword:0000002a" gives bytes 2a 00 00 00, the order appendValue
        // puts back together.
        value->bytes = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        return true;
    }
    if (rest.starts_with("\"")) {
        std::string text;
        if (!parseQuoted(s, &i, &text) || !onlyBlanksFrom(s, i)) return false;
        value->type = reg::REG_SZ;
        value->bytes.assign(text.begin(), text.end());
        // The terminating zero that appendValue left out is put back.
        value->bytes.push_back(0);
        return true;
    }
    if (!rest.starts_with("hex")) return false;
    i += 3;
    uint32_t type = reg::REG_BINARY;
    // "hex(7):" gives type 7; a plain "hex:" gives REG_BINARY.
    if (i < s.size() && s[i] == '(') {
        ++i;
        if (!parseHex(s, &i, 1, 8, &type) || i >= s.size() || s[i] != ')') return false;
        ++i;
    }
    if (i >= s.size() || s[i] != ':') return false;
    ++i;
    std::vector<uint8_t> bytes;
    skipBlanks(s, &i);
    // Only blanks after the colon mean zero bytes. Otherwise there are two-digit pairs with commas
    // between them and blanks allowed around them; a trailing comma fails, because fewer than two
    // bytes then remain.
    if (i < s.size()) {
        for (;;) {
            skipBlanks(s, &i);
            if (s.size() - i < 2) return false;
            const int hi = hexDigit(s[i]);
            const int lo = hexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return false;
            bytes.push_back(uint8_t(hi * 16 + lo));
            i += 2;
            skipBlanks(s, &i);
            if (i == s.size()) break;
            if (s[i] != ',') return false;
            ++i;
        }
    }
    value->type = type;
    value->bytes = std::move(bytes);
    return true;
}

void appendValue(std::string& out, const SettingsValue& v) {
    const auto& b = v.bytes;
    // Only a four-byte DWORD uses the dword form. Other types, and strings that lack the final
    // zero, hold an inner zero or are not UTF-8, go out as hex with their type, so parseValue
    // restores exactly the same type and bytes.
    if (v.type == reg::REG_DWORD && b.size() == 4) {
        char buf[16];
        const uint32_t x = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        std::snprintf(buf, sizeof buf, "dword:%08x", x);
        out += buf;
        return;
    }
    if (v.type == reg::REG_SZ && !b.empty() && b.back() == 0) {
        const std::string_view text(reinterpret_cast<const char*>(b.data()), b.size() - 1);
        if (text.find('\0') == std::string_view::npos && isValidUtf8(text)) {
            appendQuoted(out, text);
            return;
        }
    }
    if (v.type == reg::REG_BINARY) {
        out += "hex:";
    } else {
        char buf[24];
        std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
        out += buf;
    }
    appendHexBytes(out, b);
}

}  // namespace

// Empty segments are dropped: "\A\\B\" gives "A\B", and a path made only of backslashes gives "".
// The <= lets the segment after the last backslash be read.
std::string SettingsTable::normalizeKey(std::string_view keyPath) {
    std::string out;
    size_t start = 0;
    while (start <= keyPath.size()) {
        size_t end = keyPath.find('\\', start);
        if (end == std::string_view::npos) end = keyPath.size();
        if (end > start) {
            if (!out.empty()) out += '\\';
            out.append(keyPath.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

// format writes key paths unescaped between brackets, so a control byte such as a newline would
// break the file's lines.
bool SettingsTable::isStorableKey(std::string_view normalizedKey) {
    if (normalizedKey.empty()) return false;
    for (const char c : normalizedKey) {
        if (uint8_t(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

const SettingsValue* SettingsTable::find(std::string_view key, std::string_view name) const {
    const auto k = keys_.find(fold(key));
    if (k == keys_.end()) return nullptr;
    const auto v = k->second.values.find(fold(name));
    return v == k->second.values.end() ? nullptr : &v->second.value;
}

void SettingsTable::set(std::string_view key, std::string_view name, SettingsValue value) {
    // try_emplace keeps the spelling first given; a later set in another letter case replaces only
    // the value.
    auto [k, newKey] = keys_.try_emplace(fold(key));
    if (newKey) k->second.path = std::string(key);
    auto [v, newValue] = k->second.values.try_emplace(fold(name));
    if (newValue) v->second.name = std::string(name);
    v->second.value = std::move(value);
}

bool SettingsTable::erase(std::string_view key, std::string_view name) {
    const auto k = keys_.find(fold(key));
    if (k == keys_.end()) return false;
    if (k->second.values.erase(fold(name)) == 0) return false;
    // Keys have no life of their own here: one without values is not kept.
    if (k->second.values.empty()) keys_.erase(k);
    return true;
}

// Every key is checked before any value is set, so Refused leaves the table untouched. Values are
// compared by type and bytes; within one batch a later write to the same value wins.
SettingsTable::Applied SettingsTable::apply(std::span<const SettingsWrite> writes) {
    std::vector<std::string> keys;
    keys.reserve(writes.size());
    for (const SettingsWrite& w : writes) {
        keys.push_back(normalizeKey(w.keyPath));
        if (!isStorableKey(keys.back())) return Applied::Refused;
    }
    bool changed = false;
    for (size_t k = 0; k < writes.size(); ++k) {
        const SettingsValue* old = find(keys[k], writes[k].name);
        if (old && *old == writes[k].value) continue;
        set(keys[k], writes[k].name, writes[k].value);
        changed = true;
    }
    return changed ? Applied::Changed : Applied::Unchanged;
}

size_t SettingsTable::valueCount() const {
    size_t n = 0;
    for (const auto& [folded, key] : keys_) n += key.values.size();
    return n;
}

bool SettingsTable::parse(std::string_view text, int* errorLine, std::string* reason) {
    keys_.clear();
    // A leading UTF-8 byte order mark is skipped.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    auto failAt = [&](int line, const char* why) {
        keys_.clear();
        if (errorLine) *errorLine = line;
        if (reason) *reason = why;
        return false;
    };
    if (text.empty() || text.back() != '\n') {
        const int lastLine = 1 + int(std::count(text.begin(), text.end(), '\n'));
        return failAt(lastLine, "does not end with a line end");
    }

    std::string currentKey;
    int lineNumber = 0;
    bool needsEnd = false;  // the text began with the format line
    bool ended = false;     // the end line has been seen
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);  // there is one: the text ends with a line end
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Lines ending in CR LF are accepted.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (lineNumber == 1 && trimTrailingBlanks(line) == kFormatLine) {
            needsEnd = true;
            continue;
        }
        if (needsEnd && trimTrailingBlanks(line) == kEndLine) {
            ended = true;
            continue;
        }
        size_t i = 0;
        skipBlanks(line, &i);
        // Blank lines and comments are allowed even after the end line; anything else after it
        // fails.
        if (i == line.size() || line[i] == ';' || line[i] == '#') continue;
        if (ended) return failAt(lineNumber, "comes after the end line");

        if (line[i] == '[') {
            // rfind lets a key path contain ']'; only blanks may follow the last bracket.
            const size_t close = line.rfind(']');
            if (close == std::string_view::npos || close < i || !onlyBlanksFrom(line, close + 1)) {
                return failAt(lineNumber, "is not a key or a value");
            }
            currentKey = normalizeKey(line.substr(i + 1, close - i - 1));
            if (!isStorableKey(currentKey)) return failAt(lineNumber, "names no key that can be stored");
            continue;
        }
        std::string name;
        // '@' stands for the empty value name, as format writes it.
        if (line[i] == '@') {
            ++i;
        } else if (!parseQuoted(line, &i, &name)) {
            return failAt(lineNumber, "is not a key or a value");
        }
        skipBlanks(line, &i);
        if (i == line.size() || line[i] != '=') return failAt(lineNumber, "is not a key or a value");
        if (currentKey.empty()) return failAt(lineNumber, "holds a value before any key");
        SettingsValue value;
        if (!parseValue(line.substr(i + 1), &value)) return failAt(lineNumber, "holds a value that cannot be read");
        set(currentKey, name, std::move(value));
    }
    // Reports the line just past the last one, where the end line was expected.
    if (needsEnd && !ended) return failAt(lineNumber + 1, "is missing: the file ends before its end line");
    return true;
}

std::string SettingsTable::format(std::string_view owner) const {
    std::string out(kFormatLine);
    out += "\n; Settings";
    if (!owner.empty()) {
        out += " of ";
        // One comment line, whatever the name holds.
        for (const char c : owner) out += uint8_t(c) < 0x20 || c == 0x7F ? '?' : c;
    }
    out += ". The program rewrites this file whenever a setting changes.\n";
    // Keys and values are written in the order keys_ and values iterate, using the spelling each
    // kept.
    for (const auto& [foldedKey, key] : keys_) {
        out += "\n[";
        out += key.path;
        out += "]\n";
        for (const auto& [foldedName, v] : key.values) {
            if (v.name.empty()) {
                out += '@';
            } else {
                appendQuoted(out, v.name);
            }
            out += '=';
            appendValue(out, v.value);
            out += '\n';
        }
    }
    out += '\n';
    out += kEndLine;
    out += '\n';
    return out;
}

}  // namespace plat
