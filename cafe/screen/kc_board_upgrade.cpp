/*
 * Builds the café's upgrade picker from a ui.xml dialog and works its offers through the café's
 * rules. AddChild and RemoveChild keep pointers to the named parts as the tree is built and torn
 * down. OnShow collects the offers, fills one tray per offer, buys the first and pauses the rules.
 * OnButton moves the purchase from tray to tray, and OnHide resumes the rules and, in the career,
 * finishes the level. mOpen guards the show and hide pair, so a repeated show or hide does
 * nothing.
 */
#include "cafe/screen/kc_board_upgrade.h"

#include <algorithm>
#include <cstdio>
#include <typeinfo>

#include "cafe/upgrades/cafe_upgrades.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/text/loc_table.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_parts.h"

namespace {

constexpr const char* kTrayPrefix = "upgrade_tray";

// "mn09_char_small_<object>_<name>" and the like.
std::string OfferId(const char* prefix, const UpgradeEntry& entry)
{
    // Joins the prefix, the object and the name: object "cup" and name "big" give
    // "mn09_char_small_cup_big", the picture key, and with "mn09_desc_" the description key.
    return std::string(prefix) + entry.object + "_" + entry.name;
}

}  // namespace

KCBoard_Upgrade::KCBoard_Upgrade(CafeWorld& cafe, KCCandyWidget* parent, KCEngine* engine, XmlNode uiRoot)
    : KCDialog(parent, engine), mCafe(cafe)
{
    LoadByName(uiRoot, names::dialog::kUpgradeMenu);
}

KCBoard_Upgrade::~KCBoard_Upgrade() = default;

void KCBoard_Upgrade::AddChild(const std::string& name, KCCandyWidget* child)
{
    // Only the first child of a name is recognised: named is false for a null child or for a name
    // already present before this call, and then the part pointers stay as they were.
    const bool named = child && !FindChild(name);
    KCDialog::AddChild(name, child);
    if (!named)
        return;
    if (name == names::ui::kUpgradeDialog) {
        mDialog = child;
        mCloseButton = child->FindChild(names::ui::kUpgrade);
        mDescription = child->FindChild(names::ui::kUpgradeDescription);
        // Trays may lie inside the panel too.
        for (const KCChildEffectEntry& inside : child->GetChildEffects())
            if (inside.child->GetName().starts_with(kTrayPrefix))
                AddTray(inside.child, child);
    } else if (name.starts_with(kTrayPrefix)) {
        AddTray(child, child);
    }
}

void KCBoard_Upgrade::AddTray(KCCandyWidget* tray, const Plix::Widget* top)
{
    // The button and the select mark are looked up inside the tray and may be null. top is what
    // RemoveChild matches: the panel for trays inside it, the tray itself otherwise.
    mTrays.push_back({tray, tray->FindChild(names::ui::kButton), tray->FindChild(names::ui::kSelect), top});
}

void KCBoard_Upgrade::RemoveChild(Plix::Widget* widget)
{
    // Only addresses are compared: the parts below a child that is being deleted are gone already.
    if (widget == mDialog) {
        mDialog = nullptr;
        mCloseButton = nullptr;
        mDescription = nullptr;
    }
    std::erase_if(mTrays, [widget](const Tray& tray) { return tray.top == widget; });
    KCDialog::RemoveChild(widget);
}

void KCBoard_Upgrade::ShowKind(int kind)
{
    // mShowKind holds the asked kind only while Show runs, so OnShow collects that kind. It is 0
    // again for any later show.
    mShowKind = kind;
    Show();
    mShowKind = 0;
}

bool KCBoard_Upgrade::UpdateIsIdle() const
{
    return IsOfExactly(typeid(KCBoard_Upgrade)) && UpdateRests();
}

