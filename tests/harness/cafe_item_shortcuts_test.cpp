// Days of the game's own pack played twice by the same player on the same seed: once with the café items' own
// shortcuts (a waiting client's patience falling by itself above its quiet floor, a cook's soiling tint written only
// when it changes, a due visit not offered while no client is free for it) and once with every step taking the
// whole of the rules. After every step each client and cook must stand as in the other play: its state, its
// patience or tidiness to the bit, its timers, its parts, the tint of its table's soiling, and whether its
// indicators sleep; and the visits issued and the free clients' lists must be the same.

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_status_indicators.h"
#include "cafe/items/kc_worker.h"
#include "cafe/world/cafe_state.h"
#include "engine/anm/kc_anim_controller.h"
#include "harness/cafe_harness.h"
#include "tests/harness/bot_play.h"

namespace cafeitemtest {

// A float's bits: two plays that agree only to the last printed digit do not agree.
std::uint32_t Bits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void DescribeParts(std::ostream& out, const KCItem& item)
{
    for (const auto& part : item.GetParts()) {
        out << " | " << part->IsVisible() << ' ' << part->GetCurrentAnim() << " tint" << part->GetTint();
        if (const KCAnimController* anim = part->GetAnimation())
            out << " rec" << anim->GetCurrentIndex() << " f" << anim->GetFrameIndex() << " s" << anim->GetState();
    }
}

// What a client, a cook or an indicator holds and shows after a step, in one line; empty for other items.
std::string Describe(const KCItem& item)
{
    std::ostringstream out;
    if (const auto* client = dynamic_cast<const KCClient*>(&item)) {
        out << item.Name() << " c" << static_cast<int>(client->GetState()) << client->IsHappy() << ' '
            << Bits(client->GetPatience()) << ' ' << Bits(client->GetScandalPauseRemaining()) << ' '
            << client->product << ' ' << client->GetCurrentAnim() << ' ' << item.IsVisible();
        DescribeParts(out, item);
    } else if (const auto* worker = dynamic_cast<const KCWorker*>(&item)) {
        out << item.Name() << " w" << static_cast<int>(worker->GetState()) << ' ' << Bits(worker->GetTidiness())
            << ' ' << Bits(worker->GetWorkProgress()) << ' ' << worker->product << ' ' << worker->GetCurrentAnim();
        DescribeParts(out, item);
        if (const KCItem* table = worker->GetTable()) {
            out << " table";
            DescribeParts(out, *table);
        }
    } else if (dynamic_cast<const KCStatus_Bubble*>(&item) || dynamic_cast<const KCStatus_HP_Client*>(&item) ||
               dynamic_cast<const KCStatus_HP_Worker*>(&item)) {
        out << item.Name() << " asleep" << item.IsAsleep() << " shown" << item.ShownChanges();
    } else {
        return {};
    }
    return out.str() + '\n';
}

std::vector<std::string> PlayDay(const std::string& pack, const cafetest::BotPlay& play, bool shortcuts)
{
    return cafetest::PlayByBot(pack, play, 40000, [](CafeHarness& harness, int) {
        KCBoard_Game3& board = harness.Board();
        const KCEventQueue& queue = board.GetEventQueue();
        const CafeState& cafe = board.GetState();
        std::string line = std::to_string(board.GetMoney()) + " visits " +
                           std::to_string(queue.GetIssuedCount(KCEventQueue::kClient)) + ' ' +
                           std::to_string(queue.GetIssuedCount(KCEventQueue::kFamily)) + " free";
        for (const std::deque<KCClient*>* clients : {&cafe.freeStandClients, &cafe.freeSitClients})
            for (const KCClient* client : *clients)
                line += ' ' + client->Name();
        line += '\n';
        for (const auto& item : harness.Board().World().Items())
            line += Describe(*item);
        return line;
    }, [shortcuts](WorldSettings& settings) { settings.itemShortcuts = shortcuts; });
}

TEST(CafeItemShortcuts, ClientsAndCooksStandAsWithTheWholeRulesEveryStep)
{
    cafetest::ExpectSameBothWays(PlayDay);
}

}  // namespace cafeitemtest
