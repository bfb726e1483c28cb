#include "shell/save/prefs_name.h"

#include <algorithm>

std::u16string PrefsName::Get() const {
    const auto end = std::find(mUnits.begin(), mUnits.end(), u'\0');
    return std::u16string(mUnits.begin(), end);
}

void PrefsName::Set(const std::u16string& name) {
    size_t length = std::min(name.find(u'\0'), kUnits - 1);
    length = std::min(length, name.size());
    // A cut after the first half of a pair would leave half a character.
    if (length < name.size() && length > 0 && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF) --length;
    mUnits.fill(u'\0');
    std::copy_n(name.begin(), length, mUnits.begin());
}
