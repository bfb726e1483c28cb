#pragma once

#include <string>

#include "board/items/kc_pick_item.h"

class CafeWorld;

// A clickable station that answers the heroine with its activation: state 0 idle ("idle"), 1 active while its
// "activation" plays, back to idle when that ends. The trash bin and the trays are such stations.
class KCStationItem : public KCPickItem {
public:
    explicit KCStationItem(CafeWorld& world);
    void Activate(bool on) override;
    void OnAnimEnd(KCItemPart* part, const std::string& anim) override;

    // 0 or 1 (other values change nothing); ignored while a change runs.
    void SetState(int state);
    int GetState() const { return mState; }

protected:
    CafeWorld& mCafe;

private:
    int mState = 0;
    bool mChangingState = false;
};
