#include "shell/screens/kc_board_splash.h"

#include "shell/app/kc_engine3.h"

// Placeholder bodies: the splash is written in its own change.
KCBoard_Splash::KCBoard_Splash(KCEngine3* app, XmlNode) : KCDialog(nullptr, app), mApp(app) {}
void KCBoard_Splash::NextLogo() {}
void KCBoard_Splash::EndSplash() { mEnded = true; }
void KCBoard_Splash::AddChild(const std::string& name, KCCandyWidget* child) { KCDialog::AddChild(name, child); }
void KCBoard_Splash::RemoveChild(Plix::Widget* widget) { KCDialog::RemoveChild(widget); }
void KCBoard_Splash::Activate() { KCDialog::Activate(); }
void KCBoard_Splash::Deactivate() { KCDialog::Deactivate(); }
void KCBoard_Splash::Update() { KCDialog::Update(); }
void KCBoard_Splash::Draw(Plix::Graphics& g) { KCDialog::Draw(g); }
void KCBoard_Splash::OnKeyDown(int key) { KCDialog::OnKeyDown(key); }
void KCBoard_Splash::OnMouseButtonDown(int x, int y, int button, int clickCount)
{
    KCDialog::OnMouseButtonDown(x, y, button, clickCount);
}
