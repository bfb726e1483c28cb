/*
 * Maps the function names of the effect file to the engine's control and message functions. The
 * constexpr helpers fill one compile-time array, and static_asserts check its order and
 * uniqueness. Lookups binary-search that array, and the form-specific finders refuse an entry of
 * the other form with a log line rather than hand back a pointer of the wrong type.
 */
#include "engine/effects/effect_function_table.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/app/engine_log.h"
#include "engine/effects/owner_effect_functions.h"
#include "engine/effects/part_effect_functions.h"
#include "engine/effects/particle_effect_functions.h"
#include "engine/effects/widget_effect_functions.h"

namespace {

// A control-form entry carries no message pointer, so only FindControlFunction can return anything
// for it.
constexpr EffectFunctionEntry Control(std::string_view name, KCControlFunc function)
{
    return {name, EffectCallForm::kControl, function, nullptr};
}

// The mirror of Control: the control pointer stays null.
constexpr EffectFunctionEntry Message(std::string_view name, KCMessageFunc function)
{
    return {name, EffectCallForm::kMessage, nullptr, function};
}

// Both pointers are set, and each finder returns the one of its own form.
constexpr EffectFunctionEntry Either(std::string_view name, KCControlFunc control, KCMessageFunc message)
{
    return {name, EffectCallForm::kEither, control, message};
}

// Every name the effect file may use, sorted by name (byte order). Adding a function is one line here.
constexpr std::array kTable = {
    Control("DlgBigScaleDownAccel", DlgBigScaleDownAccel),
    Control("DlgFadeIn", DlgFadeIn),
    Control("DlgFadeOut", DlgFadeOut),
    Control("DlgHide", DlgHide),
    Control("DlgReset", DlgReset),
    Control("DlgScaleUpEaseOut", DlgScaleUpEaseOut),
    Control("DlgScaleUpRecoil", DlgScaleUpRecoil),
    Control("DlgSetAlpha0", DlgSetAlpha0),
    Control("DlgSetAlpha1", DlgSetAlpha1),
    Control("DlgSetCenterScalePoint", DlgSetCenterScalePoint),
    Control("DlgSetRandomRotation", DlgSetRandomRotation),
    Control("DlgSetRandomScale", DlgSetRandomScale),
    Control("DlgShiftDown", DlgShiftDown),
    Control("DlgShiftDownAccel", DlgShiftDownAccel),
    Control("DlgShiftToRight", DlgShiftToRight),
    Control("DlgShow", DlgShow),
    Control("DlgSlideDown20", DlgSlideDown20),
    Control("DlgSlideDownAccel", DlgSlideDownAccel),
    Control("DlgSlideDownAccel485", DlgSlideDownAccel485),
    Control("DlgSlideFromBottomAccel", DlgSlideFromBottomAccel),
    Control("DlgSlideFromBottomAccel485", DlgSlideFromBottomAccel485),
    Control("DlgSlideFromLeftAccel", DlgSlideFromLeftAccel),
    Control("DlgSlideFromLeftAccel400", DlgSlideFromLeftAccel400),
    Control("DlgSlideFromLeftAccel400M", DlgSlideFromLeftAccel400M),
    Control("DlgSlideFromRightAccel", DlgSlideFromRightAccel),
    Control("DlgSlideFromRightAccelGirl", DlgSlideFromRightAccelGirl),
    Control("DlgSlideLeftAccel", DlgSlideLeftAccel),
    Control("DlgSlideLeftAccel400", DlgSlideLeftAccel400),
    Control("DlgSlideLeftAccel400M", DlgSlideLeftAccel400M),
    Control("DlgSlideRightAccel", DlgSlideRightAccel),
    Control("DlgSlideRightAccelGirl", DlgSlideRightAccelGirl),
    Control("DlgSlideUp20", DlgSlideUp20),
    Control("DlgSmallScaleDownAccel", DlgSmallScaleDownAccel),
    Control("DlgSmallScaleUpAccel", DlgSmallScaleUpAccel),
    Control("DlgStampSplash", DlgStampSplash),
    Control("DlgTypeIn", DlgTypeIn),
    Control("DlgUpgradeBtnBlink", DlgUpgradeBtnBlink),
    Control("EffectBlinkHP", EffectBlinkHP),
    Control("EffectBlinkHPOff", EffectBlinkHPOff),
    Control("EffectFadeIn", EffectFadeIn),
    Control("EffectFadeOne", EffectFadeOne),
    Control("EffectFadeOut", EffectFadeOut),
    Control("EffectFadeZero", EffectFadeZero),
    Control("EffectItemHide", EffectItemHide),
    Control("EffectItemShow", EffectItemShow),
    Control("EffectJumpUp", EffectJumpUp),
    Control("EffectScaleDown", EffectScaleDown),
    Control("EffectScaleDownToOne", EffectScaleDownToOne),
    Control("EffectScalePulse", EffectScalePulse),
    Control("EffectScaleUpRecoil", EffectScaleUpRecoil),
    Control("EffectScaleZero", EffectScaleZero),
    Control("EffectSetCashBonusColor", EffectSetCashBonusColor),
    Control("EffectSetCashPenaltyColor", EffectSetCashPenaltyColor),
    Control("EffectSetCashPenaltyOffset", EffectSetCashPenaltyOffset),
    Control("EffectSetChainColor", EffectSetChainColor),
    Control("EffectSetCheckmarkScalepoint", EffectSetCheckmarkScalepoint),
    Control("EffectShake", EffectShake),
    Control("EffectSlideFromBottomDecel", EffectSlideFromBottomDecel),
    Control("EffectSlideUpAccel", EffectSlideUpAccel),
    Control("EffectSlideUpUI", EffectSlideUpUI),
    Control("EffectUIScaleUp", EffectUIScaleUp),
    Control("FuncOnGoalExpertPSEffect", FuncOnGoalExpertPSEffect),
    Message("FuncOnWorkerWorkingPSEffect", FuncOnWorkerWorkingPSEffect),
    Message("RenderPSFunc", RenderPSFunc),
    Control("Rotate360", Rotate360),
    Control("SparklingStar", SparklingStar),
    Message("StopPSFunc", StopPSFunc),
    Control("UpgradeEffectBlink", UpgradeEffectBlink),
    Either("WidgetsLock", WidgetsLock, WidgetsLockMessage),
    Either("WidgetsUnlock", WidgetsUnlock, WidgetsUnlockMessage),
    Control("WindowFadeOut", WindowFadeOut),
    Control("WindowReset", WindowReset),
};

// The lower_bound in FindEffectFunction depends on this order. It compares string_views byte by
// byte, so digits sort before capitals and capitals before lower case: "DlgSlideDown20" precedes
// "DlgSlideDownAccel" because '2' is below 'A'.
static_assert(std::ranges::is_sorted(kTable, {}, &EffectFunctionEntry::name), "keep the table sorted by name");
// Once the order holds, equal names would sit side by side, so checking neighbours is enough; a
// second copy could never be reached by lookup.
static_assert(std::ranges::adjacent_find(kTable, {}, &EffectFunctionEntry::name) == kTable.end(),
              "a name appears twice");

// A name of the other form would be called with the wrong argument: it is refused.
void LogWrongForm(std::string_view name, const char* wanted)
{
    // A string_view has no guaranteed terminator, so the name is copied into a string before being
    // passed to %s.
    const std::string text(name);
    LogMessage("effect function %s is not a %s function: not used", text.c_str(), wanted);
}

}  // namespace

std::span<const EffectFunctionEntry> GetEffectFunctionTable()
{
    // The span views the static array and stays valid for the whole run.
    return kTable;
}

const EffectFunctionEntry* FindEffectFunction(std::string_view name)
{
    // lower_bound gives the first entry not below the name, and the equality test then rejects a
    // mere neighbour: "DlgFade" lands on "DlgFadeIn" and yields null. A match is a pointer into
    // the static table.
    const auto found = std::ranges::lower_bound(kTable, name, {}, &EffectFunctionEntry::name);
    return found != kTable.end() && found->name == name ? &*found : nullptr;
}

KCControlFunc FindControlFunction(std::string_view name)
{
    const EffectFunctionEntry* entry = FindEffectFunction(name);
    if (!entry)
        return nullptr;
    // kEither passes this test and returns the control pointer that Either set.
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
    // kEither passes here too and returns its message pointer.
    if (entry->form == EffectCallForm::kControl) {
        LogWrongForm(name, "message");
        return nullptr;
    }
    return entry->message;
}
