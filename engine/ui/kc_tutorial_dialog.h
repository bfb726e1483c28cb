#pragma once

#include <cstdint>

#include "engine/ui/kc_dialog.h"

// Hears the buttons of every tutorial dialog. The game's tutorial sets one; the engine knows no more of it.
class KCTutorialButtonSink {
public:
    virtual ~KCTutorialButtonSink() = default;
    // A button of a tutorial dialog was clicked.
    virtual void NotifyTutorialButton() = 0;
};

// A dialog of the tutorial: its buttons report to the tutorial instead of to the enclosing dialogs, and with
// clickhide a click anywhere on it hides it.
class KCTutorialDialog : public KCDialog {
public:
    using KCDialog::KCDialog;

    bool UpdateIsIdle() const override;
    void OnMouseRelease(int mx, int my) override;
    // The dialog's attributes, then clickhide.
    void LoadXml(XmlNode element) override;
    void OnButtonRelease(intptr_t id) override;

    bool IsClickHide() const { return mClickHide; }

    // Main thread only; null: tutorial buttons report nowhere. The sink must outlive its registration.
    static void SetButtonSink(KCTutorialButtonSink* sink);
    static KCTutorialButtonSink* GetButtonSink();

private:
    bool mClickHide = false;
};
