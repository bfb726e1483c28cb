#pragma once

#include "engine/ui/kc_dialog.h"

// The empty full-screen backdrop behind an open question: it catches the mouse below the dialog, so that a click
// outside the question changes nothing.
class KCBgDialog : public KCDialog {
public:
    // Covers the whole screen (0, 0, 1024, 768); invisible until a question shows it.
    explicit KCBgDialog(KCEngine* engine);
    ~KCBgDialog() override;

    void OnMouseMove(int x, int y) override;
};
