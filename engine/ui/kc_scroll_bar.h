#pragma once

#include <cstdint>

#include "engine/ui/kc_candy_widget.h"
#include "engine/xml/xml_node.h"
#include "framework/widgets/button_listener.h"

class KCButton;

// A vertical (or slanted) scroll bar of three buttons: up, down and a slider that stands between two end points
// in proportion to the position 0..max. It listens to its own buttons; the owner polls the position.
class KCScrollBar : public KCCandyWidget, public Plix::ButtonListener {
public:
    static constexpr intptr_t kUpId = 1;
    static constexpr intptr_t kDownId = 2;
    static constexpr intptr_t kSliderId = 3;

    explicit KCScrollBar(KCCandyWidget* parent);

    // The common attributes, the end points distx1, disty1, distx2, disty2 (each kept only when present), then
    // the child elements named "up", "down" and "slider", each when present, as buttons reporting to this bar.
    void LoadXml(XmlNode element);

    // Holds the position to 0..max and places the slider.
    void Update() override;
    // Only the buttons draw (as children).
    void Draw(Plix::Graphics& g) override;
    // Disables the up and down buttons and hides the slider (or the reverse); the bar's own flag stays as it is.
    void SetDisabled(bool disable) override;
    // Up steps back and down steps forward, never past either end.
    void OnButtonPress(intptr_t id) override;

    // Stores the maximum position; a bar with nothing to scroll (max <= 0) is disabled.
    void SetMax(int max);
    int GetMax() const { return mMax; }
    // Stored as given: the next update holds it to the range.
    void SetPosition(int position) { mPosition = position; }
    int GetPosition() const { return mPosition; }
    // The slider's two end points, in the bar's coordinates.
    void SetEndPoints(int x1, int y1, int x2, int y2);

    KCButton* GetUpButton() const { return mUp; }
    KCButton* GetDownButton() const { return mDown; }
    KCButton* GetSliderButton() const { return mSlider; }

private:
    KCButton* mUp = nullptr;  // children: the widget tree owns them
    KCButton* mDown = nullptr;
    KCButton* mSlider = nullptr;
    int mMax = 0;
    int mPosition = 0;
    int mDistX1 = 0;
    int mDistX2 = 0;
    int mDistY1 = 0;
    int mDistY2 = 0;
};
