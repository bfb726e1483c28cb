#pragma once

#include <string>

#include "engine/ui/kc_candy_widget.h"

class KCBar;

// Sets an integer value 0..max by a press inside its mouse zone, and shows it with a bar child and a thumb
// child that slides along its width. Its children (back, bar, thumb) do not take the mouse, so every press
// reaches the slider. A press left of the first dead zone gives 0, right of the second gives max; there is no
// dragging.
class KCSlider : public KCCandyWidget {
public:
    explicit KCSlider(KCCandyWidget* parent);

    // The base, then, while visible in the tree, the value held to 0..max and the thumb placed by it.
    void Update() override;
    void OnMouseButtonDown(int mx, int my, int button, int clickCount) override;
    // Children named back, bar and thumb fill their slots; every child stops taking the mouse.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    // A child that leaves empties its slot.
    void RemoveChild(Plix::Widget* widget) override;

    // The common attributes, mz_x, mz_y, mz_width, mz_height, mz_dz1, mz_dz2, and the elements named back (a
    // text), bar (a bar) and thumb (a text), each made and added under its name.
    void LoadXml(XmlNode element);
    // Stored and passed on to the bar.
    void SetMax(int max);
    void SetValue(int value);
    int GetValue() const { return mValue; }
    int GetMax() const { return mMax; }

    KCBar* GetBar() const { return mBar; }
    KCText* GetThumb() const { return mThumb; }
    KCText* GetBack() const { return mBack; }

private:
    int mMax = 0;
    int mValue = 0;
    KCBar* mBar = nullptr;
    KCText* mThumb = nullptr;
    KCText* mBack = nullptr;
    // The mouse zone and its dead zones, in the slider's coordinates.
    int mZoneX = 0;
    int mZoneY = 0;
    int mZoneWidth = 0;
    int mZoneHeight = 0;
    int mDeadZone1 = 0;
    int mDeadZone2 = 0;
    int mThumbOriginX = 0;
};
