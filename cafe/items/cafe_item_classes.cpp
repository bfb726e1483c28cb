#include "cafe/items/cafe_item_classes.h"

#include "board/world/item_class_table.h"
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

void RegisterCafeItemClasses(ItemClassTable& classes)
{
    classes.Register<KCBoss>("boss");
    classes.Register<KCWorker>("worker");
    classes.Register<KCTray>("tray");
    classes.Register<KCStatus_Bubble>("status_bubble");
    classes.Register<KCTrash>("trash_bin");
    classes.Register<KCStatus_HP_Worker>("status_hp_worker");
    classes.Register<KCStatus_HP_Client>("status_hp_client");
    classes.Register<KCPeriodItem>("period_item");
    classes.Register<KCClientStand>("client");
    classes.Register<KCClientSit>("client_sit");
    classes.Register<KCItemBonus>("item_bonus");
}
