#pragma once

#include "platform/files/settings_store.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The contents of a settings store and their text form. Not locked: the stores wrap it.
//
// Text form (UTF-8, lines end in LF; CR LF is accepted):
//   ;; settings file, format 2       first line of every file the program writes: see "Whole files" below
//   ; comment                        blank lines and lines starting with ';' or '#' are ignored
//   [SOFTWARE\Company\Product]       a key; everything up to the last ']' on the line is its path
//   "MusicVolume"=dword:00000055     REG_DWORD of four bytes, always eight hex digits
//   "Name"="text"                    REG_SZ holding UTF-8 text and one terminating zero
//   "Blob"=hex:01,02,ff              REG_BINARY
//   "Other"=hex(7):41,00             any type code (hex) with any bytes
//   @=...                            the key's default value (empty name)
//   ;; end                           last line of a file that begins with the format line
// Inside quotes, '\\' and '\"' stand for themselves, \n \r \t for control characters and \xHH for any
// other byte below 0x20 or 0x7F. Values that do not fit the short forms (a DWORD that is not four bytes,
// text without exactly one trailing zero or with invalid UTF-8) are written in the hex(N) form, so every
// value reads back with the same type and bytes.
//
// Whole files. A file cut short must not read as a file with other values, so every text must end with a line
// end (a cut inside a line shows), and a text whose first line is the format line must also hold the end line,
// with nothing but blank lines and comments after it (a cut between lines shows). Texts without the format
// line, such as files written by earlier versions or by hand, are taken as they are (when they end with a line
// end).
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
    // Applies writes whose key paths are as callers give them. False, with the table unchanged, when any key
    // cannot be stored; otherwise the result tells whether any stored value changed.
    enum class Applied { Refused, Unchanged, Changed };
    Applied apply(std::span<const SettingsWrite> writes);
    bool empty() const { return keys_.empty(); }
    size_t valueCount() const;

    bool operator==(const SettingsTable&) const = default;

    // Parses the text form into a fresh table. False on any malformed line or a text that is not whole
    // (*errorLine gets the line's number, counted from 1, *reason what is wrong with it); the table is then left
    // empty. Never reads beyond the text.
    bool parse(std::string_view text, int* errorLine = nullptr, std::string* reason = nullptr);
    // The text form, headed by a comment naming the program whose settings these are (control characters in
    // the name become '?').
    std::string format(std::string_view owner = {}) const;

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
