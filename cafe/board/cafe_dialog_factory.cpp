/*
 * Makes the café's pause menu and briefing as plain KCDialog objects loaded by name from the ui
 * root. Both go through one helper that builds the dialog, loads its description and hands
 * ownership to the caller.
 */
#include "cafe/board/cafe_dialog_factory.h"

#include <string>

#include "cafe/board/kc_board_game3.h"
#include "engine/ui/kc_dialog.h"

namespace {

std::unique_ptr<KCDialog> LoadPlainDialog(KCCandyWidget* parent, KCEngine* engine, XmlNode uiRoot,
                                          const std::string& name)
{
    auto dialog = std::make_unique<KCDialog>(parent, engine);
    dialog->LoadByName(uiRoot, name);
    return dialog;
}

}  // namespace

std::unique_ptr<KCDialog> CafeDialogFactory::MakePauseMenu(KCBoard_Game3&, KCEngine* engine, XmlNode uiRoot) const
{
    // The board argument goes unused here; only the briefing is given the board as its parent.
    return LoadPlainDialog(nullptr, engine, uiRoot, "escape_menu");
}

std::unique_ptr<KCDialog> CafeDialogFactory::MakeBriefing(KCBoard_Game3& board, KCEngine* engine, XmlNode uiRoot) const
{
    return LoadPlainDialog(&board, engine, uiRoot, "briefing_dialog");
}
