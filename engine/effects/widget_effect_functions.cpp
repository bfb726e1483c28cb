/*
 * Moves, scales and rotates the widget bound to an effect. Most slides go through Slide, which
 * pairs the bound widget with the offset pair under kBindWidgetOffset and tests false unless that
 * pair is bound, then write an offset derived from t and either the widget's base rect size or a
 * parameter through StoreTruncated. The other callbacks set the widget's scale, offset, angle or
 * scale point directly. SlideKeepingGirl offsets one child against the parent's x so the child
 * holds its place.
 */
#include "engine/effects/widget_effect_functions.h"

#include <cmath>

#include "engine/app/content_names.h"
#include "engine/app/cosmetic_random.h"
#include "engine/app/engine_utils.h"
#include "engine/effects/effect_function_args.h"
#include "engine/ui/kc_candy_widget.h"
#include "framework/math/mersenne_twister.h"

using effectfn::StoreTruncated;

namespace {

constexpr float kPi = 3.1415927f;

// The widget of the effect and its offset pair; both null unless the effect binds both.
struct Slide {
    explicit Slide(const CallBackArgs* args)
        : widget(effectfn::BoundWidget(args)), offset(effectfn::BoundWidgetPair(args, kBindWidgetOffset))
    {
        if (!offset)
            widget = nullptr;
    }
    explicit operator bool() const { return offset != nullptr; }
    // Sizes come from the base rect, unlike the framework width and height SparklingStar uses.
    float Width() const { return static_cast<float>(widget->mBaseRect.width); }
    float Height() const { return static_cast<float>(widget->mBaseRect.height); }
    int& X() const { return offset[0]; }
    int& Y() const { return offset[1]; }

    KCCandyWidget* widget;
    int* offset;
};

float Squared(float v)
{
    return v * v;
}

// The slide to the right, with the child "girl_front" held where she stands and shown.
void SlideKeepingGirl(const Slide& slide, float x)
{
    StoreTruncated(slide.X(), x);
    // The child's x offset is the negation of the parent's, so at X = 120 she gets -120 and holds
    // her screen place; without the child only the parent moves.
    if (KCCandyWidget* girl = slide.widget->FindChild(names::ui::kGirlFront)) {
        girl->SetOffsetX(-slide.X());
        girl->SetAlpha(1.0f);
    }
}

float SlideOffset400(const CallBackArgs* args)
{
    return effectfn::Param(args, "dlgslideoffset", 400.0f);
}

}  // namespace

int EffectUIScaleUp(CallBackArgs* args)
{
    // 1 + 1.5t: t = 0.5 gives 1.75, t = 1 gives 2.5.
    if (KCCandyWidget* widget = effectfn::BoundWidget(args))
        widget->SetScale(1.0f + 1.5f * args->t);
    return 1;
}

int EffectSlideUpUI(CallBackArgs* args)
{
    if (KCCandyWidget* widget = effectfn::BoundWidget(args)) {
        int y = widget->GetOffsetY();
        StoreTruncated(y, -50.0f * args->t);
        widget->SetOffsetY(y);
    }
    return 1;
}

int DlgSetCenterScalePoint(CallBackArgs* args)
{
    int* point = effectfn::BoundWidgetPair(args, kBindWidgetScalePoint);
    if (!point)
        return 1;
    const Rect& base = effectfn::BoundWidget(args)->mBaseRect;
    // width / 2 is integer division: x = 100 and width 301 give 250.
    point[0] = HoldCoordinate(static_cast<double>(base.x) + base.width / 2);
    point[1] = HoldCoordinate(static_cast<double>(base.y) + base.height / 2);
    return 1;
}

int DlgShiftDown(CallBackArgs* args)
{
    // Linear: with height 300, t = 0.5 gives 30 and t = 1 gives 60.
    if (const Slide slide{args})
        StoreTruncated(slide.Y(), 0.2f * args->t * slide.Height());
    return 1;
}

int DlgShiftDownAccel(CallBackArgs* args)
{
    if (const Slide slide{args}) {
        const float factor = effectfn::Param(args, "maxdistfactor", 0.2f);
        // Accelerating: with the default factor and height 300, t = 0.5 gives 15 and t = 1 gives
        // 60, the same end as DlgShiftDown.
        StoreTruncated(slide.Y(), Squared(args->t) * factor * slide.Height());
    }
    return 1;
}

int DlgShiftToRight(CallBackArgs* args)
{
    if (const Slide slide{args}) {
        const float start = effectfn::Param(args, "startvalue", -200.0f);
        const float end = effectfn::Param(args, "endvalue", 200.0f);
        // Linear from start to end: with the defaults t = 0.25 gives -100.
        StoreTruncated(slide.X(), start + (end - start) * args->t);
    }
    return 1;
}

int DlgSlideDownAccel(CallBackArgs* args)
{
    if (const Slide slide{args})
        StoreTruncated(slide.Y(), Squared(args->t) * slide.Height());
    return 1;
}

int DlgSlideFromBottomAccel(CallBackArgs* args)
{
    if (const Slide slide{args})
        StoreTruncated(slide.Y(), Squared(1.0f - args->t) * slide.Height());
    return 1;
}

