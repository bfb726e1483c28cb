#pragma once

#include "engine/ui/kc_dialog.h"

// The empty full-screen backdrop behind an open question: it catches the mouse below the dialog, so that a click
// outside the question changes nothing.
class KCBgDialog : public KCDialog {
public:
    explicit KCBgDialog(KCEngine* engine);

    void OnMouseMove(int x, int y) override;
};
