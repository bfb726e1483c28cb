// The café round a day on the engine over the real platform: day 7 of the café fixture (cafe_round_test.sh copies
// it and gives its people and dialogs flat pictures) loaded on the board's loader thread, its briefing dismissed,
// the HUD over it and four pieces laid into the mini-game's row (coin, coin, happy, coin), then played by real
// clicks on to the debriefing. The game holds still at fixed moments so that the script can take its screenshots:
// at a hold it stops updating (drawing goes on) until the file "go" appears in the content folder, which it then
// removes. It reports on stdout, one line each, as things happen:
//   playing           the level has started and its briefing is gone; the row is laid
//   hold NAME         the game holds still: "start" at 2.0 s of level time; "debriefing+N" N updates after the
//                     update that showed the debriefing (100, 250, 350, 450, 550, 650)
//   resume NAME       it goes on
//   client waiting    the day's client stands at its place
//   order taken       the heroine took its order
//   cook working      the cook works
//   cook ready        the product lies on the table
//   money N           the money changed to N
//   result M R L      the career got the level's result: money, result code, level
//   trace EVENT       each event of the café's trace ("bonus coin 1", "reveal flash", ...)
//   failed            the level could not be loaded
//   ended             the session ended through the program's own path
//
//   cafe_round_app CONTENT_DIR
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/items/item_registry.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/debriefing/kc_board_debriefing.h"
#include "cafe/harness/recording_cafe_shell.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "cafe/minigame/kc_mini_game.h"
#include "engine/app/kc_engine.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"
#include "tests/e2e/engine_e2e_main.h"

namespace {

constexpr float kStartHold = 2.0f;
constexpr int kDebriefingHolds[] = {100, 250, 350, 450, 550, 650};

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The floor under the board: one dark colour, so that every part drawn shows against it.
class RoundFloor : public KCCandyWidget {
public:
    RoundFloor() : KCCandyWidget(nullptr) { Resize(0, 0, KCEngine::kWidth, KCEngine::kHeight); }
    void Draw(Plix::Graphics& g) override
    {
        g.SetColor(Color(40, 40, 40));
        g.FillRect(0, 0, width, height);
    }
};

class CafeRoundApp : public KCEngine {
public:
    CafeRoundApp(Plix::AppServices services, const std::string& contentDir)
        : KCEngine(std::move(services), contentDir), mGoFile(contentDir + "/go")
    {
    }

    ~CafeRoundApp() override
    {
        if (mBoard) {
            mBoard->Shutdown();
            SetLevelLoadTarget(nullptr);
            GetWidgetManager()->RemoveChild(mBoard.get());
            GetWidgetManager()->RemoveChild(&mFloor);
        }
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
        mFloor.SetVisible(true);
        GetWidgetManager()->AddChild(&mFloor);
        GetWidgetManager()->AddChild(mBoard.get());
        if (!mBoard->LoadConfig()) {
            Say("failed");
            return;
        }
        SetLevelLoadTarget(mBoard.get());
        mBoard->StartLevel(7, false, false);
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
        if (!mPlaying) {
            if (!mBoard->IsPlaying())
                return;
            Start();
        }
        if (!mBoard->GetState().trace)
            mBoard->GetState().trace = [](const std::string& event) { Say("trace " + event); };
        Watch();
        Holds();
    }

private:
    void Start()
    {
        // The briefing holds the board until its start button: here it goes at once.
        if (KCCandyWidget* briefing = mBoard->FindChild("briefingdlg"); briefing && briefing->visible) {
            const int pauses = mBoard->GetPauseCount();
            briefing->Hide();
            if (pauses > 0 && mBoard->GetPauseCount() == pauses)
                mBoard->Resume();
        }
        if (KCMiniGame* row = mBoard->GetMiniGame()) {
            for (int type : {0, 0, 1, 0})
                row->AddPieceOfType(type, true, false);
        }
        mPlaying = true;
        Say("playing");
    }

    void HoldAt(const std::string& name)
    {
        mHold = name;
        Say("hold " + name);
    }

    void Holds()
    {
        if (!mStartHeld && mBoard->GetLevelTime() >= kStartHold) {
            mStartHeld = true;
            HoldAt("start");
            return;
        }
        const KCBoard_Debriefing* debriefing = mBoard->GetDebriefing(false);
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

    void Watch()
    {
        auto* client = dynamic_cast<KCClient*>(FindItem("client01"));
        auto* worker = dynamic_cast<KCWorker*>(FindItem("worker01"));
        if (!client || !worker)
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
    RecordingCafeShell mShell;
    std::unique_ptr<XmlDocument> mUi;
    RoundFloor mFloor;
    std::unique_ptr<KCBoard_Game3> mBoard;
    bool mPlaying = false;
    std::string mHold;
    bool mStartHeld = false;
    int mUpdates = 0;
    int mDebriefingShownAt = -1;
    std::size_t mNextDebriefingHold = 0;
    bool mOrdered = false;
    ClientState mClientState = ClientState::Free;
    WorkerState mWorkerState = WorkerState::Idle;
    int mMoney = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    return e2e::RunEngineApp<CafeRoundApp>(argc, argv, "cafe_round_app", u"Cafe round test", "CafeRoundTest");
}
