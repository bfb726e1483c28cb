/*
 * Step callbacks that act on the café through the controller's world: they reset the rush timer,
 * fade the overlay in or out through the controller, and put the scene back as a lesson found it
 * so it can be played again.
 */
#include "cafe/tutorial/tutorial_callbacks.h"

#include "board/world/board_world.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "cafe/rules/rush_bonus.h"
#include "cafe/tutorial/tutorial_controller.h"
#include "cafe/tutorial/tutorial_mini_game.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"

void TutorialResetRushTimer(TutorialController& tutorial)
{
    tutorial.World().Rules().GetRushBonus().timer = 0.0f;
}

void TutorialShowOverlay(TutorialController& tutorial)
{
    tutorial.ShowOverlay();
}

void TutorialHideOverlay(TutorialController& tutorial)
{
    tutorial.HideOverlay();
}

void TutorialResetScene(TutorialController& tutorial)
{
    CafeWorld& cafe = tutorial.World();
    // The heroine, the workers and the clients are found by name; any that is missing is skipped
    // without a warning.
    if (KCBoss* heroine = GetHeroine(cafe.Board())) {
        heroine->ClearTasks();
        heroine->PlaceAt("client_place02");
        heroine->SetMoveAnim(0);
    }
    if (TutorialMiniGame* miniGame = tutorial.GetMiniGame())
        miniGame->Reset();
    tutorial.RewindScriptedValues();
    for (const char* name : {"worker01", "worker02", "worker03"}) {
        if (KCWorker* worker = FindWorker(cafe.State(), name)) {
            worker->SetState(WorkerState::Idle);
            worker->ChangeTidiness(100.0f);
            worker->product.clear();
        }
    }
    for (const char* name : {"client01", "client02", "client03", "client_sit01", "client_sit02"}) {
        if (KCClient* client = FindClientByName(cafe.State(), name)) {
            client->product.clear();
            client->RestartOrders();
        }
    }
}
