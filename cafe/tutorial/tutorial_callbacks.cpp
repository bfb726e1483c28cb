#include "cafe/tutorial/tutorial_callbacks.h"

#include "cafe/board/kc_board_game3.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "cafe/tutorial/tutorial_controller.h"
#include "cafe/tutorial/tutorial_mini_game.h"

void TutorialResetRushTimer(TutorialController&)
{
    if (gCafeBoard)
        gCafeBoard->GetRushBonus().timer = 0.0f;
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
    if (KCBoss* heroine = gCafeBoard ? GetHeroine(gCafeBoard->World()) : nullptr) {
        heroine->ClearTasks();
        heroine->PlaceAt("client_place02");
        heroine->SetMoveAnim(0);
    }
    if (TutorialMiniGame* miniGame = tutorial.GetMiniGame())
        miniGame->Reset();
    tutorial.RewindScriptedValues();
    for (const char* name : {"worker01", "worker02", "worker03"}) {
        if (KCWorker* worker = FindWorker(name)) {
            worker->SetState(WorkerState::Idle);
            worker->ChangeTidiness(100.0f);
            worker->product.clear();
        }
    }
    for (const char* name : {"client01", "client02", "client03", "client_sit01", "client_sit02"}) {
        if (KCClient* client = FindClientByName(name)) {
            client->product.clear();
            client->RestartOrders();
        }
    }
}
