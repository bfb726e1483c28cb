#pragma once

#include <string>

#include "board/items/kc_pick_item.h"
#include "board/world/deadline.h"
#include "cafe/items/cafe_configs.h"

struct CafeState;
class CafeWorld;

// A machine or supply ("period_item"): ready after a random period, it hands its product (its level attribute
// thing) to a free hand of the heroine and starts a new period. State 0 waits, 1 is ready.
class KCPeriodItem : public KCPickItem {
public:
    explicit KCPeriodItem(CafeWorld& world);
    static constexpr std::size_t kMaxThing = 259;

    void Load(XmlNode object) override;
    void Activate(bool on) override;
    void Update() override;
    void OnAnimEnd(KCItemPart* part, const std::string& anim) override;
    bool Interact(KCItem* other, bool test) override;

    // 0 or 1 (other values change nothing); ignored while a change runs.
    void SetState(int state);
    int GetState() const { return mState; }
    bool IsReady() const { return mState == 1; }
    float GetReadyRemaining() const { return mReadyTimer.Remaining(); }
    const PeriodItemConfig& GetConfig() const { return mConfig; }

private:
    CafeWorld& mCafe;
    void StartPeriod();

    // A copy of the item's configuration (0/0 when it has none: ready again as soon as it is taken).
    PeriodItemConfig mConfig;
    // Held while the tutorial locks everything.
    Deadline mReadyTimer{Clock(), true};
    int mState = 0;
    bool mChangingState = false;
    bool mInAnimEnd = false;
};

// Reads period_items below the configuration root into the café's configurations.
void LoadPeriodItemConfigs(CafeState& cafe, XmlNode root);
PeriodItemConfig* FindPeriodItemConfig(CafeState& cafe, const std::string& name);
