/*
 * Drives the owner of an effect, the KCIEffect its GetOwner returns: each callback reads the
 * progress t from its CallBackArgs and sets the owner's visibility, alpha, scale or offsets, or
 * for text the number of characters shown. The owner callbacks reach it through Owner, so null
 * args, a null effect or no owner make them no-ops, and every function returns 1 either way.
 * Scales come from the two Parabola constants sampled at t or from short polynomials in t. The
 * lock functions skip the owner and toggle the widget lock held by gKCEngine.
 */
#include "engine/effects/owner_effect_functions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/cosmetic_random.h"
#include "engine/app/engine_utils.h"
#include "engine/app/kc_engine.h"
#include "engine/effects/effect_function_args.h"
#include "engine/effects/kc_effect.h"
#include "engine/effects/kc_i_effect.h"
#include "engine/ui/kc_candy_widget.h"
#include "engine/ui/kc_text.h"

namespace {

// Null args, or args without an effect, yield null instead of a dereference.
KCIEffect* Owner(const CallBackArgs* args)
{
    return args && args->effect ? args->effect->GetOwner() : nullptr;
}

void ScaleOwner(CallBackArgs* args, float scale)
{
    if (KCIEffect* owner = Owner(args))
        owner->SetScale(scale);
}

constexpr effectfn::Parabola kRecoil(0.0, 0.0, 0.85, 1.05, 1.0, 1.0);
constexpr effectfn::Parabola kEaseOut(0.0, 1.0, 0.5, 1.8, 1.0, 2.0);

}  // namespace

int DlgShow(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args))
        owner->SetVisible(true);
    return 1;
}

int DlgHide(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args))
        owner->SetVisible(false);
    return 1;
}

int EffectItemShow(CallBackArgs* args)
{
    return DlgShow(args);
}

int EffectItemHide(CallBackArgs* args)
{
    return DlgHide(args);
}

int DlgFadeIn(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args))
        owner->SetAlpha(args->t);
    return 1;
}

int DlgFadeOut(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args))
        owner->SetAlpha(1.0f - args->t);
    return 1;
}

int DlgSetAlpha0(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args))
        owner->SetAlpha(0.0f);
    return 1;
}

int DlgSetAlpha1(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args))
        owner->SetAlpha(1.0f);
    return 1;
}

// Returns the owner to its neutral state, undoing what the fade, scale and offset callbacks leave
// behind.
int DlgReset(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args)) {
        owner->SetAlpha(1.0f);
        owner->SetScale(1.0f);
        owner->SetOffsetX(0);
        owner->SetOffsetY(0);
    }
    return 1;
}

int DlgScaleUpRecoil(CallBackArgs* args)
{
    // args is tested here because kRecoil(args->t) is evaluated before ScaleOwner can test it.
    if (args)
        ScaleOwner(args, kRecoil(args->t));
    return 1;
}

int DlgScaleUpEaseOut(CallBackArgs* args)
{
    if (args)
        ScaleOwner(args, kEaseOut(args->t));
    return 1;
}

int DlgSmallScaleUpAccel(CallBackArgs* args)
{
    // 1.1 - 0.1t²: t = 0 gives 1.1, t = 0.5 gives 1.075, t = 1 gives 1.0.
    if (args)
        ScaleOwner(args, 1.1f - 0.1f * (args->t * args->t));
    return 1;
}

int DlgSmallScaleDownAccel(CallBackArgs* args)
{
    if (args)
        ScaleOwner(args, 1.0f - 0.1f * (args->t * args->t));
    return 1;
}

int DlgBigScaleDownAccel(CallBackArgs* args)
{
    // 1 + 3(1 - t²): t = 0 gives 4, t = 0.5 gives 3.25, t = 1 gives 1.
    if (args)
        ScaleOwner(args, 1.0f + 3.0f * (1.0f - args->t * args->t));
    return 1;
}

