#pragma once

// What the client tests stand on: a café board, the client tuning of a small cfg.xml and a scene of counter
// places, a table and the heroine, run in hand-fed steps of game time. The trace of play is kept.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/level/client_visit.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client_sit.h"
#include "cafe/items/kc_client_stand.h"
#include "cafe/products/product_codes.h"
#include "cafe/world/cafe_state.h"
#include "tests/board/items/item_test_support.h"

namespace clienttest {

// Green above 70, yellow above 40. Skin a: 30/20/10, losing 10, thinking 1 s, eating 2 s. The others carry a's
// keys over where they leave them out.
inline constexpr const char* kClientConfig = R"(<cfg><clients patience_g_level="70" patience_y_level="40"
    patience_r_level="10" scandal_effect="5" client_scandal_bubble_present="0.5">
  <client name="a" client_patience_speed="10" client_decision_timeout="1" client_eating_time="2"
    client_money01_g="30" client_money01_y="20" client_money01_r="10" client_losses_money="10"
    client_scandal_level="-1" client_scandal_timeout="3" client_bonus_time_effect="0"/>
  <client name="b" client_money01_g="50" client_losses_money="30"/>
  <client name="c" client_losses_money="20"/>
  <client name="quick" client_decision_timeout="0" client_patience_speed="0"/>
  <client name="calm" client_patience_speed="0"/>
  <client name="rowdy" client_patience_speed="0" client_scandal_level="100" client_scandal_timeout="1"/>
</clients></cfg>)";

// Two counter places with their clients, one table for four, the heroine and a worker's table.
inline constexpr const char* kClientScene = R"(
  <object class="pickable" name="client_place01"><part name="bar"/><part name="bar01_shadow01"/>
    <part name="client_money"/></object>
  <object class="client" name="client01"><part name="client_stand_up"/></object>
  <object class="pickable" name="client_place02"><part name="bar"/></object>
  <object class="client" name="client02"><part name="client_stand_up"/></object>
  <object class="pickable" name="client_sit_place01"><part name="client_table01_shadow01"/>
    <part name="client_table01_shadow02"/><part name="client_table01_shadow03"/>
    <part name="client_table01_shadow04"/></object>
  <object class="client_sit" name="client_sit01"><part name="client_sitting_up"/><part name="client_sitting_up"/>
    <part name="client_sitting_head"/></object>
  <object class="boss" name="boss"/>)";

inline constexpr const char* kClientPlacements = R"(
  <object name="client_place01"/><object name="client01"/><object name="client_place02"/>
  <object name="client02"/><object name="client_sit_place01"/><object name="client_sit01"/>)";

inline ClientVisitPtr MakeVisit(const std::string& type, std::vector<std::string> persons,
                                std::vector<std::string> products, bool vip = false)
{
    auto visit = std::make_shared<ClientVisit>();
    visit->type = type;
    for (std::size_t i = 0; i < persons.size() && i < ClientVisit::kMaxPersons; ++i)
        visit->persons[i] = persons[i];
    visit->products = std::move(products);
    visit->vip = vip;
    return visit;
}

// The café board with its two questions about a due visit open to the tests.
class ArrivalsBoard : public KCBoard_Game3 {
public:
    using KCBoard_Game3::MayPlace;
    using KCBoard_Game3::SpawnClient;
};

class ClientTest : public itemtest::ItemTest {
protected:
    ClientTest()
    {
        UseWorld(board.World());
        // The clients' own lines: the tutorial tells the keys they fire in lines of its own.
        state.trace = [this](const std::string& line) {
            if (line.rfind("tutorial", 0) != 0)
                trace.push_back(line);
        };
    }
    ~ClientTest() override { World().DestroyItems(); }

    void LoadConfig(const std::string& text)
    {
        config = enginetest::ParseXml(text);
        LoadClientConfigs(state, XmlSelectNode(config->Node(), "cfg"));
    }
    // The tuning, the scene and its placements, every item activated.
    void SetUpCafe(const std::string& scene = kClientScene, const std::string& placements = kClientPlacements)
    {
        WriteClientAnims();
        LoadConfig(kClientConfig);
        CreateScene(scene);
        Place(placements);
        World().ActivateItems();
    }
    // The looks of a standing client of each skin (one-shots of 0.3 s) and a still picture for every other part.
    void WriteClientAnims()
    {
        std::string body;
        for (const char* skin : {"a", "calm", "rowdy"})
            for (const char* anim : {"idle_green", "idle_yellow", "discontent", "direct_green", "direct_yellow",
                                     "idle_thinking", "scandal", "go_happy", "go_unhappy"})
                body += itemtest::Record(std::string("client_stand_up") + skin + anim, "forward", 10, 3);
        WriteAnm("client_stand_up", body);
        for (const char* part : {"bar", "bar01_shadow01", "client_money", "client_table01_shadow01",
                                 "client_table01_shadow02", "client_table01_shadow03", "client_table01_shadow04",
                                 "client_sitting_up", "client_sitting_head"})
            WriteAnm(part, itemtest::Record(std::string(part) + "still", "forward", 10, 1));
    }
    // n board steps of dt seconds: the game clock, then every placed item.
    void Step(float dt, int n = 1)
    {
        World().Clock().SetStep(dt);
        for (int i = 0; i < n; ++i) {
            World().Clock().Advance();
            World().UpdateItems();
        }
    }

    KCClientStand* Stand(const char* name) { return dynamic_cast<KCClientStand*>(FindItem(name)); }
    KCClientSit* Table() { return dynamic_cast<KCClientSit*>(FindItem("client_sit01")); }
    KCBoss* Heroine() { return dynamic_cast<KCBoss*>(World().Heroine()); }

    // The heroine takes the client's order and it decides at once (a frame of no time).
    void TakeOrder(KCClient* client)
    {
        ASSERT_TRUE(client->Interact(World().Heroine(), true));
        EXPECT_FALSE(client->Interact(World().Heroine(), false));
        ASSERT_EQ(client->GetState(), ClientState::Thinking);
    }
    // Hands the heroine holds a product that the client then gets.
    void Serve(KCClient* client, const std::string& primary, const std::string& secondary = "")
    {
        Heroine()->SetHands(primary, secondary);
        ASSERT_TRUE(client->Interact(World().Heroine(), true));
        EXPECT_FALSE(client->Interact(World().Heroine(), false));
    }

    ArrivalsBoard board;
    CafeWorld& cafeWorld = board.GetCafeWorld();
    CafeState& state = board.GetState();
    std::unique_ptr<XmlDocument> config;
    std::vector<std::string> trace;
};

}  // namespace clienttest
