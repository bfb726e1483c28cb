#pragma once

#include <cstdint>

#include "engine/ui/kc_candy_widget.h"
#include "engine/xml/xml_node.h"

class KCEngine;

namespace Plix {
class ButtonListener;
}

// A two-state box with three pictures per state (normal, over, disabled). A release with the pointer on it
// flips the state; the listener hears every release, flipped or not, with the box's own address as id.
class KCCheckBox : public KCCandyWidget {
public:
    // Picture slots within a state.
    static constexpr int kSlotNormal = 0;
    static constexpr int kSlotOver = 1;
    static constexpr int kSlotDisabled = 2;
    static constexpr int kSlotCount = 3;

    // The listener is not owned and may be null.
    explicit KCCheckBox(KCCandyWidget* parent, Plix::ButtonListener* listener = nullptr);
    ~KCCheckBox() override;

    // The common attributes, then the pictures texture[@id="normal"|"over"|"disabled"] of the unchecked state
    // and texture[@id="check_normal"|"check_over"|"check_disabled"] of the checked one. engine: where pictures
    // are looked up (null: the running engine).
    void LoadXml(XmlNode element, KCEngine* engine);
    void LoadXml(XmlNode element) { LoadXml(element, nullptr); }

    void SetChecked(bool checked);
    bool IsChecked() const { return mChecked; }
    intptr_t GetId() const { return mId; }
    void SetListener(Plix::ButtonListener* listener) { mListener = listener; }
    Plix::ButtonListener* GetListener() const { return mListener; }
    // The picture of a slot of the state, or null.
    KCTexture* GetStateTexture(bool checked, int slot) const;

    // Shows the one picture of the current state and look.
    void Update() override;
    void Draw(Plix::Graphics& g) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseButtonUp(int mx, int my, int button, int clickCount) override;

private:
    bool mChecked = false;
    // Into the widget's own layer-0 pictures.
    KCTexture* mCheckedTextures[kSlotCount] = {};
    KCTexture* mUncheckedTextures[kSlotCount] = {};
    intptr_t mId;
    Plix::ButtonListener* mListener;
};
