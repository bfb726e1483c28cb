// A whole survival level played headless from a script of picks with a seeded random source: clients arrive by
// the generator's draws, the heroine walks to the clicked stations and serves them, the days pass with the money,
// and the level ends two seconds after its third day. The same seed gives the same trace.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "board/items/kc_pick_item.h"
#include "board/level/kc_board_game.h"
#include "board/paths/kc_character_info.h"
#include "board/paths/kc_move_item.h"
#include "engine/app/engine_random.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"
#include "tests/board/items/item_test_support.h"
#include "tests/board/level/board_test_support.h"
#include "tests/engine/textures/engine_content.h"

namespace {

using boardtest::ContentFolder;

// A seeded 15-bit source, as the café's whole-level tests use.
class SeededRandom final : public EngineRandomSource {
public:
    explicit SeededRandom(uint32_t seed) : state_(seed) {}
    int Next() override
    {
        // Linear congruential step; uint32_t arithmetic wraps modulo 2^32. For example, seed 0
        // becomes 12345, and 12345 >> 16 is 0, so the first draw is 0.
        state_ = state_ * 1103515245u + 12345u;
        // Keeps bits 16 to 30 of the state, so each draw lies in 0..32767.
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_;
};

class Heroine : public KCMoveItem {
public:
    using KCMoveItem::KCMoveItem;
    // Accepts every task. Only a real interaction (test false) appends the item's name, so the
    // served list records the order in which the heroine reached the stations.
    bool Interact(KCItem* other, bool test) override
    {
        if (!test)
            served += other->GetName() + " ";
        return true;
    }
    std::string served;
};

class Station : public KCPickItem {
public:
    using KCPickItem::KCPickItem;
    // Stations accept every interaction, both in a test and in a real one, so the heroine's task
    // is never refused on the station's side.
    bool Interact(KCItem*, bool) override { return true; }
};

// Clients pay as they arrive; the heroine takes the clicked stations' tasks; three days end the level.
class RunBoard : public boardtest::TestBoard {
public:
    std::ostringstream log;
    // Replaces TestBoard's recorder: every arrival is accepted and pays 40. The money, not the
    // clock, moves the survival days forward, so the days in the trace follow from how many
    // clients the seeded draws bring.
    bool SpawnClient(const ClientVisitPtr& visit) override
    {
        log << "client " << visit->persons[0] << " at " << GetEventQueue().GetClock() << " orders";
        for (const std::string& product : visit->products)
            log << " " << product;
        log << "\n";
        AddMoney(40);
        return true;
    }
    // Overrides TestBoard's trace entry. Each queued pick becomes a task for the heroine. The cast
    // holds because the scene's heroine object is created from the registered run_heroine class.
    void OnPick(KCPickItem* item) override
    {
        log << "pick " << item->GetName() << " at step " << playableSteps << "\n";
        static_cast<KCMoveItem*>(World().Heroine())->AddTask(item);
    }
    // From day 3 on, levelOver makes IsLevelOver report true, and the board then plays on to
    // OnLevelEnd.
    void OnSurvivalDayDone() override
    {
        log << "day " << GetDay() << " at step " << playableSteps << "\n";
        levelOver = GetDay() >= 3;
    }
    void OnLevelEnd() override { log << "end at step " << playableSteps << "\n"; }
};

// Each stand point lies at its item's position plus its offset: stove (300,100) + 40 in y gives
// (300,140), and sink (100,300) + 30 in x gives (130,300). The heroine reaches both from the door
// through the centre.
constexpr const char* kScene = R"(<root><objects>
    <object class="run_heroine" name="boss" start_point="door"><part name="body"/></object>
    <object class="run_station" name="stove" pos_x="300" pos_y="100" rgn="280 80 320 80 320 120 280 120">
      <point owner="boss" direction="t" offs_y="40"/><part name="checkmark"/><part name="checkmark"/></object>
    <object class="run_station" name="sink" pos_x="100" pos_y="300" rgn="80 280 120 280 120 320 80 320">
      <point owner="boss" direction="l" offs_x="30"/></object>
  </objects>
  <graphs><graph name="boss"><points><point name="door" x="200" y="400"/><point name="centre" x="200" y="200"/></points>
    <edges><edge p1="door" p2="centre"/><edge p1="centre" p2="stove"/><edge p1="centre" p2="sink"/></edges>
  </graph></graphs></root>)";

// Each stage's templates are drawn with the seeded source. The stage points are the money targets
// that close each survival day.
constexpr const char* kLevel = R"(<level doc="scene.xml">
  <objects><object name="boss"/><object name="stove"/><object name="sink"/></objects>
  <events_queue>
    <templates>
      <order_template name="snack"><stand prob="1"><order_list prob="2"><order name="tea" prob="1"/>
        <order name="cake" prob="1"/></order_list><order_list prob="1"><order name="pie" prob="1"/></order_list>
      </stand></order_template>
    </templates>
    <stages>
      <stage points="120"><time_point_template prob="3" type="client" person1="ann" time_min="1" time_max="3"
        order_template="snack"/><time_point_template prob="1" type="family" person1="bob" time_min="2"
        time_max="5" order_template="snack"/></stage>
      <stage points="300"><time_point_template prob="1" type="client" person1="cy" time_min="0.5" time_max="2"
        order_template="snack"/></stage>
    </stages>
  </events_queue>
</level>)";

