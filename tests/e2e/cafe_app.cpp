// The café on the engine over the real platform: day 2 of the café fixture (cafe_test.sh copies it and gives its
// heroine, client, cook and counter flat-colour animations) loaded on the board's loader thread, its briefing
// dismissed, then played by real clicks. It reports on stdout, one line each, as things happen:
//   playing           the level has started and its briefing is gone
//   client waiting    the day's client stands at its place
//   order taken       the heroine took its order (she stands at the place)
//   cook working      the cook works (she stands at its table)
//   cook ready        the product lies on the table
//   money N           the money changed to N
//   result M R L      the career got the level's result: money, result code, level
//   failed            the level could not be loaded
//   ended             the session ended through the program's own path
//
//   cafe_app CONTENT_DIR
#include <cstdio>
#include <memory>
#include <string>

#include "board/items/item_registry.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/harness/recording_cafe_shell.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "engine/app/kc_engine.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"
#include "tests/e2e/engine_e2e_main.h"

namespace {

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The floor under the board: one dark colour, so that every part drawn shows against it.
class Floor : public KCCandyWidget {
public:
    Floor() : KCCandyWidget(nullptr) { Resize(0, 0, KCEngine::kWidth, KCEngine::kHeight); }
    void Draw(Plix::Graphics& g) override
    {
        g.SetColor(Color(40, 40, 40));
        g.FillRect(0, 0, width, height);
    }
};

class CafeApp : public KCEngine {
public:
    using KCEngine::KCEngine;

    ~CafeApp() override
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
        mBoard->StartLevel(2, false, false);
    }

    void PerformUpdate() override
    {
        KCEngine::PerformUpdate();
        if (!mBoard)
            return;
        if (!mPlaying) {
            if (!mBoard->IsPlaying())
                return;
            // The briefing holds the board until its start button: here it goes at once.
            if (KCCandyWidget* briefing = mBoard->FindChild("briefingdlg"); briefing && briefing->visible) {
                const int pauses = mBoard->GetPauseCount();
                briefing->Hide();
                if (pauses > 0 && mBoard->GetPauseCount() == pauses)
                    mBoard->Resume();
            }
            mPlaying = true;
            Say("playing");
        }
        Watch();
    }

private:
    void Watch()
    {
        auto* client = dynamic_cast<KCClient*>(FindItem("client01"));
        auto* worker = dynamic_cast<KCWorker*>(FindItem("worker01"));
        KCBoss* heroine = GetHeroine();
        if (!client || !worker || !heroine)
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

    RecordingCafeShell mShell;
    std::unique_ptr<XmlDocument> mUi;
    Floor mFloor;
    std::unique_ptr<KCBoard_Game3> mBoard;
    bool mPlaying = false;
    bool mOrdered = false;
    ClientState mClientState = ClientState::Free;
    WorkerState mWorkerState = WorkerState::Idle;
    int mMoney = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    return e2e::RunEngineApp<CafeApp>(argc, argv, "cafe_app", u"Cafe test", "CafeTest");
}
