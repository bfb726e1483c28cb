/*
 * Builds a café board and checks that each keyword in its world's item class table makes an item
 * of the expected class, then checks the table's size.
 */
#include <gtest/gtest.h>

#include "board/items/kc_item.h"
#include "board/world/board_world.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client_sit.h"
#include "cafe/items/kc_client_stand.h"
#include "cafe/items/kc_stations.h"
#include "cafe/items/kc_status_indicators.h"
#include "cafe/items/kc_worker.h"

namespace {

// The café board enters its item classes into the board's class table; each keyword makes its own class.
TEST(CafeItemClasses, KeywordsMakeTheirClasses)
{
    KCBoard_Game3 board;
    BoardWorld& world = board.World();
    // T is deduced from a typed null pointer, so each call names its expected class without
    // explicit template arguments; the pointer's value is never used.
    const auto isA = [&world]<class T>(const char* keyword, T*) {
        std::unique_ptr<KCItem> item = world.ItemClasses().Make(keyword, world);
        // dynamic_cast yields null unless the made item is a T or derives from it, and the
        // unique_ptr destroys the item as the lambda returns.
        return dynamic_cast<T*>(item.get()) != nullptr;
    };
    EXPECT_TRUE(isA("boss", static_cast<KCBoss*>(nullptr)));
    EXPECT_TRUE(isA("worker", static_cast<KCWorker*>(nullptr)));
    EXPECT_TRUE(isA("tray", static_cast<KCTray*>(nullptr)));
    EXPECT_TRUE(isA("status_bubble", static_cast<KCStatus_Bubble*>(nullptr)));
    EXPECT_TRUE(isA("trash_bin", static_cast<KCTrash*>(nullptr)));
    EXPECT_TRUE(isA("status_hp_worker", static_cast<KCStatus_HP_Worker*>(nullptr)));
    EXPECT_TRUE(isA("status_hp_client", static_cast<KCStatus_HP_Client*>(nullptr)));
    EXPECT_TRUE(isA("period_item", static_cast<KCPeriodItem*>(nullptr)));
    EXPECT_TRUE(isA("client", static_cast<KCClientStand*>(nullptr)));
    EXPECT_TRUE(isA("client_sit", static_cast<KCClientSit*>(nullptr)));
    EXPECT_TRUE(isA("item_bonus", static_cast<KCItemBonus*>(nullptr)));
    EXPECT_EQ(world.ItemClasses().Size(), 13u);
}

}  // namespace
