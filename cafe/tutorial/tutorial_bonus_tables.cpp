#include "cafe/tutorial/tutorial_tables.h"

#include "engine/app/content_names.h"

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
    static const TutorialTable coin = BonusTable(names::ui::kTutorialBonusCoin);
    static const TutorialTable happy = BonusTable(names::ui::kTutorialBonusHappy);
    static const TutorialTable speed = BonusTable(names::ui::kTutorialBonusSpeed);
    static const TutorialTable ice = BonusTable(names::ui::kTutorialBonusIce);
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
