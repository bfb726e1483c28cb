// The café's cutscenes on the engine over the real platform: day 2 of the café fixture, which comix_test.sh gives
// flat-colour parts and the cutscenes of its own fixture (one when the day opens, one when it closes), started on
// the board's loader thread. Everything else happens by real input: the start cutscene is skipped and ended by
// clicks, the day is played, the success debriefing's button plays the finish cutscene, and its button goes on
// with the career. The game holds still at fixed moments of a cutscene's time so that the script can take its
// screenshots. It reports on stdout, one line each, as things happen:
//   comix NAME episode N at T   the cutscene NAME shows its episode N (from 0) since the cutscene's time T
//   comix NAME done at T        every episode of NAME has played by time T: it holds until its button
//   comix sound OBJECT          the cutscene's sound OBJECT is playing
//   hold NAME T                 the game holds still at time T of the cutscene NAME ("intro 0.25", "outro 0.20",
//                               "outro 1.15": the update nearest to that time)
//   resume NAME T               it goes on
//   trace EVENT                 an event of play the café traced ("comix intro start", "continue 3", ...)
//   playing N                   level N's play has begun and its briefing is gone
//   client waiting, order taken, cook working, cook ready, money N   the first day's steps, as in cafe_e2e_app.h
//   result M R L, failed        as in cafe_e2e_app.h
//   ended                       the session ended through the program's own path
//
//   comix_app CONTENT_DIR
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "cafe/comix/kc_comix.h"
#include "cafe/comix/kc_comix_object_sound.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_state.h"
#include "engine/audio/sound_channel.h"
#include "engine/text/loc_table.h"
#include "tests/e2e/cafe_e2e_app.h"
#include "tests/e2e/engine_e2e_main.h"

namespace {

struct ComixHold {
    const char* comix;
    float time;
};
constexpr ComixHold kHolds[] = {{"intro", 0.25f}, {"outro", 0.20f}, {"outro", 1.15f}};

class ComixApp : public CafeE2eApp {
public:
    ComixApp(Plix::AppServices services, const std::string& contentDir)
        : CafeE2eApp(std::move(services), contentDir, 2)
    {
    }

    // The texts, as the game application reads them before its start-up.
    void Init() override
    {
        GetLocTable()->Load();
        CafeE2eApp::Init();
    }

private:
    void OnBoardMade() override
    {
        // Events may be traced on the level loader's thread too: Say writes whole lines.
        Board().GetState().trace = [](const std::string& event) { Say("trace " + event); };
    }

    void UpdateBoard() override
    {
        WatchComix();
        WatchPlay();
    }

    // Which episode the cutscene on screen shows, and its sounds once they play.
    void WatchComix()
    {
        const KCComix& comix = *Screen().GetComix();
        if (!comix.visible || !comix.IsLoaded()) {
            mComixName.clear();
            return;
        }
        char time[32];
        std::snprintf(time, sizeof time, "%.2f", static_cast<double>(comix.GetTime()));
        if (comix.GetComixName() != mComixName) {
            mComixName = comix.GetComixName();
            mEpisode = -1;
            mSoundsHeard.clear();
        }
        if (comix.GetCurrentEpisode() != mEpisode) {
            mEpisode = comix.GetCurrentEpisode();
            if (mEpisode < comix.GetEpisodeCount())
                Say("comix " + mComixName + " episode " + std::to_string(mEpisode) + " at " + time);
            else
                Say("comix " + mComixName + " done at " + time);
        }
        for (const auto& object : comix.GetObjects()) {
            KCComixObjectSound* sound = object->AsSound();
            if (!sound || !sound->GetChannel() || sound->GetChannel()->Channel() == 0)
                continue;
            if (mSoundsHeard.insert(object->GetName()).second)
                Say("comix sound " + object->GetName());
        }
        // The time goes in steps of the frame time: the hold comes at the step nearest to its moment.
        const float halfStep = static_cast<float>(mFrameTime) / 2000.0f;
        for (const ComixHold& hold : kHolds) {
            char name[64];
            std::snprintf(name, sizeof name, "%s %.2f", hold.comix, static_cast<double>(hold.time));
            if (mComixName == hold.comix && comix.GetTime() >= hold.time - halfStep && mHeld.insert(name).second) {
                HoldAt(name);
                return;
            }
        }
    }

    void WatchPlay()
    {
        // While a level loads, the loader's thread makes its items and sets its number.
        if (Board().IsLevelLoading())
            return;
        if (Board().GetLevel() != mPlayingLevel) {
            // The briefing holds the board until its start button: here it goes as soon as play begins.
            if (!Board().IsPlaying() || !DismissBriefing())
                return;
            mPlayingLevel = Board().GetLevel();
            Say("playing " + std::to_string(mPlayingLevel));
        }
        // Only the first day is played here.
        if (mPlayingLevel == 2)
            WatchDay();
    }

    std::set<std::string> mHeld;
    std::string mComixName;
    int mEpisode = -1;
    std::set<std::string> mSoundsHeard;
    int mPlayingLevel = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    return e2e::RunEngineApp<ComixApp>(argc, argv, "comix_app", u"Cutscene test", "ComixTest");
}
