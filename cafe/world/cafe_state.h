#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cafe/items/cafe_configs.h"
#include "cafe/tasks/level_tasks.h"
#include "cafe/tutorial/tutorial_controller.h"

class CafeWorld;
class KCClient;
class KCWorker;

// Everything of the café that lives across its items and levels: the tuning read from cfg/cfg.xml, the registries
// the items keep of each other, the tutorial and the level's tasks. Its café world owns it.
//
// The configuration is read on the start-up loading thread and the items register themselves on the level-loader
// thread while no level plays; everything else runs on the main thread.
struct CafeState {
    explicit CafeState(CafeWorld& world) : tutorial(world) {}

    // --- configuration ---
    BonusValues bonus;
    HardModeParams hardMode;
    ClientTuning clientTuning;
    std::map<std::string, ClientSkinConfig> clientSkins;
    WorkerTuning workerTuning;
    std::map<std::string, WorkerConfig> workerConfigs;
    std::map<std::string, PersParams> persParams;
    std::map<std::string, PeriodItemConfig> periodItemConfigs;

    // --- registries of the level's items ---
    std::map<std::string, KCClient*> clientsByName;
    // The clients serving a visit, in the order they became active.
    std::vector<KCClient*> activeClients;
    // Free places, in the order they became free: only the front is ever offered.
    std::deque<KCClient*> freeStandClients;
    std::deque<KCClient*> freeSitClients;
    std::map<std::string, KCWorker*> workersByName;

    TutorialController tutorial;
    LevelTasks tasks;

    // Hears the events of play that matter (arrivals, orders, payments, breakdowns, tutorial keys, splashes, the
    // result): the café harness's trace. Empty: nobody listens.
    std::function<void(const std::string& event)> trace;
};
