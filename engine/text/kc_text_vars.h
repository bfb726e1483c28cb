#pragma once

#include <map>
#include <string>

// Named values (money, café, day, profile name…) that text widgets insert into localised texts through %name%
// markers. Main thread only. Values are replaced in place; nothing is ever removed.
class KCTextVars {
public:
    virtual ~KCTextVars() = default;

    void Set(const std::string& name, const std::u16string& value);
    // The plain decimal text of the value: a minus sign for negatives, no grouping.
    void SetInt(const std::string& name, int value);
    // Reading a name that was never set enters it with an empty value. The reference stays valid for the
    // table's life (entries are never removed).
    std::u16string& Get(const std::string& name);

private:
    std::map<std::string, std::u16string> mVars;
};
