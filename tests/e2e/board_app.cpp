// The game board on the engine, started from a content folder (board_test.sh writes it): once loading has
// finished the program loads level 1 on the board's loader thread and plays it. It reports on stdout, one line
// each:
//   playing          the level was loaded and has started
//   ready            the first frames of the level went out
//   hover NAME       the clickable item under the pointer changed (NAME "-" for none)
//   pick NAME        a click on a clickable item reached the board's pick queue and was taken
//   failed           the level could not be loaded
//   ended            the session ended through the program's own path
//
//   board_app CONTENT_DIR
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "board/items/kc_pick_item.h"
#include "board/level/kc_board_game.h"
#include "board/world/engine_board_services.h"
#include "engine/app/kc_engine.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "tests/board/level/plain_board.h"
#include "tests/e2e/engine_e2e_main.h"

namespace {

void Say(const char* fmt, auto... args)
{
    std::printf(fmt, args...);
    std::fflush(stdout);
}

// Reports what the script waits for; the level never ends.
class PlainBoard : public boardtest::PlainBoard {
public:
    bool mPlaying = false;

    void Draw(Plix::Graphics& g) override
    {
        g.SetColor(Color(40, 40, 40));
        g.FillRect(0, 0, width, height);
        KCBoard_Game::Draw(g);
    }
    bool IsLevelOver() override { return false; }
    void OnLevelStart() override
    {
        boardtest::PlainBoard::OnLevelStart();
        mPlaying = true;
        Say("playing\n");
    }
    void OnPick(KCPickItem* item) override { Say("pick %s\n", item->GetName().c_str()); }
    void OnLevelLoadFailed() override { Say("failed\n"); }
};

class BoardApp : public KCEngine {
public:
    using KCEngine::KCEngine;

    ~BoardApp() override
    {
        if (mBoard) {
            mBoard->Shutdown();
            SetLevelLoadTarget(nullptr);
            GetWidgetManager()->RemoveChild(mBoard.get());
        }
    }

    void OnLoadingFinished() override
    {
        KCEngine::OnLoadingFinished();
        mBoard = std::make_unique<PlainBoard>();
        mBoard->World().SetServices(&mServices);
        GetWidgetManager()->AddChild(mBoard.get());
        SetLevelLoadTarget(mBoard.get());
        mBoard->StartLevel(1, false, false);
    }

    void PerformUpdate() override
    {
        KCEngine::PerformUpdate();
        if (!mBoard || !mBoard->mPlaying)
            return;
        if (mReadyAt == 0)
            mReadyAt = mDrawCount.load() + 3;
        if (!mReady && mDrawCount.load() >= mReadyAt) {
            mReady = true;
            Say("ready\n");
        }
        KCPickItem* hovered = mBoard->GetHoveredItem();
        if (hovered != mHovered) {
            mHovered = hovered;
            Say("hover %s\n", hovered ? hovered->GetName().c_str() : "-");
        }
    }

private:
    EngineBoardServices mServices{*this};
    std::unique_ptr<PlainBoard> mBoard;
    KCPickItem* mHovered = nullptr;
    int mReadyAt = 0;
    bool mReady = false;
};

}  // namespace

int main(int argc, char** argv)
{
    return e2e::RunEngineApp<BoardApp>(argc, argv, "board_app", u"Board test", "BoardTest");
}
