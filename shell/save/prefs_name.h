#pragma once

#include <array>
#include <cstddef>
#include <string>

// A name in its fixed field of the save file: 128 UTF-16 units, ended by a NUL inside the field. The units after
// the NUL are kept as they were read, so that a file read and written again keeps its bytes.
class PrefsName {
public:
    static constexpr size_t kUnits = 128;

    // The units up to the first NUL.
    std::u16string Get() const;
    // The name, cut to 127 units (never between the two halves of a surrogate pair); the rest of the field is
    // cleared.
    void Set(const std::u16string& name);
    // The last unit becomes a NUL: a name read from a file always ends inside its field.
    void Terminate() { mUnits[kUnits - 1] = u'\0'; }
    bool Equals(const std::u16string& name) const { return Get() == name; }
    bool Empty() const { return mUnits[0] == u'\0'; }

    std::array<char16_t, kUnits>& Units() { return mUnits; }
    const std::array<char16_t, kUnits>& Units() const { return mUnits; }

    bool operator==(const PrefsName&) const = default;

private:
    std::array<char16_t, kUnits> mUnits{};
};
