#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cafe/items/cafe_configs.h"
#include "cafe/tasks/level_tasks.h"
#include "cafe/tutorial/tutorial_controller.h"

class GameClock;
class KCClient;
class KCWorker;

// Everything of the café that lives across its items and levels: the tuning read from cfg/cfg.xml, the registries
// the items keep of each other, the tutorial and the level's tasks. The café board owns the one instance (Cafe()
// reaches it).
//
// The configuration is read on the start-up loading thread and the items register themselves on the level-loader
// thread while no level plays; everything else runs on the main thread.
struct CafeState {
    // The tutorial's delays run on the clock of the level's world.
    explicit CafeState(GameClock& clock) : tutorial(clock) {}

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

// The café board's state. A café board must exist.
CafeState& Cafe();

// One event of play to the trace listener, printf-style; nothing when nobody listens.
void CafeTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
