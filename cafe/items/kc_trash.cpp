/*
 * Lets the trash bin accept only the heroine while she holds something; a test just answers, a
 * real use sets state 1 and traces it.
 */
#include "cafe/items/kc_trash.h"

#include "cafe/items/kc_boss.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"

bool KCTrash::Interact(KCItem* other, bool test)
{
    const auto* heroine = other && other->GetName() == "boss" ? dynamic_cast<const KCBoss*>(other) : nullptr;
    if (!heroine || !heroine->HoldsSomething())
        return false;
    if (!test) {
        SetState(1);
        mCafe.Trace("use %s", mName.c_str());
    }
    return true;
}
