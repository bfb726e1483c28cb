// The café's cutscenes on the engine over the real platform: day 2 of the café fixture, which comix_test.sh gives
// flat-colour parts and the cutscenes of its own fixture (one when the day opens, one when it closes), started on
// the board's loader thread. Everything else happens by real input: the start cutscene is skipped and ended by
// clicks, the day is played, the success debriefing's button plays the finish cutscene, and its button goes on
// with the career. The game holds still at fixed moments of a cutscene's time so that the script can take its
// screenshots: at a hold it stops updating (drawing goes on) until the file "go" appears in the content folder,
// which it then removes. It reports on stdout, one line each, as things happen:
//   comix NAME episode N at T   the cutscene NAME shows its episode N (from 0) since the cutscene's time T
//   comix NAME done at T        every episode of NAME has played by time T: it holds until its button
//   comix sound OBJECT          the cutscene's sound OBJECT is playing
//   hold NAME T                 the game holds still at time T of the cutscene NAME ("intro 0.25", "outro 0.20",
//                               "outro 1.15": the update nearest to that time)
//   resume NAME T               it goes on
//   trace EVENT                 an event of play the café traced ("comix intro start", "continue 3", ...)
//   playing N                   level N's play has begun and its briefing is gone
//   client waiting, order taken, cook working, cook ready, money N   the day's steps, as in cafe_app
//   result M R L                the career got the level's result: money, result code, level
//   failed                      the configuration could not be loaded
//   ended                       the session ended through the program's own path
//
//   comix_app CONTENT_DIR
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "board/items/item_registry.h"
#include "cafe/board/cafe_state.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/comix/kc_comix.h"
#include "cafe/comix/kc_comix_object_sound.h"
#include "cafe/harness/recording_cafe_shell.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/sound_channel.h"
#include "engine/text/loc_table.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"
#include "tests/e2e/engine_e2e_main.h"

namespace {

struct ComixHold {
    const char* comix;
    float time;
};
constexpr ComixHold kHolds[] = {{"intro", 0.25f}, {"outro", 0.20f}, {"outro", 1.15f}};

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The floor under the board: one dark colour, so that a cutscene without its own background shows against it.
class Floor : public KCCandyWidget {
public:
    Floor() : KCCandyWidget(nullptr) { Resize(0, 0, KCEngine::kWidth, KCEngine::kHeight); }
    void Draw(Plix::Graphics& g) override
    {
        g.SetColor(Color(40, 40, 40));
        g.FillRect(0, 0, width, height);
    }
};

class ComixApp : public KCEngine {
public:
    ComixApp(Plix::AppServices services, const std::string& contentDir)
        : KCEngine(std::move(services), contentDir), mGoFile(contentDir + "/go")
    {
    }

    ~ComixApp() override
    {
        if (mBoard) {
            mBoard->Shutdown();
            SetLevelLoadTarget(nullptr);
            GetWidgetManager()->RemoveChild(mBoard.get());
            GetWidgetManager()->RemoveChild(&mFloor);
        }
    }

    // The texts, as the game application reads them before its start-up.
    void Init() override
    {
        GetLocTable()->Load();
        KCEngine::Init();
    }

    void OnLoadingFinished() override
    {
        KCEngine::OnLoadingFinished();
        mUi = XmlOpenDocument(kUiFile);
        const XmlNode root = mUi ? XmlSelectNode(mUi->Node(), "root") : XmlNode();
        mShell.listener = [](const std::string& line) {
            if (line.rfind("result ", 0) == 0)
                Say(line);
        };
        mBoard = std::make_unique<KCBoard_Game3>(root, &mShell);
        // Events may be traced on the level loader's thread too: Say writes whole lines.
        mBoard->GetState().trace = [](const std::string& event) { Say("trace " + event); };
        mFloor.SetVisible(true);
        GetWidgetManager()->AddChild(&mFloor);
        GetWidgetManager()->AddChild(mBoard.get());
        if (!mBoard->LoadConfig()) {
            Say("failed");
            return;
        }
        SetLevelLoadTarget(mBoard.get());
        mBoard->StartLevel(2, false, false);
    }

    void PerformUpdate() override
    {
        if (!mHold.empty()) {
            std::error_code error;
            if (!std::filesystem::remove(mGoFile, error))
                return;
            Say("resume " + mHold);
            mHold.clear();
        }
        KCEngine::PerformUpdate();
        if (!mBoard)
            return;
        WatchComix();
        WatchPlay();
    }

private:
    // Which episode the cutscene on screen shows, and its sounds once they play.
    void WatchComix()
    {
        const KCComix& comix = *mBoard->GetComix();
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
                mHold = name;
                Say(std::string("hold ") + name);
                return;
            }
        }
    }

    void WatchPlay()
    {
        // While a level loads, the loader's thread makes its items and sets its number.
        if (mBoard->IsLevelLoading())
            return;
        if (mBoard->GetLevel() != mPlayingLevel) {
            // The briefing holds the board until its start button: here it goes as soon as play begins.
            KCCandyWidget* briefing = mBoard->FindChild("briefingdlg");
            if (!mBoard->IsPlaying() || !briefing || !briefing->visible)
                return;
            const int pauses = mBoard->GetPauseCount();
            briefing->Hide();
            if (pauses > 0 && mBoard->GetPauseCount() == pauses)
                mBoard->Resume();
            mPlayingLevel = mBoard->GetLevel();
            Say("playing " + std::to_string(mPlayingLevel));
        }
        // Only the first day is played here.
        if (mPlayingLevel != 2)
            return;
        auto* client = dynamic_cast<KCClient*>(FindItem("client01"));
        auto* worker = dynamic_cast<KCWorker*>(FindItem("worker01"));
        if (!client || !worker || !GetHeroine())
            return;
        if (client->GetState() != mClientState) {
            mClientState = client->GetState();
            if (mClientState == ClientState::Waiting && !mOrdered)
                Say("client waiting");
            if (mClientState == ClientState::Thinking) {
                mOrdered = true;
                Say("order taken");
            }
        }
        if (worker->GetState() != mWorkerState) {
            mWorkerState = worker->GetState();
            if (mWorkerState == WorkerState::Working)
                Say("cook working");
            if (mWorkerState == WorkerState::Ready)
                Say("cook ready");
        }
        if (mBoard->GetMoney() != mMoney) {
            mMoney = mBoard->GetMoney();
            Say("money " + std::to_string(mMoney));
        }
    }

    std::string mGoFile;
    std::string mHold;
    std::set<std::string> mHeld;
    RecordingCafeShell mShell;
    std::unique_ptr<XmlDocument> mUi;
    Floor mFloor;
    std::unique_ptr<KCBoard_Game3> mBoard;
    std::string mComixName;
    int mEpisode = -1;
    std::set<std::string> mSoundsHeard;
    int mPlayingLevel = 0;
    bool mOrdered = false;
    ClientState mClientState = ClientState::Free;
    WorkerState mWorkerState = WorkerState::Idle;
    int mMoney = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    return e2e::RunEngineApp<ComixApp>(argc, argv, "comix_app", u"Cutscene test", "ComixTest");
}
