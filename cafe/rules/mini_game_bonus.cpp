/*
 * Turns a finished mini-game run into its effect. It names the trace and the sound and fills at
 * most one amount field by the run's type; the caller applies whatever is not 0.
 */
#include "cafe/rules/mini_game_bonus.h"

#include "engine/app/content_names.h"

MiniGameBonusEffect MiniGameBonusOf(int type, int factor, const BonusValues& values, bool moneyUpgrade,
                                    const PersParams* heroine)
{
    MiniGameBonusEffect effect;
    // Only factor 1 (a run of 3) picks the run-of-3 amounts; factor 2, 3 or more all pick the
    // run-of-4 ones.
    const bool runOfThree = factor == 1;
    // Happy, Clean and Ice scale with the factor: a run of 5 (factor 3) with iceAgeTimeout 2
    // freezes for 6 seconds.
    const float steps = static_cast<float>(factor);
    switch (static_cast<MiniGameBonus>(type)) {
    case MiniGameBonus::Coin:
        effect.name = "coin";
        effect.sound = names::sound::kMinigameCoin;
        if (moneyUpgrade)
            effect.money = runOfThree ? values.coin3Upgrade : values.coin4Upgrade;
        else
            effect.money = runOfThree ? values.coin3 : values.coin4;
        break;
    case MiniGameBonus::Happy:
        effect.name = "happy";
        effect.sound = names::sound::kMinigameHappy;
        effect.clientPatience = steps * values.clientStamina;
        break;
    case MiniGameBonus::Clean:
        effect.name = "clean";
        effect.sound = names::sound::kMinigameClean;
        effect.workerTidiness = steps * values.workerStamina;
        break;
    case MiniGameBonus::Speed:
        effect.name = "speed";
        effect.sound = names::sound::kMinigameMomentready;
        if (heroine)
            effect.speedSeconds = runOfThree ? heroine->bonusSpeedTime3 : heroine->bonusSpeedTime4;
        break;
    case MiniGameBonus::Ice:
        effect.name = "ice";
        effect.sound = names::sound::kMinigameIce;
        effect.freezeSeconds = steps * values.iceAgeTimeout;
        break;
    default:
        break;
    }
    return effect;
}
