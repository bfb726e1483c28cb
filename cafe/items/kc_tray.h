#pragma once

#include <string>

#include "board/items/kc_pick_item.h"

// A tray ("tray"): reacts to the heroine with its activation and moves the tutorial on; nothing changes hands.
// State 0 idle, 1 active while its activation plays.
class KCTray : public KCPickItem {
public:
    static constexpr std::size_t kMaxThing = 259;

    void Load(XmlNode object) override;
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
