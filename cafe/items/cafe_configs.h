#pragma once

// The per-skin tuning records of the café's items, read from cfg/cfg.xml with the game configuration. Readers
// read every element into one working record that is not reset between elements (a key missing from an element
// keeps the previous element's value); the first element of a name keeps the entry.

#include <map>
#include <string>

class KCWorker;

// clients/client: one client skin.
struct ClientSkinConfig {
    int idleStopFrame = 0;
    float idleRestartMin = 0.0f;
    float idleRestartMax = 0.0f;
    float patienceSpeed = 0.0f;
    float decisionTime = 0.0f;
    float eatingTime = 0.0f;
    int moneyGreen = 0;
    int moneyYellow = 0;
    int moneyRed = 0;
    int lossMoney = 0;
    float scandalLevel = 0.0f;
    float scandalPause = 0.0f;
    float servedBonus = 0.0f;
    bool overridden = false;
    float startPatience = 100.0f;
    // What a level override replaced, put back when the level is unloaded.
    float savedPatienceSpeed = 0.0f;
    int savedMoney[3] = {0, 0, 0};
    int savedLossMoney = 0;
};

// The attributes of the clients element.
struct ClientTuning {
    float greenLevel = 0.0f;
    float yellowLevel = 0.0f;
    float redLevel = 0.0f;
    float scandalEffect = 0.0f;
    float scandalBubbleTime = 0.0f;
};

// workers/worker: one worker skin.
struct WorkerConfig {
    float workTime = 0.0f;
    float tidinessUp = 0.0f;
    float tidinessDown = 0.0f;
    int lookFrame = 0;
    float tidinessUpgradeFactor = 0.0f;
    float speedUpgradeFactor = 0.0f;
    bool overridden = false;
    float startTidiness = 100.0f;
    float idleRestartMin = 0.0f;
    float idleRestartMax = 0.0f;
    int idleStopFrame = 0;
    std::string workSound;
    std::string product;
    std::string productType;
    int id = 0;                  // 1 for the first worker element read, then 2, ...: the upgrade index
    KCWorker* worker = nullptr;  // the worker item using it in the current level
    // What a level override replaced.
    float savedWorkTime = 0.0f;
    float savedTidinessUp = 0.0f;
    float savedTidinessDown = 0.0f;
};

// The attributes of the workers element: the tidiness meter's bands.
struct WorkerTuning {
    float greenLevel = 0.0f;
    float yellowLevel = 0.0f;
    float redLevel = 0.0f;
};

// perses/pers: the heroine's (and any character's) parameters beyond its walking speed.
struct PersParams {
    float washTime = 0.0f;
    float speedAddUpgrade = 0.0f;
    float speedAddBonus = 0.0f;
    float bonusSpeedTime3 = 0.0f;
    float bonusSpeedTime4 = 0.0f;
    float idleRestartMin = 0.0f;
    float idleRestartMax = 0.0f;
    int idleStopFrame = 0;
};

// period_items/period_item: the range of a machine's random period, by item name.
struct PeriodItemConfig {
    float timeoutMin = 0.0f;
    float timeoutMax = 0.0f;
};

// The money, patience, tidiness and freeze of the mini-game's bonuses, and the rest of a client place (the level
// element of the configuration); all 0 until read.
struct BonusValues {
    int coin3 = 0;
    int coin4 = 0;
    int coin3Upgrade = 0;
    int coin4Upgrade = 0;
    float workerStamina = 0.0f;
    float clientStamina = 0.0f;
    float iceAgeTimeout = 0.0f;
    float clientPause = 0.0f;
};

// The hard mode's opening: one set for the run, replaced only by a level that has hard_mode_desc.
struct HardModeParams {
    float startDelay = 0.0f;
    float startTimePassedMult = 1.0f;
    int additionalClients = 0;
};
