/*
 * Builds level 1's tutorial table once, as a function-local static, and returns a reference that
 * stays valid for the run. Each step waits for its key, then shows and hides notes and locks and
 * unlocks actions and objects. Steps 35-41 carry a RushEnded alternative that jumps to 42, where
 * the scene is reset behind the overlay, and step 45 jumps back to 34. The rush lesson therefore
 * starts again each time the rush ends before step 41 is passed. Step 41 itself jumps over the
 * reset to 46.
 */
#include "cafe/tutorial/tutorial_callbacks.h"
#include "cafe/tutorial/tutorial_tables.h"

// Level 1, one step a line. The lessons: the first client (steps 1-3); taking products from the three tables and
// serving (4-10); payment and cleaning at the wash stand (11-14); a second client (15-22); five clients at least
// 0.5 s apart (23-31); the rush (32-41): the cooks started and the orders taken in turn while the rush lasts, and
// when it ends first the scene is reset behind the overlay and the lesson starts again (42-45); the mini-game
// (46-49). One note shows at a time: a note that the next one replaces by itself stays up for kReadSeconds first.
namespace {

// Long enough to read a note of a line or two.
constexpr float kReadSeconds = 4.0f;
// While a note of the rush lesson waits for its reader, the rush lasts this long after the last click served
// (the café's own rush timeout is a player's pace, not a reader's).
constexpr float kLessonRushTimeout = 15.0f;

}  // namespace

