#pragma once

// What the café's whole-program tests share: the café board over a dark floor, built from the interface
// description once the engine has loaded, its configuration read and one level started on the board's loader
// thread; the day's steps reported on stdout; holds for the script's screenshots; and a tear-down that shuts the
// board down before the engine goes. Each program adds its own steps through the hooks below.
//
// Lines every program prints (one each, as things happen):
//   client waiting    client01 stands at its place (before its order)
//   order taken       the heroine took its order
//   cook working      worker01 works
//   cook ready        its product lies on the table
//   money N           the money changed to N
//   result M R L      the career got the level's result: money, result code, level
//   hold NAME         the game holds still: it stops updating (drawing goes on) until the file "go" appears in
//                     the content folder, which it then removes
//   resume NAME       it goes on
//   failed            the configuration could not be loaded

#include <memory>
#include <string>

#include "cafe/board/kc_board_game3.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "engine/app/kc_engine.h"
#include "harness/recording_cafe_shell.h"

class CafeScreen;
class EngineBoardServices;
class XmlDocument;

class CafeE2eApp : public KCEngine {
public:
    // level: the level started once the engine has loaded.
    CafeE2eApp(Plix::AppServices services, const std::string& contentDir, int level);
    ~CafeE2eApp() override;

    void OnLoadingFinished() override;
    void PerformUpdate() override;

    // Writes one whole line on stdout at once; any thread may call it.
    static void Say(const std::string& line);

protected:
    // The board has just been made; its configuration is not read yet.
    virtual void OnBoardMade() {}
    // Each update of the game while there is a board and no hold. By default: play begins (BeginPlay), then the
    // day is watched (WatchDay).
    virtual void UpdateBoard();
    // Called by BeginPlay once the briefing is gone, before "playing" is said.
    virtual void OnPlayBegins() {}

    // True once play has begun. At the first update that finds the board playing, its briefing goes
    // (DismissBriefing), OnPlayBegins runs and "playing" is said.
    bool BeginPlay();
    // The briefing holds the board until its start button: here it goes at once. False when none is shown.
    bool DismissBriefing();
    // Reports the day's client, cook and money as they change (the lines above); nothing until client01,
    // worker01 and the heroine are all there.
    void WatchDay();
    // Holds the game still until the go file appears.
    void HoldAt(const std::string& name);

    KCBoard_Game3& Board() { return *mBoard; }
    CafeScreen& Screen() { return *mScreen; }

private:
    class Floor;

    int mLevel;
    std::string mGoFile;
    std::string mHold;
    RecordingCafeShell mShell;
    std::unique_ptr<XmlDocument> mUi;
    std::unique_ptr<Floor> mFloor;
    std::unique_ptr<EngineBoardServices> mServices;
    std::unique_ptr<KCBoard_Game3> mBoard;
    CafeScreen* mScreen = nullptr;
    bool mPlaying = false;
    bool mOrdered = false;
    ClientState mClientState = ClientState::Free;
    WorkerState mWorkerState = WorkerState::Idle;
    int mMoney = 0;
};
