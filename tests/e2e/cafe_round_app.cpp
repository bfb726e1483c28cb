// The café round a day on the engine over the real platform: day 7 of the café fixture (cafe_round_test.sh copies
// it and gives its people and dialogs flat pictures) loaded on the board's loader thread, its briefing dismissed,
// the HUD over it and four pieces laid into the mini-game's row (coin, coin, happy, coin), then played by real
// clicks on to the debriefing. The game holds still at fixed moments so that the script can take its screenshots.
// It reports on stdout, one line each, as things happen:
//   playing           the level has started and its briefing is gone; the row is laid
//   hold NAME         the game holds still: "start" at 2.0 s of level time; "expert" once the money has reached
//                     the day's expert goal; "debriefing+N" N updates after the update that showed the debriefing
//                     (100, 250, 350, 450, 550, 650)
//   resume NAME       it goes on
//   trace EVENT       each event of the café's trace ("bonus coin 1", "reveal flash", ...)
//   client waiting, order taken, cook working, cook ready, money N, result M R L, failed   as in cafe_e2e_app.h
//   ended             the session ended through the program's own path
//
//   cafe_round_app CONTENT_DIR
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

#include "cafe/debriefing/kc_board_debriefing.h"
#include "cafe/minigame/kc_mini_game.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_state.h"
#include "tests/e2e/cafe_e2e_app.h"
#include "tests/e2e/engine_e2e_main.h"

namespace {

constexpr float kStartHold = 2.0f;
// The fixture's day 7: its expert goal, reached by the one client's payment (the last update before the client
// walks out and the day ends, too quick a moment for a screenshot on a busy machine).
constexpr int kExpertMoney = 50;
constexpr int kDebriefingHolds[] = {100, 250, 350, 450, 550, 650};

class CafeRoundApp : public CafeE2eApp {
public:
    CafeRoundApp(Plix::AppServices services, const std::string& contentDir)
        : CafeE2eApp(std::move(services), contentDir, 7)
    {
    }

private:
    void UpdateBoard() override
    {
        if (!BeginPlay())
            return;
        if (!Board().GetState().trace)
            Board().GetState().trace = [](const std::string& event) { Say("trace " + event); };
        WatchDay();
        Holds();
    }

    void OnPlayBegins() override
    {
        if (KCMiniGame* row = Screen().GetMiniGame()) {
            for (int type : {0, 0, 1, 0})
                row->AddPieceOfType(type, true, false);
        }
    }

    void Holds()
    {
        if (!mStartHeld && Board().GetLevelTime() >= kStartHold) {
            mStartHeld = true;
            HoldAt("start");
            return;
        }
        if (!mExpertHeld && Board().GetMoney() >= kExpertMoney) {
            mExpertHeld = true;
            HoldAt("expert");
            return;
        }
        const KCBoard_Debriefing* debriefing = Screen().GetDebriefing(false);
        if (mDebriefingShownAt < 0) {
            if (debriefing && debriefing->visible)
                mDebriefingShownAt = mUpdates;
        }
        ++mUpdates;
        if (mDebriefingShownAt < 0 || mNextDebriefingHold >= std::size(kDebriefingHolds))
            return;
        const int after = mUpdates - 1 - mDebriefingShownAt;
        if (after == kDebriefingHolds[mNextDebriefingHold]) {
            ++mNextDebriefingHold;
            HoldAt("debriefing+" + std::to_string(after));
        }
    }

    bool mStartHeld = false;
    bool mExpertHeld = false;
    int mUpdates = 0;
    int mDebriefingShownAt = -1;
    std::size_t mNextDebriefingHold = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    return e2e::RunEngineApp<CafeRoundApp>(argc, argv, "cafe_round_app", u"Cafe round test", "CafeRoundTest");
}