int DlgStampSplash(CallBackArgs* args)
{
    KCIEffect* owner = Owner(args);
    if (!owner)
        return 1;
    // Falls from four times its size while fading in, and lands at 70% of the run.
    const float u = 0.7f * args->t;
    // t = 0: alpha 0, scale 4; u = 0.4 (t ≈ 0.571): alpha 0.4, scale 1.6; from u = 0.5 (t ≈ 0.714)
    // the last branch holds alpha and scale at 1.
    if (u < 0.4f) {
        owner->SetAlpha(u);
        owner->SetScale(4.0f - 6.0f * u);
    } else if (u < 0.5f) {
        owner->SetAlpha(0.4f + 0.6f * (u - 0.4f));
        owner->SetScale(4.0f - 6.0f * u);
    } else {
        owner->SetAlpha(1.0f);
        owner->SetScale(1.0f);
    }
    return 1;
}

int DlgSetRandomScale(CallBackArgs* args)
{
    // With neither parameter given both bounds are 1, so the scale is 1.
    if (KCIEffect* owner = Owner(args))
        owner->SetScale(CosmeticRandomFloat(effectfn::Param(args, "from", 1.0f), effectfn::Param(args, "to", 1.0f)));
    return 1;
}

int DlgUpgradeBtnBlink(CallBackArgs* args)
{
    KCIEffect* owner = Owner(args);
    if (!owner)
        return 1;
    // An owner that is not a widget has no pointer over it and always blinks.
    const KCCandyWidget* widget = effectfn::BoundWidget(args);
    const bool over = widget && widget->isOver;
    const float t = args->t;
    float alpha = 1.0f;
    // Two ramps from opaque to clear: t = 0.1 gives 0.5, t = 0.2 gives 0, t = 0.25 is back at 1, t
    // = 0.4 gives 0.5, and after 0.5 alpha stays 1.
    if (!over && t > 0.0f && t <= 0.2f)
        alpha = 1.0f - t / 0.2f;
    else if (!over && t > 0.3f && t <= 0.5f)
        alpha = 1.0f - (t - 0.3f) / 0.2f;
    owner->SetAlpha(alpha);
    return 1;
}

int DlgTypeIn(CallBackArgs* args)
{
    KCCandyWidget* widget = effectfn::BoundWidget(args);
    KCText* text = widget ? widget->AsText() : nullptr;
    KCIEffect* owner = Owner(args);
    if (!text || !owner)
        return 1;
    owner->SetAlpha(1.0f);
    const std::u16string& shown = text->GetExpandedText();
    const auto length = static_cast<float>(shown.size());
    // Rounded up, so any t above 0 shows at least one character: 10 units at t = 0.31 give
    // ceil(3.1) = 4. A NaN t leaves the visible length as it was.
    const float wanted = std::ceil(args->t * length);
    if (std::isnan(wanted))
        return 1;
    int count = static_cast<int>(std::clamp(wanted, 0.0f, length));
    // A character written as a surrogate pair appears whole, never as its first half.
    const auto leadSurrogate = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    // count < size ensures the trailing unit exists: for a letter plus an emoji (3 units) at t =
    // 0.5, count 2 ends on the lead surrogate and becomes 3.
    if (count > 0 && count < static_cast<int>(shown.size()) && leadSurrogate(shown[count - 1]))
        ++count;
    text->SetVisibleLength(count);
    return 1;
}

int WidgetsLock(CallBackArgs*)
{
    // The argument is ignored; with no engine nothing happens.
    if (gKCEngine)
        gKCEngine->LockWidgets();
    return 1;
}

int WidgetsUnlock(CallBackArgs*)
{
    if (gKCEngine)
        gKCEngine->UnlockWidgets();
    return 1;
}

int WidgetsLockMessage(KCEffect*)
{
    return WidgetsLock(nullptr);
}

int WidgetsUnlockMessage(KCEffect*)
{
    return WidgetsUnlock(nullptr);
}
