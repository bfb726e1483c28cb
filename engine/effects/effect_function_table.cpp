#include "engine/effects/effect_function_table.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/app/engine_log.h"
#include "engine/effects/owner_effect_functions.h"

namespace {

constexpr EffectFunctionEntry Control(std::string_view name, KCControlFunc function)
{
    return {name, EffectCallForm::kControl, function, nullptr};
}

constexpr EffectFunctionEntry Message(std::string_view name, KCMessageFunc function)
{
    return {name, EffectCallForm::kMessage, nullptr, function};
}

constexpr EffectFunctionEntry Either(std::string_view name, KCControlFunc control, KCMessageFunc message)
{
    return {name, EffectCallForm::kEither, control, message};
}

// Every name the effect file may use, sorted by name (byte order). Adding a function is one line here.
constexpr std::array kTable = {
    Control("DlgFadeIn", DlgFadeIn),
    Control("DlgFadeOut", DlgFadeOut),
    Control("DlgHide", DlgHide),
    Control("DlgReset", DlgReset),
    Control("DlgSetAlpha0", DlgSetAlpha0),
    Control("DlgSetAlpha1", DlgSetAlpha1),
    Control("DlgShow", DlgShow),
    Control("EffectItemHide", EffectItemHide),
    Control("EffectItemShow", EffectItemShow),
    Either("WidgetsLock", WidgetsLock, WidgetsLockMessage),
    Either("WidgetsUnlock", WidgetsUnlock, WidgetsUnlockMessage),
};

static_assert(std::ranges::is_sorted(kTable, {}, &EffectFunctionEntry::name), "keep the table sorted by name");
static_assert(std::ranges::adjacent_find(kTable, {}, &EffectFunctionEntry::name) == kTable.end(),
              "a name appears twice");

// A name of the other form would be called with the wrong argument: it is refused.
void LogWrongForm(std::string_view name, const char* wanted)
{
    const std::string text(name);
    LogMessage("effect function %s is not a %s function: not used", text.c_str(), wanted);
}

}  // namespace

std::span<const EffectFunctionEntry> GetEffectFunctionTable()
{
    return kTable;
}

const EffectFunctionEntry* FindEffectFunction(std::string_view name)
{
    const auto found = std::ranges::lower_bound(kTable, name, {}, &EffectFunctionEntry::name);
    return found != kTable.end() && found->name == name ? &*found : nullptr;
}

KCControlFunc FindControlFunction(std::string_view name)
{
    const EffectFunctionEntry* entry = FindEffectFunction(name);
    if (!entry)
        return nullptr;
    if (entry->form == EffectCallForm::kMessage) {
        LogWrongForm(name, "control");
        return nullptr;
    }
    return entry->control;
}

KCMessageFunc FindMessageFunction(std::string_view name)
{
    const EffectFunctionEntry* entry = FindEffectFunction(name);
    if (!entry)
        return nullptr;
    if (entry->form == EffectCallForm::kControl) {
        LogWrongForm(name, "message");
        return nullptr;
    }
    return entry->message;
}
