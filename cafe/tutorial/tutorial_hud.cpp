/*
 * Drives the tutorial's dialogs, skip panel and overlay through the café board's HUD, which every
 * call looks up afresh through the global board, so each method does nothing when there is no
 * board or no HUD. Tutorial dialogs are the HUD's children whose names start with the prefix. The
 * skip panel and the overlay are found by their fixed names and must be candy widgets.
 */
#include "cafe/tutorial/tutorial_hud.h"

#include <vector>

#include "cafe/board/kc_board_game3.h"
#include "cafe/hud/kboard_hud.h"

namespace {

constexpr const char* kTutorialDialogPrefix = "tutorial";

KBoard_Hud* CafeHud()
{
    return gCafeBoard ? gCafeBoard->GetHud() : nullptr;
}

bool IsTutorialDialogName(const std::string& name)
{
    // The prefix must open the name: "tutorial20a1" matches, while "skip_tutorial_dlg" does not.
    return name.starts_with(kTutorialDialogPrefix);
}

}  // namespace

void BoardTutorialHud::ShowDialog(const std::string& name, bool on)
{
    if (KBoard_Hud* hud = CafeHud())
        hud->ShowTutorialDialog(name, on);
}

bool BoardTutorialHud::HasDialog(const std::string& name)
{
    // The HUD's tutorial dialogs are its children of those names.
    KBoard_Hud* hud = CafeHud();
    // A child of that name without the prefix still reads as absent.
    return hud && IsTutorialDialogName(name) && hud->FindChild(name) != nullptr;
}

void BoardTutorialHud::HideAllDialogs()
{
    KBoard_Hud* hud = CafeHud();
    if (!hud)
        return;
    // Names first: hiding may run effects that touch the child list.
    std::vector<std::string> names;
    for (Plix::Widget* child : hud->children) {
        if (auto* widget = dynamic_cast<KCCandyWidget*>(child); widget && IsTutorialDialogName(widget->GetName()))
            names.push_back(widget->GetName());
    }
    for (const std::string& name : names)
        hud->ShowTutorialDialog(name, false);
}

void BoardTutorialHud::ShowSkipPanel(bool on)
{
    KBoard_Hud* hud = CafeHud();
    // No HUD, no widget of that name, or a widget of another type all end the same way, with
    // nothing changed.
    auto* panel = hud ? dynamic_cast<KCCandyWidget*>(hud->FindNamed("skip_tutorial_dlg")) : nullptr;
    if (!panel)
        return;
    if (on)
        panel->Show();
    else
        panel->Hide();
}

KCCandyWidget* BoardTutorialHud::GetOverlay()
{
    KBoard_Hud* hud = CafeHud();
    return hud ? dynamic_cast<KCCandyWidget*>(hud->FindNamed("tutor_reset_widget")) : nullptr;
}
