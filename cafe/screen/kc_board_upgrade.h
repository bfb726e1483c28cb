#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/kc_dialog.h"

class CafeWorld;
struct UpgradeEntry;

// The upgrade picker over the café's board, built from the ui.xml dialog "upgrade_menu": the panel
// "upgrade_dialog" with its closing button "upgrade" and the text "upgrade_description", and a tray per offer
// (children named "upgrade_tray…", each with its "button" and its "select" mark). Shown, it offers up to six
// upgrades and buys the first; choosing another offer un-buys the previous choice and buys that one; the choice
// stays bought when the picker closes. The board is paused while it is open; in the career, closing it finishes
// the level unless the player is leaving the level.
class KCBoard_Upgrade : public KCDialog {
public:
    // Made with the café's world: it offers, buys and un-buys through the café's rules.
    KCBoard_Upgrade(CafeWorld& cafe, KCCandyWidget* parent, KCEngine* engine, XmlNode uiRoot);
    ~KCBoard_Upgrade() override;

    // Shows the picker with the offers of that kind (1 functional, 2 visual) instead of the level's or the
    // survival queue's: the board's developer key.
    void ShowKind(int kind);

    bool IsOpen() const { return mOpen; }
    const std::vector<UpgradeEntry*>& GetOffers() const { return mOffers; }
    // The offer chosen now (-1 and null: none).
    int GetChoiceIndex() const { return mChoiceIndex; }
    UpgradeEntry* GetChoice() const { return mChoice; }
    // The trays as found, in the order they were built.
    std::size_t GetTrayCount() const { return mTrays.size(); }

    // Its update is the dialog's.
    bool UpdateIsIdle() const override;
    void OnShow() override;
    void OnHide() override;
    void OnButton(intptr_t id) override;
    // Recognises the parts by name as the dialog is built.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A part leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;

private:
    struct Tray {
        KCCandyWidget* tray = nullptr;
        KCCandyWidget* button = nullptr;
        KCCandyWidget* select = nullptr;
        // The child of the picker the tray lies in.
        const Plix::Widget* top = nullptr;
    };

    void AddTray(KCCandyWidget* tray, const Plix::Widget* top);
    void Select(int index);
    void ShowOffer(int index);

    CafeWorld& mCafe;
    KCCandyWidget* mDialog = nullptr;
    KCCandyWidget* mCloseButton = nullptr;
    KCCandyWidget* mDescription = nullptr;
    std::vector<Tray> mTrays;
    std::vector<UpgradeEntry*> mOffers;
    UpgradeEntry* mChoice = nullptr;
    int mChoiceIndex = -1;
    bool mOpen = false;
    // 0: the kind due now; else the kind ShowKind asked for.
    int mShowKind = 0;
};
