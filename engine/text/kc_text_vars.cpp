#include "engine/text/kc_text_vars.h"

#include "framework/text/string_convert.h"

void KCTextVars::Set(const std::string& name, const std::u16string& value) { mVars[name] = value; }

void KCTextVars::SetInt(const std::string& name, int value) {
    mVars[name] = Plix::StringToWString(std::to_string(value));
}

std::u16string& KCTextVars::Get(const std::string& name) { return mVars[name]; }

