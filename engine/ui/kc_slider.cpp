/*
 * Provides a horizontal value control: a press inside a rectangular mouse zone sets a value from 0
 * to a maximum, and Update moves a thumb child to match. Children named back, bar and thumb are
 * kept in slots as they are added, and they are made blind to the mouse so that presses reach the
 * slider. SetMax and SetValue pass their numbers on to the bar child. LoadXml records the thumb's
 * starting x, which sets the margin on each side of the track.
 */
#include "engine/ui/kc_slider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ui/kc_bar.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_xml.h"
#include "engine/xml/xml_access.h"

KCSlider::KCSlider(KCCandyWidget* parent) : KCCandyWidget(parent) {}

void KCSlider::LoadXml(XmlNode element)
{
    KCCandyWidget::LoadXml(element);
    XmlReadUiInt(element, "mz_x", mZoneX);
    XmlReadUiInt(element, "mz_y", mZoneY);
    XmlReadUiInt(element, "mz_width", mZoneWidth);
    XmlReadUiInt(element, "mz_height", mZoneHeight);
    XmlReadUiInt(element, "mz_dz1", mDeadZone1);
    XmlReadUiInt(element, "mz_dz2", mDeadZone2);

    if (XmlNode node = XmlSelectNode(element, "element[@name='back']")) {
        auto* back = new KCText(this);
        back->LoadXml(node);
        AddChild("back", back);
    }
    if (XmlNode node = XmlSelectNode(element, "element[@name='bar']")) {
        auto* bar = new KCBar(this);
        bar->LoadXml(node);
        AddChild("bar", bar);
    }
    if (XmlNode node = XmlSelectNode(element, "element[@name='thumb']")) {
        auto* thumb = new KCText(this);
        thumb->LoadXml(node);
        AddChild("thumb", thumb);
        // The thumb's loaded x becomes the margin at both ends of the track.
        mThumbOriginX = thumb->mBaseRect.x;
    }
}

void KCSlider::AddChild(const std::string& name, KCCandyWidget* child)
{
    if (!child) {
        return;
    }
    if (name == "back") {
        mBack = child->AsText();
    } else if (name == "bar") {
        // A child named "bar" that is not a KCBar leaves the slot empty.
        mBar = dynamic_cast<KCBar*>(child);
    } else if (name == "thumb") {
        mThumb = child->AsText();
    }
    // Every child ignores the mouse, so a press over the thumb or bar reaches the slider.
    child->mouseVisible = false;
    KCCandyWidget::AddChild(name, child);
}

// Clearing the slot keeps the slider from reaching a child that has left it.
void KCSlider::RemoveChild(Plix::Widget* widget)
{
    if (widget == mBack) {
        mBack = nullptr;
    }
    if (widget == mBar) {
        mBar = nullptr;
    }
    if (widget == mThumb) {
        mThumb = nullptr;
    }
    KCCandyWidget::RemoveChild(widget);
}

void KCSlider::SetMax(int max)
{
    mMax = max;
    if (mBar) {
        mBar->SetMax(max);
    }
}

void KCSlider::SetValue(int value)
{
    mValue = value;
    if (mBar) {
        mBar->SetValue(value);
    }
}

void KCSlider::OnMouseButtonDown(int mx, int my, int button, int clickCount)
{
    (void)button;
    (void)clickCount;
    MarkDirty();
    const int64_t x = mx;
    const int64_t y = my;
    // The zone includes both of its edges, and 64-bit sums keep large values from the file from
    // overflowing.
    if (y < mZoneY || y > static_cast<int64_t>(mZoneY) + mZoneHeight || x < mZoneX ||
        x > static_cast<int64_t>(mZoneX) + mZoneWidth) {
        return;
    }
    // The second dead zone is measured back from the widget's width, not from the zone's.
    if (x > static_cast<int64_t>(width) - mDeadZone2) {
        SetValue(mMax);
    } else if (mx >= mDeadZone1) {
        // A zone without width is one column: its only point is the start.
        const double fraction = mZoneWidth > 0 ? static_cast<double>(x - mZoneX) / mZoneWidth : 0.0;
        // The fraction is measured from the zone's start: a zone at x 10 that is 200 wide, a press
        // at x 110 and a maximum of 50 give 0.5 × 50 = 25.
        SetValue(static_cast<int>(std::trunc(fraction * mMax)));
    } else {
        SetValue(0);
    }
}

void KCSlider::Update()
{
    KCCandyWidget::Update();
    if (!IsVisibleInTree()) {
        return;
    }
    // A value set outside 0..max is held to that range here, but only while the slider is visible.
    mValue = std::max(std::min(mValue, mMax), 0);
    if (mMax == 0 || !mThumb) {
        return;
    }
    // Wide arithmetic: positions and sizes come from a file.
    const int64_t origin = mThumbOriginX;
    const int64_t track = static_cast<int64_t>(width) - 2 * origin;
    const int64_t thumbWidth = mThumb->width;
    const float ratio = static_cast<float>(mValue) / static_cast<float>(mMax);
    // The thumb is centred on its point, then kept within the track. Example: width 300, origin 20
    // (so the track is 260), a thumb 20 wide and a value of 25 out of 50 give 130 - 10 = 120, so x
    // = 140.
    int64_t p = static_cast<int64_t>(static_cast<double>(track) * ratio) - thumbWidth / 2;
    if (p < 0) {
        p = 0;
    } else {
        p = std::min(p, track - thumbWidth);
    }
    // The position is held to the int range before it is passed to Move.
    const int64_t thumbX = std::clamp<int64_t>(origin + p, INT32_MIN, INT32_MAX);
    mThumb->Move(static_cast<int>(thumbX), mThumb->y);
}
