/*
 * Reads a tray's product from its "thing" text, at most kMaxThing characters, and accepts only the
 * heroine; a real use sets state 1, traces it and applies the tutorial's tray rule.
 */
#include "cafe/items/kc_tray.h"

#include "board/world/board_world.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"
#include "engine/xml/xml_access.h"

void KCTray::Load(XmlNode object)
{
    KCPickItem::Load(object);
    product = XmlReadText(object, "thing", kMaxThing);
}

bool KCTray::Interact(KCItem* other, bool test)
{
    if (!other || other != mWorld.Heroine())
        return false;
    if (!test) {
        SetState(1);
        mCafe.Trace("use %s", mName.c_str());
        mCafe.State().tutorial.ApplyRule(TutorialKey::TrayUsed);
    }
    return true;
}
