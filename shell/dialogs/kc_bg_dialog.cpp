#include "shell/dialogs/kc_bg_dialog.h"

// Placeholder bodies: the backdrop is written with the question dialogs.
KCBgDialog::KCBgDialog(KCEngine* engine) : KCDialog(nullptr, engine) {}
void KCBgDialog::OnMouseMove(int, int) {}
