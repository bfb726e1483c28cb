#pragma once

#include <map>
#include <string>
#include <string_view>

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

    // The names and values a text's expansion read.
    using Used = std::map<std::string, std::u16string>;
    // The text with each %name% marker replaced by the variable's value, whose own markers are expanded in
    // turn (a day's briefing that names the goal) down to kMaxDepth values deep; deeper, a value stands as it
    // is, so a value that names itself ends there. A marker still open at the end is dropped; a name takes the
    // low byte of each unit. used: every name read and its value. The expansion stops growing at kMaxLength.
    std::u16string Expand(std::u16string_view text, Used* used = nullptr);

    static constexpr int kMaxDepth = 4;
    static constexpr std::size_t kMaxLength = 1 << 16;

private:
    void ExpandInto(std::u16string_view text, int depth, std::u16string& out, Used* used);

    std::map<std::string, std::u16string> mVars;
};
