/*
 * Builds the base factory's two dialogs as plain KCDialogs loaded by name from the ui description.
 * The pause menu is made without a parent so the screen can hand it to the widget manager, while
 * the briefing is made as the screen's child.
 */
#include "cafe/screen/cafe_dialog_factory.h"

#include <string>

#include "cafe/screen/cafe_screen.h"
#include "engine/app/content_names.h"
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

std::unique_ptr<KCDialog> CafeDialogFactory::MakePauseMenu(CafeScreen&, KCEngine* engine, XmlNode uiRoot) const
{
    return LoadPlainDialog(nullptr, engine, uiRoot, names::dialog::kEscapeMenu);
}

std::unique_ptr<KCDialog> CafeDialogFactory::MakeBriefing(CafeScreen& screen, KCEngine* engine, XmlNode uiRoot) const
{
    return LoadPlainDialog(&screen, engine, uiRoot, names::dialog::kBriefingDialog);
}
