#include "cafe/hud/kboard_hud.h"

// Placeholder bodies: the HUD is written in its own change.
KBoard_Hud::KBoard_Hud(KCCandyWidget* parent, KCEngine* engine, XmlNode) : KCDialog(parent, engine) {}
KBoard_Hud::~KBoard_Hud() = default;
void KBoard_Hud::SetMode(bool survival) { mSurvival = survival; }
void KBoard_Hud::HideAll() {}
void KBoard_Hud::ShowGoalReached() {}
void KBoard_Hud::ShowExpertReached() {}
void KBoard_Hud::ShowResultSplash(const std::string&) {}
void KBoard_Hud::ShowGlobalClean() {}
void KBoard_Hud::ShowFreeze(float) {}
void KBoard_Hud::ShowUpgradeButton(bool) {}
void KBoard_Hud::SetLives(int lives) { mLivesShown = lives; }
void KBoard_Hud::ShowTutorialDialog(const std::string&, bool) {}
void KBoard_Hud::SetupTaskPanel() {}
void KBoard_Hud::RefreshTaskIcons() {}
void KBoard_Hud::RaiseTutorialDialogs() {}
Plix::Widget* KBoard_Hud::FindNamed(const std::string&) const { return nullptr; }
void KBoard_Hud::Update() { KCDialog::Update(); }
void KBoard_Hud::OnButton(intptr_t id) { KCDialog::OnButton(id); }
