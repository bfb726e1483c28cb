/*
 * Fills the item-class table of the café's board world, binding each keyword to the café item
 * class that builds items of that kind for the café world; every binding goes through
 * RegisterCafeItemClass, and its result (false when a keyword is taken) is not checked here.
 */
#include "cafe/items/cafe_item_classes.h"

#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client_sit.h"
#include "cafe/items/kc_client_stand.h"
#include "cafe/items/kc_item_bonus.h"
#include "cafe/items/kc_period_item.h"
#include "cafe/items/kc_status_bubble.h"
#include "cafe/items/kc_status_hp_client.h"
#include "cafe/items/kc_status_hp_worker.h"
#include "cafe/items/kc_trash.h"
#include "cafe/items/kc_tray.h"
#include "cafe/items/kc_worker.h"

void RegisterCafeItemClasses(CafeWorld& cafe)
{
    RegisterCafeItemClass<KCBoss>(cafe, "boss");
    RegisterCafeItemClass<KCWorker>(cafe, "worker");
    RegisterCafeItemClass<KCTray>(cafe, "tray");
    RegisterCafeItemClass<KCStatus_Bubble>(cafe, "status_bubble");
    RegisterCafeItemClass<KCTrash>(cafe, "trash_bin");
    RegisterCafeItemClass<KCStatus_HP_Worker>(cafe, "status_hp_worker");
    RegisterCafeItemClass<KCStatus_HP_Client>(cafe, "status_hp_client");
    RegisterCafeItemClass<KCPeriodItem>(cafe, "period_item");
    // The plain keyword "client" makes a standing client; a seated client takes "client_sit".
    RegisterCafeItemClass<KCClientStand>(cafe, "client");
    RegisterCafeItemClass<KCClientSit>(cafe, "client_sit");
    RegisterCafeItemClass<KCItemBonus>(cafe, "item_bonus");
}
