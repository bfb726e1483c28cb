/*
 * Once the engine has loaded, OnLoadingFinished opens the interface description and builds the
 * board services, the board, its screen and the floor, then reads the configuration and starts the
 * level. Each PerformUpdate first honours a hold set by HoldAt, then runs the engine update and
 * UpdateBoard. By default UpdateBoard calls BeginPlay, which dismisses the briefing once the board
 * plays, and then WatchDay, which reports changes of client, cook and money. The destructor shuts
 * the board down and detaches it from the engine and widget manager.
 */
#include "tests/e2e/cafe_e2e_app.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "board/world/board_world.h"
#include "board/world/engine_board_services.h"
#include "cafe/items/kc_boss.h"
#include "cafe/screen/cafe_screen.h"
#include "engine/ui/kc_candy_widget.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"

// The floor under the board: one dark colour, so that every part drawn (and a cutscene without its own
// background) shows against it.
class CafeE2eApp::Floor : public KCCandyWidget {
public:
    Floor() : KCCandyWidget(nullptr) { Resize(0, 0, KCEngine::kWidth, KCEngine::kHeight); }
    void Draw(Plix::Graphics& g) override
    {
        g.SetColor(Color(40, 40, 40));
        g.FillRect(0, 0, width, height);
    }
};

CafeE2eApp::CafeE2eApp(Plix::AppServices services, const std::string& contentDir, int level)
    : KCEngine(std::move(services), contentDir), mLevel(level), mGoFile(contentDir + "/go"),
      mFloor(std::make_unique<Floor>())
{
}

CafeE2eApp::~CafeE2eApp()
{
    // Board and floor become children only after the board is made, so a null board means neither
    // was added.
    if (mBoard) {
        mBoard->Shutdown();
        SetLevelLoadTarget(nullptr);
        GetWidgetManager()->RemoveChild(mBoard.get());
        GetWidgetManager()->RemoveChild(mFloor.get());
    }
}

void CafeE2eApp::Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void CafeE2eApp::OnLoadingFinished()
{
    KCEngine::OnLoadingFinished();
    mUi = XmlOpenDocument(kUiFile);
    // When the document does not open, CafeScreen::Attach gets an empty XmlNode as root.
    const XmlNode root = mUi ? XmlSelectNode(mUi->Node(), "root") : XmlNode();
    // rfind at position 0 only tests the prefix: "result 50 1 2" is printed, every other shell
    // line is dropped.
    mShell.listener = [](const std::string& line) {
        if (line.rfind("result ", 0) == 0)
            Say(line);
    };
    mServices = std::make_unique<EngineBoardServices>(*this);
    mBoard = std::make_unique<KCBoard_Game3>(&mShell, mServices.get());
    mScreen = &CafeScreen::Attach(*mBoard, this, root);
    OnBoardMade();
    mFloor->SetVisible(true);
    GetWidgetManager()->AddChild(mFloor.get());
    GetWidgetManager()->AddChild(mBoard.get());
    // On failure the load target is never set and no level starts; the board stays on screen.
    if (!mBoard->LoadConfig()) {
        Say("failed");
        return;
    }
    SetLevelLoadTarget(mBoard.get());
    mBoard->StartLevel(mLevel, false, false);
}

void CafeE2eApp::PerformUpdate()
{
    if (!mHold.empty()) {
        std::error_code error;
        // The error_code overload does not throw: while the go file is missing, remove returns
        // false and the engine update is skipped, so the next update tries again.
        if (!std::filesystem::remove(mGoFile, error))
            return;
        Say("resume " + mHold);
        mHold.clear();
    }
    KCEngine::PerformUpdate();
    if (!mBoard)
        return;
    UpdateBoard();
}

void CafeE2eApp::UpdateBoard()
{
    if (BeginPlay())
        WatchDay();
}

bool CafeE2eApp::BeginPlay()
{
    if (mPlaying)
        return true;
    if (!mBoard->IsPlaying())
        return false;
    DismissBriefing();
    OnPlayBegins();
    mPlaying = true;
    Say("playing");
    return true;
}

bool CafeE2eApp::DismissBriefing()
{
    KCCandyWidget* briefing = mScreen->FindChild("briefingdlg");
    if (!briefing || !briefing->visible)
        return false;
    // Resume runs only if hiding left the count unchanged: 1 before and 1 after resumes, 1 before
    // and 0 after does not.
    const int pauses = mBoard->GetPauseCount();
    briefing->Hide();
    if (pauses > 0 && mBoard->GetPauseCount() == pauses)
        mBoard->Resume();
    return true;
}

void CafeE2eApp::WatchDay()
{
    BoardWorld& world = mBoard->World();
    // dynamic_cast yields null for a missing item or one of another type.
    auto* client = dynamic_cast<KCClient*>(world.FindItem("client01"));
    auto* worker = dynamic_cast<KCWorker*>(world.FindItem("worker01"));
    if (!client || !worker || !GetHeroine(world))
        return;
    if (client->GetState() != mClientState) {
        mClientState = client->GetState();
        // Once Thinking sets mOrdered, later returns to Waiting are tracked but not reported.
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
    // mMoney starts at 0, so nothing is said until the money first differs from 0.
    if (mBoard->GetMoney() != mMoney) {
        mMoney = mBoard->GetMoney();
        Say("money " + std::to_string(mMoney));
    }
}

void CafeE2eApp::HoldAt(const std::string& name)
{
    mHold = name;
    Say("hold " + name);
}