std::string PlayLevel(uint32_t seed)
{
    SeededRandom random(seed);
    // The source is global and points at a local; it is cleared at the end, after the board is
    // gone, so no later test draws from a dead object.
    SetEngineRandomSource(&random);
    std::string trace;
    {
        ContentFolder content;
        content.Write("scene.xml", kScene);
        content.Write("cfg/e001.xml", kLevel);
        content.Write("anm/body.anm", anmtest::AnmBytes(itemtest::Record("bodybidle", "loop", 10, 2) +
                                                        itemtest::Record("bodytridle", "loop", 10, 2)));
        // Gives the heroine a move speed, which makes the walks between stations take a set number
        // of steps.
        auto config = enginetest::ParseXml(R"(<root><perses><pers name="boss" move_speed="150"/></perses></root>)");

        RunBoard board;
        // Characters and item classes must be registered before the load. Otherwise the scene's
        // run_* objects have no class and are left out.
        board.World().Characters().Load(XmlSelectNode(config->Node(), "root"));
        board.World().ItemClasses().Register<Heroine>("run_heroine");
        board.World().ItemClasses().Register<Station>("run_station");
        // Survival level 1, read from cfg/e001.xml.
        EXPECT_TRUE(board.LoadLevelNow(1, true, false));
        auto* boss = static_cast<Heroine*>(board.World().Heroine());
        boss->LoadCharacter();
        boss->SetAnimation("idle", true);
        // Drawing every hundredth step into an offscreen image runs Draw along the whole level.
        Plix::MemoryImage screen(nullptr);
        screen.Create(512, 512);
        Plix::Graphics g(&screen);
        const struct {
            int step;
            const char* item;
        } script[] = {{50, "stove"}, {60, "sink"}, {70, "stove"}, {400, "sink"}, {900, "stove"}};
        int next = 0;
        // The 5000-step cap stops the loop if the level never ends.
        for (int step = 0; step < 5000 && board.IsPlaying(); ++step) {
            // Picks are keyed to playable steps rather than loop steps. A paused update does not
            // advance playableSteps, and next moves on after each pick, so each pick fires once.
            if (next < static_cast<int>(std::size(script)) && board.playableSteps == script[next].step) {
                // The pick is only queued here; OnPick runs inside the following Update.
                board.GamePickByName(script[next].item);
                ++next;
            }
            board.Update();
            if (step % 100 == 0) {
                const Plix::Point at = boss->GetPosition();
                board.log << "boss at " << at.x << "," << at.y << " facing " << boss->GetOrientation() << "\n";
                board.Draw(g);
            }
        }
        board.log << "served " << boss->served << "\n";
        trace = board.log.str();
        // Shutdown runs while the board still exists, before the scope closes.
        board.Shutdown();
    }
    SetEngineRandomSource(nullptr);
    return trace;
}

TEST(BoardRunTest, ASurvivalLevelPlaysToItsEndAndTheSameSeedGivesTheSameTrace)
{
    const std::string first = PlayLevel(20261211);
    EXPECT_NE(first.find("day 3"), std::string::npos) << first;
    EXPECT_NE(first.find("end at step"), std::string::npos) << first;
    EXPECT_NE(first.find("served stove sink stove sink stove"), std::string::npos) << first;
    EXPECT_NE(first.find("facing tr"), std::string::npos) << first;
    // A second run with the same seed must repeat the trace character for character, and a
    // different seed must change it.
    EXPECT_EQ(PlayLevel(20261211), first);
    EXPECT_NE(PlayLevel(7), first);
}

}  // namespace