void KCBoard_Upgrade::OnShow()
{
    // A second show while open would collect (and in survival take) another kind.
    if (mOpen)
        return;
    mOpen = true;
    mChoice = nullptr;
    mChoiceIndex = -1;
    ShowPart(mDialog);
    CafeUpgrades& upgrades = mCafe.Rules().GetUpgrades();
    // With six offers and four trays, only the first four show. With two offers and four trays,
    // the last two trays are hidden with their button and mark.
    mOffers = mShowKind ? upgrades.CollectOfferedUpgrades(mShowKind) : upgrades.CollectOfferedUpgrades();
    for (std::size_t i = 0; i < mTrays.size(); ++i) {
        if (i < mOffers.size()) {
            ShowOffer(static_cast<int>(i));
        } else {
            HidePart(mTrays[i].button);
            HidePart(mTrays[i].select);
            HidePart(mTrays[i].tray);
        }
    }
    if (!mOffers.empty())
        Select(0);
    mCafe.Rules().Pause();
    if (parent)
        parent->BringChildToFront(this);
}

void KCBoard_Upgrade::ShowOffer(int index)
{
    const Tray& tray = mTrays[index];
    const UpgradeEntry& entry = *mOffers[index];
    // Only a button that is a KCButton gets the offer's picture. Without the registry or the key,
    // it keeps its old picture and a warning is logged.
    if (KCButton* button = dynamic_cast<KCButton*>(tray.button)) {
        const std::string id = OfferId("mn09_char_small_", entry);
        TextureRegistry* registry = mEngine ? mEngine->GetTextureRegistry() : nullptr;
        if (registry && registry->Has(id))
            button->SetImageAll(registry->Find(id));
        else
            LogMessage("WARNING: no picture '%s' for an upgrade offer", id.c_str());
    }
    ShowPart(tray.button);
    HidePart(tray.select);
    ShowPart(tray.tray);
}

void KCBoard_Upgrade::Select(int index)
{
    mChoiceIndex = index;
    mChoice = mOffers[index];
    // true buys the upgrade; OnButton passes false to un-buy the previous choice.
    mCafe.Rules().GetUpgrades().ApplyUpgrade(*mChoice, true);
    if (KCText* description = mDescription ? mDescription->AsText() : nullptr) {
        const LocTable* texts = mEngine ? mEngine->GetLocTable() : nullptr;
        description->SetText(texts ? texts->Get(OfferId("mn09_desc_", *mChoice)) : std::u16string());
    }
    if (static_cast<std::size_t>(index) < mTrays.size())
        ShowPart(mTrays[index].select);
}

void KCBoard_Upgrade::OnButton(intptr_t id)
{
    // Button ids are the widgets' addresses, so the id is compared with the part pointers.
    if (mCloseButton && id == reinterpret_cast<intptr_t>(mCloseButton)) {
        Hide();
        return;
    }
    for (std::size_t i = 0; i < mTrays.size(); ++i) {
        if (!mTrays[i].button || id != reinterpret_cast<intptr_t>(mTrays[i].button))
            continue;
        // A tray without an offer is hidden; a late click on it changes nothing.
        if (!mOpen || i >= mOffers.size())
            return;
        // Clicking the tray already chosen un-buys and then buys the same upgrade again.
        if (mChoice) {
            mCafe.Rules().GetUpgrades().ApplyUpgrade(*mChoice, false);
            if (static_cast<std::size_t>(mChoiceIndex) < mTrays.size())
                HidePart(mTrays[mChoiceIndex].select);
        }
        Select(static_cast<int>(i));
        return;
    }
    KCDialog::OnButton(id);
}

void KCBoard_Upgrade::OnHide()
{
    if (!mOpen)
        return;
    mOpen = false;
    HidePart(mDialog);
    for (const Tray& tray : mTrays) {
        HidePart(tray.button);
        HidePart(tray.tray);
    }
    mCafe.Rules().Resume();
    // In survival, or while the player is leaving, closing only resumes play; otherwise it ends
    // the level.
    const bool finish = !mCafe.Rules().IsSurvival() && !mCafe.Rules().IsLeaving();
    mCafe.Trace("close upgrades%s", finish ? " finish" : "");
    if (finish)
        mCafe.Rules().FinishLevel();
}
