/*
 * Animates the parts of a board item through the PartPropertyTable bound to the effect under
 * kBindPartTable. ForEachPart and Entry clamp the table's count into 0..kCapacity before touching
 * entries, and each write goes through a pointer in the entry that is skipped when null. Floats
 * are written through Store, which drops NaN, and integer offsets through
 * effectfn::StoreTruncated. Many callbacks apply one value derived from t to every part; a few set
 * a fixed offset, a scale point or packed text colours on the first part.
 */
#include "engine/effects/part_effect_functions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/app/cosmetic_random.h"
#include "engine/app/engine_utils.h"
#include "engine/effects/effect_function_args.h"
#include "engine/effects/kc_effect.h"
#include "engine/effects/part_property_table.h"

namespace {

constexpr effectfn::Parabola kPartRecoil(0.0, 0.0, 0.9, 1.1, 1.0, 1.0);

// Text colours are packed with red in the top byte and alpha in the low byte.
constexpr std::uint32_t Packed(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    // Packed(255, 0, 0, 255) is 0xFF0000FF.
    return r << 24 | g << 16 | b << 8 | a;
}

PartPropertyTable* Table(const CallBackArgs* args)
{
    // A null args or effect gives null, which ForEachPart and Entry treat as no table at all.
    return args && args->effect ? static_cast<PartPropertyTable*>(args->effect->GetBinding(kBindPartTable))
                                : nullptr;
}

// The entries the table holds, never more than it has room for.
template <typename Fn>
void ForEachPart(const CallBackArgs* args, Fn fn)
{
    PartPropertyTable* table = Table(args);
    if (!table)
        return;
    // Clamping keeps a negative or oversized count inside entries: -1 loops zero times, 20 loops
    // 16.
    const int count = std::clamp(table->count, 0, PartPropertyTable::kCapacity);
    for (int i = 0; i < count; ++i)
        fn(table->entries[i]);
}

// The n-th entry (from 0), or null when the table has fewer.
PartPropertyEntry* Entry(const CallBackArgs* args, int n)
{
    PartPropertyTable* table = Table(args);
    // Uses the same clamped count as ForEachPart; an n at or past it gives null.
    if (!table || n >= std::clamp(table->count, 0, PartPropertyTable::kCapacity))
        return nullptr;
    return &table->entries[n];
}

// A NaN from a formula leaves the value as it was.
void Store(float* slot, float value)
{
    if (slot && !std::isnan(value))
        *slot = value;
}

void SetAlphaOfAll(const CallBackArgs* args, float alpha)
{
    ForEachPart(args, [alpha](PartPropertyEntry& part) { Store(part.alpha, alpha); });
}

void SetScaleOfAll(const CallBackArgs* args, float scale)
{
    ForEachPart(args, [scale](PartPropertyEntry& part) { Store(part.scale, scale); });
}

void SetOffsetYOfAll(const CallBackArgs* args, float y)
{
    ForEachPart(args, [y](PartPropertyEntry& part) {
        // Only y is written; each part's x offset keeps its value.
        if (part.offset)
            effectfn::StoreTruncated(part.offset[1], y);
    });
}

void SetTextColors(const CallBackArgs* args, std::uint32_t text, std::uint32_t outline)
{
    if (PartPropertyEntry* part = Entry(args, 0)) {
        if (part->textColor)
            *part->textColor = text;
        if (part->outlineTextColor)
            *part->outlineTextColor = outline;
        // Setting the colours also makes the first part fully opaque.
        Store(part->alpha, 1.0f);
    }
}

}  // namespace

int EffectFadeIn(CallBackArgs* args)
{
    SetAlphaOfAll(args, args->t);
    return 1;
}

int EffectFadeOut(CallBackArgs* args)
{
    SetAlphaOfAll(args, 1.0f - args->t);
    return 1;
}

int EffectFadeOne(CallBackArgs* args)
{
    SetAlphaOfAll(args, 1.0f);
    return 1;
}

int EffectFadeZero(CallBackArgs* args)
{
    SetAlphaOfAll(args, 0.0f);
    return 1;
}

int EffectBlinkHP(CallBackArgs* args)
{
    if (PartPropertyEntry* second = Entry(args, 1))
        Store(second->alpha, 0.5f + 0.5f * effectfn::SinPi(args->t));
    return 1;
}

int EffectBlinkHPOff(CallBackArgs* args)
{
    SetAlphaOfAll(args, 1.0f);
    return 1;
}

