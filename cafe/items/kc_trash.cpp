#include "cafe/items/kc_trash.h"

#include "cafe/board/cafe_state.h"
#include "cafe/items/kc_boss.h"

void KCTrash::Activate(bool on)
{
    KCPickItem::Activate(on);
    if (on)
        SetState(0);
}

void KCTrash::SetState(int state)
{
    if (mChangingState || (state != 0 && state != 1))
        return;
    mChangingState = true;
    SetAnimation(state == 0 ? "idle" : "activation", false);
    mState = state;
    mChangingState = false;
}

void KCTrash::OnAnimEnd(KCItemPart* part, const std::string& anim)
{
    KCPickItem::OnAnimEnd(part, anim);
    SetState(0);
}

bool KCTrash::Interact(KCItem* other, bool test, void* /*out*/)
{
    const auto* heroine = other && other->GetName() == "boss" ? dynamic_cast<const KCBoss*>(other) : nullptr;
    if (!heroine || !heroine->HoldsSomething())
        return false;
    if (!test) {
        SetState(1);
        CafeTrace("use %s", mName.c_str());
    }
    return true;
}
