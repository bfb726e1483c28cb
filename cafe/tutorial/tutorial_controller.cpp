#include "cafe/tutorial/tutorial_controller.h"

// Placeholder bodies: the tutorial is written in its own change. No table runs: everything is allowed.
TutorialController::TutorialController() = default;
void TutorialController::Start(int) {}
void TutorialController::StartBonusTutorial(int) {}
void TutorialController::ApplyRule(TutorialKey) {}
bool TutorialController::IsActionAllowed(TutorialAction) const { return true; }
bool TutorialController::IsObjectAllowed(const std::string&) const { return true; }
int TutorialController::NextScriptedValue() { return -1; }
void TutorialController::Update() {}
void TutorialController::Stop() {}
void TutorialController::Finish() {}
void TutorialController::Skip() {}
void TutorialController::Run(const TutorialTable* table) { mTable = table; }
void TutorialController::Clear() {}
void TutorialController::Apply(const TutorialStep&) {}
