#pragma once

#include <string>

#include "board/items/kc_pick_item.h"

// The trash bin ("trash_bin"): takes what a hand of the heroine holds (her side of the visit empties the hand).
// State 0 idle, 1 active while its activation plays.
class KCTrash : public KCPickItem {
public:
    void Activate(bool on) override;
    void OnAnimEnd(KCItemPart* part, const std::string& anim) override;
    bool Interact(KCItem* other, bool test, void* out) override;

    // 0 or 1 (other values change nothing); ignored while a change runs.
    void SetState(int state);
    int GetState() const { return mState; }

private:
    int mState = 0;
    bool mChangingState = false;
};
