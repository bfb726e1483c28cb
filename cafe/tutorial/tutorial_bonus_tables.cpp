#include "cafe/tutorial/tutorial_tables.h"

namespace {

// A bonus explained: the whole game stands still under its dialog until the dialog's button is pressed.
TutorialTable BonusTable(const char* dialog)
{
    using enum TutorialKey;
    using enum TutorialAction;
    // clang-format off
    return {{
        /* 0 */ TutorialStep(Delay).ShowDialogs(dialog).LockActions({Everything}),
        /* 1 */ TutorialStep(DialogButton).HideDialogs(dialog).UnlockActions({Everything}),
    }, {}};
    // clang-format on
}

}  // namespace

const TutorialTable* BonusTutorialTable(int type)
{
    static const TutorialTable coin = BonusTable("tutorial_bonus_coin");
    static const TutorialTable happy = BonusTable("tutorial_bonus_happy");
    static const TutorialTable speed = BonusTable("tutorial_bonus_speed");
    static const TutorialTable ice = BonusTable("tutorial_bonus_ice");
    switch (type) {
    case 0:
        return &coin;
    case 1:
        return &happy;
    case 3:
        return &speed;
    case 4:
        return &ice;
    default:
        return nullptr;  // the clean bonus is taught by the main table
    }
}