int UpgradeEffectBlink(CallBackArgs* args)
{
    const float t = args->t;
    const float tenths = 10.0f * t;
    // Within each tenth of the run alpha is t for the first 30% and t + 0.3 (at most 1) after: t =
    // 0.42 gives 0.42, t = 0.45 gives 0.75.
    const float alpha = tenths - std::floor(tenths) <= 0.3f ? t : std::min(t + 0.3f, 1.0f);
    SetAlphaOfAll(args, alpha);
    return 1;
}

int WindowFadeOut(CallBackArgs* args)
{
    const float t = args->t;
    ForEachPart(args, [t](PartPropertyEntry& part) {
        Store(part.alpha, 1.0f - t);
        // Exact comparison: parts are hidden only by a call with t exactly 1, while alpha is
        // written on every call.
        if (t == 1.0f && part.visible)
            *part.visible = false;
    });
    return 1;
}

int WindowReset(CallBackArgs* args)
{
    if (args && args->effect) {
        // The item-level flag under kBindVisible is optional; the parts are reset whether or not
        // it is bound.
        if (bool* visible = static_cast<bool*>(args->effect->GetBinding(kBindVisible)))
            *visible = true;
    }
    ForEachPart(args, [](PartPropertyEntry& part) {
        if (part.visible)
            *part.visible = true;
        Store(part.alpha, 1.0f);
    });
    return 1;
}

int EffectScaleZero(CallBackArgs* args)
{
    SetScaleOfAll(args, 0.0f);
    return 1;
}

int EffectScaleDown(CallBackArgs* args)
{
    SetScaleOfAll(args, 1.0f - args->t);
    return 1;
}

int EffectScaleDownToOne(CallBackArgs* args)
{
    // 1 + 1.5(1 - t): t = 0 gives 2.5, t = 0.5 gives 1.75, t = 1 gives 1.
    SetScaleOfAll(args, 1.0f + 1.5f * (1.0f - args->t));
    return 1;
}

int EffectScalePulse(CallBackArgs* args)
{
    SetScaleOfAll(args, 1.0f + 0.2f * effectfn::SinPi(args->t));
    return 1;
}

int EffectScaleUpRecoil(CallBackArgs* args)
{
    SetScaleOfAll(args, kPartRecoil(args->t));
    return 1;
}

int EffectJumpUp(CallBackArgs* args)
{
    // Returns before the parameter is read when there is nothing to move.
    if (!Table(args))
        return 1;
    const float height = effectfn::Param(args, "jumpheight", 5.0f);
    SetOffsetYOfAll(args, -effectfn::SinPi(args->t) * height);
    return 1;
}

int EffectSlideUpAccel(CallBackArgs* args)
{
    const float t = args->t;
    // t = 0.5 gives -5, t = 1 gives -20.
    SetOffsetYOfAll(args, -20.0f * (t * t));
    return 1;
}

int EffectSlideFromBottomDecel(CallBackArgs* args)
{
    const float u = 1.0f - args->t;
    // 20(1 - t)²: t = 0 gives 20, t = 0.5 gives 5, t = 1 gives 0.
    SetOffsetYOfAll(args, 20.0f * (u * u));
    return 1;
}

int EffectShake(CallBackArgs* args)
{
    ForEachPart(args, [](PartPropertyEntry& part) {
        // A fresh pair per part and per call, drawn even for a part without an offset.
        const float x = CosmeticRandomFloat(-2.0f, 2.0f);
        const float y = CosmeticRandomFloat(-2.0f, 2.0f);
        if (part.offset) {
            effectfn::StoreTruncated(part.offset[0], x);
            effectfn::StoreTruncated(part.offset[1], y);
        }
    });
    return 1;
}

int EffectSetCashPenaltyOffset(CallBackArgs* args)
{
    SetOffsetYOfAll(args, 50.0f);
    return 1;
}

int EffectSetCheckmarkScalepoint(CallBackArgs* args)
{
    if (PartPropertyEntry* first = Entry(args, 0); first && first->extraScalePoint) {
        // A fixed point for the first part only; the other parts keep theirs.
        first->extraScalePoint[0] = 13;
        first->extraScalePoint[1] = 15;
    }
    return 1;
}

int EffectSetCashBonusColor(CallBackArgs* args)
{
    SetTextColors(args, Packed(90, 255, 0, 255), Packed(0, 0, 0, 255));
    return 1;
}

int EffectSetCashPenaltyColor(CallBackArgs* args)
{
    SetTextColors(args, Packed(255, 0, 0, 255), Packed(255, 255, 255, 255));
    return 1;
}

int EffectSetChainColor(CallBackArgs* args)
{
    SetTextColors(args, Packed(255, 247, 194, 255), Packed(76, 25, 0, 255));
    return 1;
}