int DlgSlideDownAccel485(CallBackArgs* args)
{
    if (const Slide slide{args}) {
        // t = 0: -242; t = 0.5: cos(π/2) = 0, so 0; t = 1: the (1 - t)² factor makes it 0.
        const float swing = -242.0f * std::cos(2.0f * kPi * Squared(args->t));
        StoreTruncated(slide.Y(), Squared(1.0f - args->t) * swing);
    }
    return 1;
}

int DlgSlideFromBottomAccel485(CallBackArgs* args)
{
    if (const Slide slide{args}) {
        const float swing = 242.0f - 242.0f * std::sin(2.0f * kPi * Squared(args->t));
        // t = 0: 0; t = 0.5: sin(π/2) = 1 empties the swing, so -242; t = 1: -242.
        StoreTruncated(slide.Y(), Squared(1.0f - args->t) * swing - 242.0f);
    }
    return 1;
}

int DlgSlideUp20(CallBackArgs* args)
{
    if (const Slide slide{args})
        StoreTruncated(slide.Y(), -std::trunc(20.0f * args->t));
    return 1;
}

int DlgSlideDown20(CallBackArgs* args)
{
    if (const Slide slide{args})
        StoreTruncated(slide.Y(), -std::trunc(20.0f * (1.0f - args->t)));
    return 1;
}

int DlgSlideRightAccel(CallBackArgs* args)
{
    if (const Slide slide{args})
        StoreTruncated(slide.X(), Squared(args->t) * slide.Width());
    return 1;
}

int DlgSlideFromLeftAccel(CallBackArgs* args)
{
    if (const Slide slide{args})
        StoreTruncated(slide.X(), std::trunc(Squared(args->t) * slide.Width()) - slide.Width());
    return 1;
}

int DlgSlideLeftAccel(CallBackArgs* args)
{
    if (const Slide slide{args})
        StoreTruncated(slide.X(), -std::trunc(Squared(args->t) * slide.Width()));
    return 1;
}

int DlgSlideFromRightAccel(CallBackArgs* args)
{
    if (const Slide slide{args})
        StoreTruncated(slide.X(), Squared(1.0f - args->t) * slide.Width());
    return 1;
}

int DlgSlideRightAccelGirl(CallBackArgs* args)
{
    if (const Slide slide{args})
        SlideKeepingGirl(slide, Squared(args->t) * slide.Width());
    return 1;
}

int DlgSlideFromRightAccelGirl(CallBackArgs* args)
{
    if (const Slide slide{args})
        SlideKeepingGirl(slide, Squared(1.0f - args->t) * slide.Width());
    return 1;
}

int DlgSlideFromLeftAccel400(CallBackArgs* args)
{
    if (const Slide slide{args})
        StoreTruncated(slide.X(), Squared(args->t) * SlideOffset400(args));
    return 1;
}

int DlgSlideLeftAccel400(CallBackArgs* args)
{
    if (const Slide slide{args}) {
        const float off = SlideOffset400(args);
        // With the default, from 400 at t = 0 down to 0 at t = 1.
        StoreTruncated(slide.X(), off - std::trunc(Squared(args->t) * off));
    }
    return 1;
}

int DlgSlideFromLeftAccel400M(CallBackArgs* args)
{
    if (const Slide slide{args}) {
        const float off = SlideOffset400(args);
        // With the default, from -400 at t = 0 up to 0 at t = 1.
        StoreTruncated(slide.X(), std::trunc(Squared(args->t) * off) - off);
    }
    return 1;
}

int DlgSlideLeftAccel400M(CallBackArgs* args)
{
    if (const Slide slide{args})
        StoreTruncated(slide.X(), -std::trunc(Squared(args->t) * SlideOffset400(args)));
    return 1;
}

int DlgSetRandomRotation(CallBackArgs* args)
{
    // Both bounds default to 1, so without parameters the angle is 1.
    if (KCCandyWidget* widget = effectfn::BoundWidget(args))
        widget->mAngle = CosmeticRandomFloat(effectfn::Param(args, "from", 1.0f), effectfn::Param(args, "to", 1.0f));
    return 1;
}

int Rotate360(CallBackArgs* args)
{
    // 0 at t = 0, 360 at t = 1.
    if (KCCandyWidget* widget = effectfn::BoundWidget(args))
        widget->mAngle = 360.0f * args->t;
    return 1;
}

int SparklingStar(CallBackArgs* args)
{
    const Slide slide{args};
    int* point = effectfn::BoundWidgetPair(args, kBindWidgetScalePoint);
    if (!slide || !point)
        return 1;
    // The framework size here: where the star may appear on the screen.
    const int width = slide.widget->width;
    const int height = slide.widget->height;
    // The screen size less the star's own size, the bounds handed to RandFloat for x and y.
    const double freeX = static_cast<double>(KCCandyWidget::kScreenWidth) - width;
    const double freeY = static_cast<double>(KCCandyWidget::kScreenHeight) - height;
    StoreTruncated(slide.X(), Plix::RandFloat(static_cast<float>(freeX)));
    StoreTruncated(slide.Y(), Plix::RandFloat(static_cast<float>(freeY)));
    // width / 2 is integer division, so width 33 at X = 100 puts the scale point's x at 116, the
    // star's centre.
    point[0] = HoldCoordinate(static_cast<double>(width / 2) + slide.X());
    point[1] = HoldCoordinate(static_cast<double>(height / 2) + slide.Y());
    return 1;
}
