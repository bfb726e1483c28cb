#include "shell/dialogs/kc_bg_dialog.h"

#include "shell/dialogs/modal_dialogs.h"

KCBgDialog::KCBgDialog(KCEngine* engine) : KCDialog(nullptr, engine)
{
    Resize(0, 0, kScreenWidth, kScreenHeight);
}

KCBgDialog::~KCBgDialog()
{
    ForgetModalDialog(this);
}

// The pointer over the backdrop wakes nothing below it.
void KCBgDialog::OnMouseMove(int, int) {}
