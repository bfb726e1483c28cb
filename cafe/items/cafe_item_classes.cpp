#include "cafe/items/cafe_item_classes.h"

#include "board/items/item_factory.h"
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

void RegisterCafeItemClasses()
{
    RegisterItemClass<KCBoss>("boss");
    RegisterItemClass<KCWorker>("worker");
    RegisterItemClass<KCTray>("tray");
    RegisterItemClass<KCStatus_Bubble>("status_bubble");
    RegisterItemClass<KCTrash>("trash_bin");
    RegisterItemClass<KCStatus_HP_Worker>("status_hp_worker");
    RegisterItemClass<KCStatus_HP_Client>("status_hp_client");
    RegisterItemClass<KCPeriodItem>("period_item");
    RegisterItemClass<KCClientStand>("client");
    RegisterItemClass<KCClientSit>("client_sit");
    RegisterItemClass<KCItemBonus>("item_bonus");
}
