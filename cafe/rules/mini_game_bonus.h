#pragma once

#include "cafe/items/cafe_configs.h"

// The mini-game's bonus types, as its runs name them.
enum class MiniGameBonus : int { Coin = 0, Happy = 1, Clean = 2, Speed = 3, Ice = 4 };

// What a run of the mini-game gives: every field that is not 0 takes effect.
struct MiniGameBonusEffect {
    const char* name = "";   // for the trace
    const char* sound = "";  // "" for an unknown type
    int money = 0;
    float clientPatience = 0.0f;  // to every active client
    float workerTidiness = 0.0f;  // to every placed worker
    float speedSeconds = 0.0f;    // the heroine's speed bonus
    float freezeSeconds = 0.0f;   // the freeze timer
};

// The bonus of a run of type with factor = run length - 2 (1 for a run of 3). The coin pays the run of 3's amount
// for factor 1 and the run of 4's for every longer run, the money upgrade's amounts when it is bought; the speed
// bonus lasts the heroine's time for a run of 3 or of 4 (her parameters, none: 0).
MiniGameBonusEffect MiniGameBonusOf(int type, int factor, const BonusValues& values, bool moneyUpgrade,
                                    const PersParams* heroine);
