#pragma once

#include "platform/settings_store.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The contents of a settings store and their text form. Not locked: the stores wrap it.
//
// Text form (UTF-8, lines end in LF; CR LF is accepted):
//   ; comment                        blank lines and lines starting with ';' or '#' are ignored
//   [SOFTWARE\Tarvik Games\Quillory] a key; everything up to the last ']' on the line is its path
//   "MusicVolume"=dword:00000055     REG_DWORD of four bytes, 1 to 8 hex digits
//   "Name"="text"                    REG_SZ holding UTF-8 text and one terminating zero
//   "Blob"=hex:01,02,ff              REG_BINARY
//   "Other"=hex(7):41,00             any type code (hex) with any bytes
//   @=...                            the key's default value (empty name)
// Inside quotes, '\\' and '\"' stand for themselves, \n \r \t for control characters and \xHH for any
// other byte below 0x20 or 0x7F. Values that do not fit the short forms (a DWORD that is not four bytes,
// text without exactly one trailing zero or with invalid UTF-8) are written in the hex(N) form, so every
// value reads back with the same type and bytes.
class SettingsTable {
public:
    // Normalises a key path: separators collapsed, empty components dropped. Empty when nothing is left.
    static std::string normalizeKey(std::string_view keyPath);
    // Whether a normalised key path can be stored (no control characters).
    static bool isStorableKey(std::string_view normalizedKey);

    // Keys must be normalised (normalizeKey) and non-empty.
    const SettingsValue* find(std::string_view key, std::string_view name) const;
    void set(std::string_view key, std::string_view name, SettingsValue value);
    bool erase(std::string_view key, std::string_view name);
    bool empty() const { return keys_.empty(); }
    size_t valueCount() const;

    bool operator==(const SettingsTable&) const = default;

    // Parses the text form into a fresh table. False on any malformed line (*errorLine gets its number,
    // counted from 1); the table is then left empty. Never reads beyond the text.
    bool parse(std::string_view text, int* errorLine = nullptr);
    std::string format() const;

private:
    struct Value {
        std::string name;  // as first written
        SettingsValue value;
        bool operator==(const Value&) const = default;
    };
    struct Key {
        std::string path;  // as first written
        std::map<std::string, Value> values;  // by folded name
        bool operator==(const Key&) const = default;
    };
    std::map<std::string, Key> keys_;  // by folded path
};

}  // namespace plat
