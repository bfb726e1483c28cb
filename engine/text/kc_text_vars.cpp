/*
 * Keeps named texts in a sorted map. It expands %name% markers by walking a text unit by unit and
 * recursing into each value until the depth cap, then cuts the result at the length cap.
 */
#include "engine/text/kc_text_vars.h"

#include "framework/text/string_convert.h"

void KCTextVars::Set(const std::string& name, const std::u16string& value) { mVars[name] = value; }

void KCTextVars::SetInt(const std::string& name, int value) {
    mVars[name] = Plix::StringToWString(std::to_string(value));
}

std::u16string& KCTextVars::Get(const std::string& name) { return mVars[name]; }


std::u16string KCTextVars::Expand(std::u16string_view text, Used* used)
{
    std::u16string out;
    ExpandInto(text, 0, out, used);
    // ExpandInto checks the length only before each unit, so a value appended whole can pass
    // kMaxLength; the cut trims it back.
    if (out.size() > kMaxLength)
        out.resize(kMaxLength);
    return out;
}

void KCTextVars::ExpandInto(std::u16string_view text, int depth, std::u16string& out, Used* used)
{
    bool inMarker = false;
    std::string name;
    for (char16_t c : text) {
        if (out.size() > kMaxLength)
            return;
        if (!inMarker) {
            if (c == u'%') {
                inMarker = true;
                name.clear();
            } else {
                out += c;
            }
        } else if (c == u'%') {
            // A copy: the expansion below may enter new names into the table.
            const std::u16string value = Get(name);
            if (used)
                (*used)[name] = value;
            // With a set to "x%a%", expanding "%a%" gives "xxxxx%a%": depths 1 to 4 each add an x,
            // and depth 4 appends the value unexpanded.
            if (depth < kMaxDepth)
                ExpandInto(value, depth + 1, out, used);
            else
                out += value;
            inMarker = false;
        } else {
            name += static_cast<char>(c & 0xFF);  // names are ASCII
        }
    }
}
