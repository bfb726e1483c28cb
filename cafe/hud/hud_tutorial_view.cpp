/*
 * Carries the tutorial's requests to the HUD. Dialogs are shown, hidden and nudged through the
 * HUD's own methods. The skip panel and the overlay are looked up by name on each call and left
 * alone when the HUD lacks them.
 */
#include "cafe/hud/hud_tutorial_view.h"

#include <vector>

#include "cafe/hud/kboard_hud.h"
#include "engine/app/content_names.h"

namespace {

constexpr const char* kTutorialDialogPrefix = "tutorial";

bool IsTutorialDialogName(const std::string& name)
{
    return name.starts_with(kTutorialDialogPrefix);
}

}  // namespace

void HudTutorialView::ShowDialog(const std::string& name, bool on)
{
    mHud.ShowTutorialDialog(name, on);
}

bool HudTutorialView::HasDialog(const std::string& name)
{
    // The HUD's tutorial dialogs are its children of those names.
    return IsTutorialDialogName(name) && mHud.FindChild(name) != nullptr;
}

void HudTutorialView::HideAllDialogs()
{
    // Names first: hiding may run effects that touch the child list.
    std::vector<std::string> names;
    // Only KCCandyWidget children are looked at; any other child fails the cast and is skipped.
    for (Plix::Widget* child : mHud.children) {
        if (auto* widget = dynamic_cast<KCCandyWidget*>(child); widget && IsTutorialDialogName(widget->GetName()))
            names.push_back(widget->GetName());
    }
    // Each hide goes through ShowTutorialDialog, so a name that is not in the HUD's tutorial map
    // is ignored there.
    for (const std::string& name : names)
        mHud.ShowTutorialDialog(name, false);
}

void HudTutorialView::NudgeShownDialogs()
{
    mHud.NudgeTutorialDialogs();
}

void HudTutorialView::ShowSkipPanel(bool on)
{
    auto* panel = dynamic_cast<KCCandyWidget*>(mHud.FindNamed(names::ui::kSkipTutorialDlg));
    if (!panel)
        return;
    // The panel gets Show and Hide, so its effects run, while the overlay below is only switched
    // by visibility and alpha.
    if (on)
        panel->Show();
    else
        panel->Hide();
}

void HudTutorialView::ShowOverlay(bool on)
{
    if (auto* overlay = dynamic_cast<KCCandyWidget*>(mHud.FindNamed(names::ui::kTutorResetWidget)))
        overlay->SetVisible(on);
}

void HudTutorialView::SetOverlayAlpha(float alpha)
{
    if (auto* overlay = dynamic_cast<KCCandyWidget*>(mHud.FindNamed(names::ui::kTutorResetWidget)))
        overlay->SetAlpha(alpha);
}
