/*
 * Provides a scroll bar built from up to three buttons, created from child XML elements, which
 * report their presses back to the bar itself. The up and down presses change an integer position
 * one step at a time. Each Update holds the position between 0 and the maximum, then places the
 * slider along the line between two end points in proportion to it. SetMax disables the bar's
 * parts when there is nothing to scroll.
 */
#include "engine/ui/kc_scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/app/dev_settings.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/widget_parts.h"
#include "engine/ui/widget_xml.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/graphics.h"

KCScrollBar::KCScrollBar(KCCandyWidget* parent) : KCCandyWidget(parent) {}

void KCScrollBar::LoadXml(XmlNode element)
{
    KCCandyWidget::LoadXml(element);
    XmlReadUiInt(element, "distx1", mDistX1);
    XmlReadUiInt(element, "disty1", mDistY1);
    XmlReadUiInt(element, "distx2", mDistX2);
    XmlReadUiInt(element, "disty2", mDistY2);

    const struct {
        const char* name;
        intptr_t id;
        // A pointer to the member that receives each button, so one loop fills all three slots.
        KCButton* KCScrollBar::*field;
    } parts[] = {
        {"up", kUpId, &KCScrollBar::mUp},
        {"down", kDownId, &KCScrollBar::mDown},
        {"slider", kSliderId, &KCScrollBar::mSlider},
    };
    for (const auto& part : parts) {
        XmlNode node = XmlSelectNode(element, "element[@name=$name]", {{"name", part.name}});
        if (!node) {
            continue;
        }
        // The bar is both the parent and the listener, so a press comes back to OnButtonPress with
        // the part's id.
        auto* button = new KCButton(this, part.id, this);
        button->LoadXml(node);
        AddChild(part.name, button);
        this->*part.field = button;
    }
}

void KCScrollBar::SetEndPoints(int x1, int y1, int x2, int y2)
{
    // These replace the distances read from XML.
    mDistX1 = x1;
    mDistY1 = y1;
    mDistX2 = x2;
    mDistY2 = y2;
}

void KCScrollBar::Update()
{
    KCCandyWidget::Update();
    // A negative maximum holds the position at 0, never below: owners index their rows with it.
    mPosition = std::clamp(mPosition, 0, std::max(mMax, 0));
    // A maximum of zero would divide by zero, so the slider then stays where it is. Example:
    // maximum 8, position 4 and y from 10 to 82 give a fraction of 0.5, so the slider moves to y
    // 46.
    if (mMax != 0 && mSlider) {
        const float f = static_cast<float>(mPosition) / static_cast<float>(mMax);
        mSlider->Move(mDistX1 + static_cast<int>(std::trunc(f * static_cast<float>(mDistX2 - mDistX1))),
                      mDistY1 + static_cast<int>(std::trunc(static_cast<float>(mDistY2 - mDistY1) * f)));
    }
}

void KCScrollBar::Draw(Plix::Graphics& g)
{
    DebugSettings* settings = DebugSettings::Get();
    if (settings && settings->DrawOutlines) {
        ApplyOpacity(g);
        g.SetColor(Color(0, 0, 0, g.GetColor().alpha));
        g.DrawRect(0, 0, width - 1, height - 1);
    }
}

void KCScrollBar::SetDisabled(bool disable)
{
    EnablePart(mUp, !disable);
    EnablePart(mDown, !disable);
    if (disable) {
        HidePart(mSlider);
    } else {
        ShowPart(mSlider);
    }
}

void KCScrollBar::OnButtonPress(intptr_t id)
{
    if (id == kUpId) {
        if (mPosition > 0) {
            --mPosition;
        }
    } else if (id == kDownId) {
        // With a maximum of zero or less, the position cannot step forward.
        if (mPosition < mMax) {
            ++mPosition;
        }
    }
}

void KCScrollBar::SetMax(int max)
{
    mMax = max;
    SetDisabled(max <= 0);
}
