#pragma once

#include <string>

#include "board/items/kc_pick_item.h"
#include "cafe/items/cafe_configs.h"
#include "engine/effects/deadline.h"

// The clickable stations that are not people.

// A machine or supply ("period_item"): ready after a random period, it hands its product (its level attribute
// thing) to a free hand of the heroine and starts a new period.
class KCPeriodItem : public KCPickItem {
public:
    void Load(XmlNode object) override;
    void Activate(bool on) override;
    void Update() override;
    void OnAnimEnd(KCItemPart* part, const std::string& anim) override;
    bool Interact(KCItem* other, bool test, void* out) override;

    void SetState(int state);
    int GetState() const { return mState; }
    bool IsReady() const { return mState == 1; }
    float GetReadyRemaining() const { return mReadyTimer.Remaining(); }

private:
    void StartPeriod();

    const PeriodItemConfig* mConfig = nullptr;
    Deadline mReadyTimer{true};
    int mState = 0;
};

// The trash bin ("trash_bin"): takes what a hand holds.
class KCTrash : public KCPickItem {
public:
    void Activate(bool on) override;
    void OnAnimEnd(KCItemPart* part, const std::string& anim) override;
    bool Interact(KCItem* other, bool test, void* out) override;

    void SetState(int state);
    int GetState() const { return mState; }

private:
    int mState = 0;
};

// A tray ("tray"): reacts to the heroine; nothing changes hands.
class KCTray : public KCPickItem {
public:
    void Load(XmlNode object) override;
    void Activate(bool on) override;
    void OnAnimEnd(KCItemPart* part, const std::string& anim) override;
    bool Interact(KCItem* other, bool test, void* out) override;

    void SetState(int state);
    int GetState() const { return mState; }

private:
    int mState = 0;
};

// The money popups ("item_bonus", the item "bonus"): its "cash" parts float the amounts clients pay or cost.
class KCItemBonus : public KCItem {
public:
    void Activate(bool on) override;
    // A free popup at the item's "cash" part: "$+25", "$-10", or "+25 EUR" for another currency.
    void ShowMoney(KCItem* at, int amount);
    // The popup's text for an amount in a currency (empty for 0).
    static std::u16string FormatMoney(const std::u16string& currency, int amount);
};

void LoadPeriodItemConfigs(XmlNode root);
PeriodItemConfig* FindPeriodItemConfig(const std::string& name);
// The pool of the level, or null.
KCItemBonus* GetBonusPool();