// The trailing list holds the scripted piece types, handed out in order as bonus types: coin,
// clean, clean, happy, clean, coin. Steps 23-31 pace arrivals: each placement locks ClientsArrive
// and starts a 0.5 s delay, and the key-0 step after it unlocks arrivals only once that delay has
// run out. Step 31 leaves arrivals open. A step's delay also holds the following key-0 step, so
// step 3's kReadSeconds keep tutorial2 up for 4 s before step 4 replaces it.
const TutorialTable& MainTutorialTable()
{
    using enum TutorialKey;
    using enum TutorialAction;
    // clang-format off
    static const TutorialTable table{{
        /*  0 */ TutorialStep(Delay).LockActions({PatienceFalls, MiniGame, WorkProgresses, TidinessFalls}).LockObjects("table01;table02;table03;client_place01;client_place02;client_place03;client_sit_place01;client_sit_place02;trash_bin;wash_stand"),
        /*  1 */ TutorialStep(ClientPlaced).ShowDialogs("tutorial1").LockActions({ClientsArrive}).UnlockObjects("client_place01"),
        /*  2 */ TutorialStep(PickPassed).HideDialogs("tutorial1").LockObjects("client_place01"),
        /*  3 */ TutorialStep(OrderDecided).Delay(kReadSeconds).ShowDialogs("tutorial2"),
        /*  4 */ TutorialStep(Delay).ShowDialogs("tutorial3").HideDialogs("tutorial2").UnlockObjects("table01"),
        /*  5 */ TutorialStep(PickPassed).ShowDialogs("tutorial4").HideDialogs("tutorial3").LockObjects("table01").UnlockObjects("table02"),
        /*  6 */ TutorialStep(PickPassed).ShowDialogs("tutorial5").HideDialogs("tutorial4").LockObjects("table02").UnlockObjects("table03"),
        /*  7 */ TutorialStep(PickPassed).Delay(5.0f).ShowDialogs("tutorial6").HideDialogs("tutorial5").UnlockActions({WorkProgresses, TidinessFalls, TidinessRecovers}).LockObjects("table03"),
        /*  8 */ TutorialStep(WorkFinished).ShowDialogs("tutorial7").HideDialogs("tutorial6").UnlockObjects("table01"),
        /*  9 */ TutorialStep(PickPassed).ShowDialogs("tutorial8").HideDialogs("tutorial7").LockObjects("table01").UnlockObjects("client_place01"),
        /* 10 */ TutorialStep(PickPassed).HideDialogs("tutorial8").LockObjects("client_place01"),
        /* 11 */ TutorialStep(ClientPaid).Delay(3.0f).ShowDialogs("tutorial9"),
        /* 12 */ TutorialStep(DialogButton).ShowDialogs("tutorial10").HideDialogs("tutorial9").UnlockObjects("wash_stand"),
        /* 13 */ TutorialStep(HeroineUsedItem).ShowDialogs("tutorial11").HideDialogs("tutorial10").LockObjects("wash_stand").UnlockObjects("table01"),
        /* 14 */ TutorialStep(HeroineUsedItem).HideDialogs("tutorial11").UnlockActions({ClientsArrive}).LockObjects("table01"),
        /* 15 */ TutorialStep(ClientPlaced).ShowDialogs("tutorial12").LockActions({ClientsArrive}).UnlockObjects("client_place02"),
        /* 16 */ TutorialStep(OrderDecided).Delay(kReadSeconds).ShowDialogs("tutorial13").HideDialogs("tutorial12").LockObjects("client_place02"),
        /* 17 */ TutorialStep(Delay).Delay(0.1f).ShowDialogs("tutorial14").HideDialogs("tutorial13").UnlockObjects("table02"),
        /* 18 */ TutorialStep(HeroineUsedItem).ShowDialogs("tutorial15").HideDialogs("tutorial14").LockObjects("table02").UnlockObjects("table03"),
        /* 19 */ TutorialStep(HeroineUsedItem).ShowDialogs("tutorial16").HideDialogs("tutorial15").LockObjects("table03").UnlockObjects("client_place02"),
        /* 20 */ TutorialStep(PickPassed).ShowDialogs("tutorial17").HideDialogs("tutorial16"),
        /* 21 */ TutorialStep(DialogButton).ShowDialogs("tutorial18").HideDialogs("tutorial16;tutorial17").LockObjects("client_place02"),
        /* 22 */ TutorialStep(DialogButton).ShowDialogs("tutorial19").HideDialogs("tutorial18").UnlockActions({ClientsArrive}),
        /* 23 */ TutorialStep(ClientPlaced).Delay(0.5f).LockActions({ClientsArrive}),
        /* 24 */ TutorialStep(Delay).UnlockActions({ClientsArrive}),
        /* 25 */ TutorialStep(ClientPlaced).Delay(0.5f).LockActions({ClientsArrive}),
        /* 26 */ TutorialStep(Delay).UnlockActions({ClientsArrive}),
        /* 27 */ TutorialStep(ClientPlaced).Delay(0.5f).LockActions({ClientsArrive}),
        /* 28 */ TutorialStep(Delay).UnlockActions({ClientsArrive}),
        /* 29 */ TutorialStep(ClientPlaced).Delay(0.5f).LockActions({ClientsArrive}),
        /* 30 */ TutorialStep(Delay).UnlockActions({ClientsArrive}),
        /* 31 */ TutorialStep(ClientPlaced).Delay(0.5f),
        /* 32 */ TutorialStep(Delay).ShowDialogs("tutorial20").HideDialogs("tutorial19"),
        /* 33 */ TutorialStep(DialogButton).ShowDialogs("tutorial20a;tutorial20a1").HideDialogs("tutorial20").UnlockActions({MiniGame}).UnlockObjects("table01"),
        /* 34 */ TutorialStep(PickPassed).RushTimeout(kLessonRushTimeout).ShowDialogs("tutorial20a2").HideDialogs("tutorial20a1").LockObjects("table01").UnlockObjects("table02").Callback(TutorialResetRushTimer),
        /* 35 */ TutorialStep(PickPassed).RushTimeout(kLessonRushTimeout).ShowDialogs("tutorial20a3").HideDialogs("tutorial20a2").LockObjects("table02").UnlockObjects("table03").AddAlternative(TutorialStep(RushEnded).HideDialogs("tutorial20a2").LockObjects("table02").NextStep(42)),
        /* 36 */ TutorialStep(PickPassed).RushTimeout(kLessonRushTimeout).ShowDialogs("tutorial20a4").HideDialogs("tutorial20a3").LockObjects("table03").UnlockObjects("client_place01").AddAlternative(TutorialStep(RushEnded).HideDialogs("tutorial20a3").LockObjects("table03").NextStep(42)),
        /* 37 */ TutorialStep(PickPassed).RushTimeout(kLessonRushTimeout).ShowDialogs("tutorial20a5").HideDialogs("tutorial20a4").LockObjects("client_place01").UnlockObjects("client_place02").AddAlternative(TutorialStep(RushEnded).HideDialogs("tutorial20a4").LockObjects("client_place01").NextStep(42)),
        /* 38 */ TutorialStep(PickPassed).RushTimeout(kLessonRushTimeout).ShowDialogs("tutorial20a6").HideDialogs("tutorial20a5").LockObjects("client_place02").UnlockObjects("client_place03").AddAlternative(TutorialStep(RushEnded).HideDialogs("tutorial20a5").LockObjects("client_place02").NextStep(42)),
        /* 39 */ TutorialStep(PickPassed).RushTimeout(kLessonRushTimeout).ShowDialogs("tutorial20a7").HideDialogs("tutorial20a6").LockObjects("client_place03").UnlockObjects("client_sit_place02").AddAlternative(TutorialStep(RushEnded).HideDialogs("tutorial20a6").LockObjects("client_place03").NextStep(42)),
        /* 40 */ TutorialStep(PickPassed).RushTimeout(kLessonRushTimeout).ShowDialogs("tutorial20a8").HideDialogs("tutorial20a7").LockObjects("client_sit_place02").UnlockObjects("client_sit_place01").AddAlternative(TutorialStep(RushEnded).HideDialogs("tutorial20a7").LockObjects("client_sit_place02").NextStep(42)),
        /* 41 */ TutorialStep(PickPassed).RushTimeout(kLessonRushTimeout).Delay(kReadSeconds).ShowDialogs("tutorial21a").HideDialogs("tutorial20a8;tutorial20a").LockObjects("client_sit_place01").NextStep(46).AddAlternative(TutorialStep(RushEnded).HideDialogs("tutorial20a8").LockObjects("client_sit_place01").NextStep(42)),
        /* 42 */ TutorialStep(Delay).HideDialogs("tutorial20a").Callback(TutorialShowOverlay),
        /* 43 */ TutorialStep(FadeInEnded).ShowDialogs("tutorial21b").Callback(TutorialResetScene),
        /* 44 */ TutorialStep(DialogButton).HideDialogs("tutorial21b").Callback(TutorialHideOverlay),
        /* 45 */ TutorialStep(FadeOutEnded).ShowDialogs("tutorial20a;tutorial20a1").UnlockObjects("table01").NextStep(34),
        /* 46 */ TutorialStep(Delay).ShowDialogs("tutorial22").HideDialogs("tutorial21a").EnablePiece(4),
        /* 47 */ TutorialStep(BonusApplied).Delay(3.0f).ShowDialogs("tutorial23").HideDialogs("tutorial22"),
        /* 48 */ TutorialStep(DialogButton).Delay(3.0f).ShowDialogs("tutorial24").HideDialogs("tutorial23"),
        /* 49 */ TutorialStep(DialogButton).HideDialogs("tutorial24"),
    }, {0, 2, 2, 1, 2, 0}};
    // clang-format on
    return table;
}
