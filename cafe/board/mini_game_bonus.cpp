/*
 * Builds the effect of one mini-game bonus from its type and run factor: a name, a sound, and one
 * of money, client patience, worker tidiness, speed seconds or freeze seconds. A factor of 1
 * counts as a run of three, so coin and speed take their "3" values; any other factor takes the
 * "4" values. Happy, clean and ice scale their stamina or timeout value by the factor. An unknown
 * type returns the default effect.
 */
#include "cafe/board/mini_game_bonus.h"

MiniGameBonusEffect MiniGameBonusOf(int type, int factor, const BonusValues& values, bool moneyUpgrade,
                                    const PersParams* heroine)
{
    MiniGameBonusEffect effect;
    const bool runOfThree = factor == 1;
    // Used as a multiplier: factor 2 with clientStamina 5 gives 10 patience.
    const float steps = static_cast<float>(factor);
    switch (static_cast<MiniGameBonus>(type)) {
    case MiniGameBonus::Coin:
        effect.name = "coin";
        effect.sound = "minigame_coin";
        if (moneyUpgrade)
            effect.money = runOfThree ? values.coin3Upgrade : values.coin4Upgrade;
        else
            effect.money = runOfThree ? values.coin3 : values.coin4;
        break;
    case MiniGameBonus::Happy:
        effect.name = "happy";
        effect.sound = "minigame_happy";
        effect.clientPatience = steps * values.clientStamina;
        break;
    case MiniGameBonus::Clean:
        effect.name = "clean";
        effect.sound = "minigame_clean";
        effect.workerTidiness = steps * values.workerStamina;
        break;
    case MiniGameBonus::Speed:
        effect.name = "speed";
        effect.sound = "minigame_momentready";
        // Without the heroine's parameters the speed effect keeps its default seconds.
        if (heroine)
            effect.speedSeconds = runOfThree ? heroine->bonusSpeedTime3 : heroine->bonusSpeedTime4;
        break;
    case MiniGameBonus::Ice:
        effect.name = "ice";
        effect.sound = "minigame_ice";
        effect.freezeSeconds = steps * values.iceAgeTimeout;
        break;
    default:
        break;
    }
    return effect;
}
