#include "shell/screens/kc_board_career.h"

#include "shell/app/kc_engine3.h"

// Placeholder bodies: the career map is written in its own change.
KCBoard_Career::KCBoard_Career(KCEngine3* app, XmlNode) : KCDialog(nullptr, app), mApp(app) {}
KCBoard_Career::~KCBoard_Career() = default;
void KCBoard_Career::StartLevel(int level, bool) { mLevelToStart = level; }
void KCBoard_Career::RecordLevelResult(int score, LevelResult, int) { mLastScore = score; }
void KCBoard_Career::SelectLevel(int) {}
void KCBoard_Career::GoToNewestDay() {}
void KCBoard_Career::ShowCafePage(bool) {}
void KCBoard_Career::FillPage(bool, bool) {}
void KCBoard_Career::ShowLevelAwards(int, bool) {}
void KCBoard_Career::SwitchCafe(int) {}
void KCBoard_Career::HighlightCafeTab() {}
void KCBoard_Career::HideCafeTab(bool) {}
void KCBoard_Career::RefreshHardMode() {}
void KCBoard_Career::OnShow() {}
void KCBoard_Career::OnButton(intptr_t id) { KCDialog::OnButton(id); }
void KCBoard_Career::AddChild(const std::string& name, KCCandyWidget* child) { KCDialog::AddChild(name, child); }
void KCBoard_Career::RemoveChild(Plix::Widget* widget) { KCDialog::RemoveChild(widget); }
