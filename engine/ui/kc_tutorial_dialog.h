#pragma once

#include <cstdint>

#include "engine/ui/kc_dialog.h"

// Hears the buttons of tutorial dialogs. The game's tutorial hands itself to its dialogs; the engine knows no more
// of it.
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

    // Who hears this dialog's buttons; null (the default): they report nowhere. The sink must outlive the dialog
    // or be taken back.
    void SetButtonSink(KCTutorialButtonSink* sink) { mButtonSink = sink; }
    KCTutorialButtonSink* GetButtonSink() const { return mButtonSink; }

private:
    bool mClickHide = false;
    KCTutorialButtonSink* mButtonSink = nullptr;
};
