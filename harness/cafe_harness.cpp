#include "harness/cafe_harness.h"

#include <cstdio>
#include <optional>
#include <filesystem>
#include <utility>

#include "board/depth/kc_z_order.h"
#include "board/items/kc_item.h"
#include "board/items/kc_pick_item.h"
#include "board/world/board_world.h"
#include "board/world/engine_board_services.h"
#include "cafe/comix/kc_comix.h"
#include "cafe/minigame/kc_mini_game.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_state.h"
#include "engine/anm/anm_library.h"
#include "engine/app/cosmetic_random.h"
#include "engine/app/engine_random.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/sound_manager.h"
#include "engine/text/kc_text_vars.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_candy_widget.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"
#include "framework/text/string_convert.h"
#include "framework/widgets/widget_manager.h"
#include "harness/cafe_bot.h"
#include "harness/harness_board.h"
#include "harness/shown_widgets.h"
#include "harness/silent_sound_backend.h"
#include "platform/files/paths.h"
#include "platform/system/heap.h"

namespace {

// The width of the step and time columns of a trace line: "STEP TIME " is this long.
constexpr std::size_t kTracePrefix = 16;

// The first widget of the name on screen below the container, depth first in child order.
// The first widget of the name on screen below the container; with buttonsOnly, the first such button.
KCCandyWidget* FindShown(const Plix::WidgetContainer& container, const std::string& name, bool buttonsOnly = false)
{
    for (Plix::Widget* child : container.children) {
        if (!child->visible)
            continue;
        auto* candy = dynamic_cast<KCCandyWidget*>(child);
        if (candy && candy->GetName() == name && OnScreen(candy) &&
            (!buttonsOnly || dynamic_cast<KCButton*>(candy)))
            return candy;
        if (KCCandyWidget* found = FindShown(*child, name, buttonsOnly))
            return found;
    }
    return nullptr;
}

// "comix NAME at T: what", T the cutscene's own time (the level's stands still meanwhile).
std::string CutsceneLine(const KCComix& comix, const std::string& what)
{
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", static_cast<double>(comix.GetTime()));
    return "comix " + comix.GetComixName() + " at " + time + ": " + what;
}

std::string AbsolutePath(const std::string& dir)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    return error ? dir : absolute.lexically_normal().string();
}

}  // namespace

CafeHarness::CafeHarness(const std::string& contentDir, std::uint32_t seed, Plix::AppServices services)
    : mPreviousDir(plat::currentDir()),
      mContentDir(AbsolutePath(contentDir)),
      mRandom(seed),
      mCosmeticRandom(seed ^ 0x5EEDC0DEu)
{
    // A harness that decodes no pictures plays day after day in one process (a tuning run, a benchmark): its heap
    // keeps what a day let go for the next one, and grows in large pages. One that draws leaves the heap as the
    // game has it.
    if (!services.images)
        plat::useKeptHeap();
    SetEngineRandomSource(&mRandom);
    SetCosmeticRandomSource(&mCosmeticRandom);
    mSound = std::make_unique<SilentSoundBackend>();
    if (!std::filesystem::is_directory(mContentDir)) {
        mError = "content folder " + contentDir + " not found";
        return;
    }
    // No window, no settings, no display: the engine's services that play needs (sounds by name, text
    // variables, the widget tree the board's dialogs live in) work without them.
    // The engine plays into the silent library, and is given no maker of a library of its own: so the program
    // links no sound library at all.
    mEngine = std::make_unique<KCEngine>(std::move(services), mContentDir, mSound.get(), nullptr);
    mEngine->mActive = true;
    mEngine->GetSoundManager()->SetPlayListener([this](const std::string& name) {
        if (name.rfind("channel ", 0) == 0) {
            mChannels.push_back(name.substr(8));
            return;
        }
        mSounds.push_back(name);
        Note("sound " + name);
    });

    mUi = XmlOpenSharedDocument(KCEngine::kUiFile);
    const XmlNode uiRoot = mUi ? XmlSelectNode(mUi->Node(), "root") : XmlNode();
    if (!uiRoot) {
        mError = std::string(KCEngine::kUiFile) + " missing or without its root element in " + contentDir;
        return;
    }
    // The pictures the dialogs name, as the game's loading registers them before it builds the board (a run
    // without an image factory never loads them).
    mEngine->GetTextureRegistry()->Load(uiRoot);
    mServices = std::make_unique<EngineBoardServices>(*mEngine);
    mBoard = std::make_unique<HarnessBoard>(&mShell, mServices.get(), &mRandom);
    // Harnesses played one after another read the same animation files and dialogs again and again: what an
    // earlier one parsed is shared while the files' bytes stay the same (the dialogs' document above as well).
    WorldSettings settings = mBoard->World().Settings();
    settings.keepParsedAnimations = true;
    mBoard->World().SetSettings(settings);
    // Nothing here draws the board: the items' depth order, which only drawing reads, is left to a first draw.
    mBoard->World().ZOrder().SetBuildWhenDrawn(true);
    mScreen = &CafeScreen::Attach(*mBoard, mEngine.get(), uiRoot);
    mBoard->listener = [this](const std::string& event) { Note(event); };
    mShell.listener = [this](const std::string& line) { Note("shell " + line); };
    mEngine->GetWidgetManager()->AddChild(mBoard.get());
    InstallListeners();
    if (!mBoard->LoadConfig()) {
        mError = std::string(KCEngine::kCfgFile) + " missing or without its root element in " + contentDir;
        return;
    }
    mReady = true;
}

CafeHarness::~CafeHarness()
{
    if (mBoard) {
        mBoard->Shutdown();
        mEngine->GetWidgetManager()->RemoveChild(mBoard.get());
        mBoard.reset();
    }
    mUi.reset();
    if (mEngine)
        mEngine->GetSoundManager()->SetPlayListener({});
    mEngine.reset();
    SetEngineRandomSource(nullptr);
    SetCosmeticRandomSource(nullptr);
    plat::setCurrentDir(mPreviousDir);
}

void CafeHarness::InstallListeners()
{
    // The café's state is rebuilt by its resets: the listener goes back in whenever it is gone.
    CafeState& state = mBoard->GetState();
    if (!state.trace && mKeepTrace)
        state.trace = [this](const std::string& event) { Note(event); };
}

KCBoard_Game3& CafeHarness::Board()
{
    return *mBoard;
}

bool CafeHarness::Load(int level, bool survival, bool hard)
{
    if (!mReady)
        return false;
    mSteps = 0;
    mBoard->ResetMarks();
    InstallListeners();
    return FinishLoad(mBoard->LoadLevelNow(level, survival, hard), level, survival, hard);
}

bool CafeHarness::LoadOnLoaderThread(int level, bool survival, bool hard)
{
    if (!mReady)
        return false;
    mSteps = 0;
    mBoard->ResetMarks();
    InstallListeners();
    mBoard->StartLevel(level, survival, hard);
    mBoard->WaitForLoader();
    mBoard->OnLevelLoaded();
    return FinishLoad(mBoard->IsPlaying(), level, survival, hard);
}

bool CafeHarness::FinishLoad(bool loaded, int level, bool survival, bool hard)
{
    if (!loaded) {
        mError = "level " + KCBoard_Game::LevelFilePath(level, survival) + " could not be loaded from " + mContentDir;
        return false;
    }
    InstallListeners();
    mLastMoney = mBoard->GetMoney();
    char line[96];
    std::snprintf(line, sizeof line, "level %d%s%s loaded", level, survival ? " survival" : "", hard ? " hard" : "");
    Note(line);
    const KCComix* comix = mScreen->GetComix();
    if (comix && comix->visible && comix->GetComixName() != mWatchedCutscene)
        EndCutscene();
    DismissBriefing();
    return true;
}

void CafeHarness::DismissBriefing()
{
    KCCandyWidget* briefing = mScreen->FindChild("briefingdlg");
    if (!briefing || !briefing->visible)
        return;
    const int pauses = mBoard->GetPauseCount();
    briefing->Hide();
    // A briefing that paused the board as it showed resumes it as it hides; one that did not hide through its own
    // class leaves the pause to be lifted here.
    if (pauses > 0 && mBoard->GetPauseCount() == pauses)
        mBoard->Resume();
    Note("briefing dismissed");
}

bool CafeHarness::RunCutscene(int maxSteps)
{
    const KCComix* comix = mScreen->GetComix();
    if (!comix || !comix->visible) {
        Note("no cutscene on screen");
        return false;
    }
    const std::string name = comix->GetComixName();
    int noted = -1;
    const auto played = [&] {
        const int current = comix->GetCurrentEpisode();
        if (current != noted && current < comix->GetEpisodeCount()) {
            noted = current;
            Note(CutsceneLine(*comix, "episode " + std::to_string(current)));
        }
        return current >= comix->GetEpisodeCount();
    };
    if (!RunUntil(played, maxSteps)) {
        Note(CutsceneLine(*comix, "still playing after " + std::to_string(maxSteps) + " steps"));
        return false;
    }
    Note(CutsceneLine(*comix, "played"));
    return true;
}

bool CafeHarness::EndCutscene()
{
    KCComix* comix = mScreen->GetComix();
    KCButton* button = comix && OnScreen(comix) ? FindShownButton(*comix) : nullptr;
    if (!button) {
        Note("no cutscene with a button on screen");
        return false;
    }
    ClickWidget(*button, CutsceneLine(*comix, "ended by its button"));
    return !comix->visible;
}

void CafeHarness::TakeOverLevelLoad()
{
    // The new level's events count from its own first step.
    mSteps = 0;
    mBoard->ResetMarks();
    mBoard->WaitForLoader();
    mBoard->OnLevelLoaded();
    FinishLoad(mBoard->IsPlaying(), mBoard->GetLevel(), mBoard->IsSurvival(), mBoard->IsHardMode());
}

void CafeHarness::Step()
{
    if (mBoard->IsLevelLoading())
        TakeOverLevelLoad();
    InstallListeners();
    // The whole widget tree, as the application's update step runs it: the board and its dialogs (the HUD's
    // splashes and clock, the debriefing) move on together.
    mEngine->GetWidgetManager()->UpdateFrame();
    // Nothing is drawn here: each step stands for a frame, drawn after its update.
    mScreen->NoteFrameDrawn();
    // The change belongs to the update that made it.
    const int money = mBoard->GetMoney();
    if (money != mLastMoney) {
        Note("money " + std::to_string(mLastMoney) + " -> " + std::to_string(money));
        mLastMoney = money;
    }
    ++mSteps;
}

bool CafeHarness::RunUntil(const std::function<bool()>& done, int maxSteps)
{
    for (int i = 0; i < maxSteps; ++i) {
        if (done())
            return true;
        Step();
    }
    return done();
}

bool CafeHarness::RunToEnd(int maxSteps)
{
    return RunUntil([this] { return LevelEnded(); }, maxSteps);
}

void CafeHarness::ApplyDue(const CafeScript& script, std::size_t& next)
{
    while (next < script.actions.size() && script.actions[next].step <= mSteps)
        Apply(script.actions[next++].click);
}

bool CafeHarness::RunScript(const CafeScript& script, int maxSteps)
{
    for (const auto& [id, value] : script.answers)
        mShell.answers[id] = value;
    std::size_t next = 0;
    for (int i = 0; i < maxSteps && !LevelEnded(); ++i) {
        ApplyDue(script, next);
        Step();
    }
    return LevelEnded();
}

bool CafeHarness::RunBot(CafeBot& bot, int maxSteps)
{
    for (int i = 0; i < maxSteps && !LevelEnded(); ++i) {
        if (!mLook)
            mLook = std::make_unique<CafeLook>(*mBoard, mAims);
        if (const std::optional<CafeClick> click = bot.Decide(mLook->See(mSteps)))
            Apply(*click);
        Step();
    }
    return LevelEnded();
}

SeenCafe CafeHarness::See()
{
    return SeeCafe(*mBoard, mSteps, mAims);
}

bool CafeHarness::Pick(const std::string& name)
{
    const KCPickItem* place = mBoard->World().FindPickItem(name);
    if (!place) {
        Note("pick " + name + " (no such clickable item)");
        return false;
    }
    PlaceAim aim;
    if (!mAims.Find(mBoard->World(), *place, aim)) {
        Note("pick " + name + " (no point of it takes a click)");
        return false;
    }
    Note("pick " + name);
    Click(aim.at.x, aim.at.y);
    return true;
}

void CafeHarness::Cancel()
{
    Note("cancel");
    mBoard->CancelPicks();
}

void CafeHarness::Apply(const CafeClick& click)
{
    switch (click.kind) {
    case CafeClick::Kind::Pick:
        Pick(click.name);
        break;
    case CafeClick::Kind::Point:
        Click(click.x, click.y);
        break;
    case CafeClick::Kind::Cancel:
        Cancel();
        break;
    case CafeClick::Kind::Press:
        Press(click.name);
        break;
    case CafeClick::Kind::Piece:
        ClickPiece(click.x);
        break;
    }
}

void CafeHarness::Click(int x, int y)
{
    Plix::WidgetManager* manager = mEngine->GetWidgetManager();
    manager->HandleMouseMove(x, y);
    Plix::Widget* hit = manager->GetWidgetAt(x, y, nullptr, nullptr);
    const auto* named = dynamic_cast<const KCCandyWidget*>(hit);
    std::string on = "-";
    if (hit == mBoard.get()) {
        const KCPickItem* hovered = mBoard->GetHoveredItem();
        on = hovered ? hovered->GetName() : "board";
    } else if (named && !named->GetName().empty()) {
        on = named->GetName();
    } else if (hit) {
        on = "?";
    }
    Note("click " + std::to_string(x) + " " + std::to_string(y) + " on " + on);
    manager->HandleMouseDown(x, y, Plix::WidgetManager::ClickLeft);
    manager->HandleMouseUp(x, y, Plix::WidgetManager::ClickLeft);
}

void CafeHarness::ClickWidget(Plix::Widget& widget, const std::string& what)
{
    const Plix::Point at = MiddleOnScreen(widget);
    Note(what);
    Click(at.x, at.y);
}

bool CafeHarness::Press(const std::string& name)
{
    // A button of the name comes before a dialog of the name (the upgrade picker's buy button shares its name).
    Plix::Widget* button = FindShown(*mBoard, name, true);
    if (!button) {
        if (KCCandyWidget* shown = FindShown(*mBoard, name))
            button = FindShownButton(*shown);
    }
    if (!button) {
        Note("press " + name + " (nothing of the name on screen)");
        return false;
    }
    ClickWidget(*button, "press " + name);
    return true;
}

bool CafeHarness::ClickPiece(int n)
{
    KCMiniGame* row = mScreen->GetMiniGame();
    KCCandyWidget* piece = row ? row->GetPieceButton(n - 1) : nullptr;
    if (!piece || !OnScreen(piece)) {
        Note("piece " + std::to_string(n) + " (no such piece on screen)");
        return false;
    }
    ClickWidget(*piece, "piece " + std::to_string(n));
    return true;
}

int CafeHarness::PlayableSteps() const
{
    return mBoard ? mBoard->GetPlayableSteps() : 0;
}

bool CafeHarness::LevelEnded() const
{
    return mBoard && mBoard->GetLevelEndStep() >= 0;
}

int CafeHarness::Money() const
{
    return mBoard ? mBoard->GetMoney() : 0;
}

float CafeHarness::LevelTime() const
{
    return mBoard ? mBoard->GetLevelTime() : 0.0f;
}

KCItem* CafeHarness::Item(const std::string& name) const
{
    return mBoard ? mBoard->World().FindItem(name) : nullptr;
}

std::string CafeHarness::TextVar(const std::string& name) const
{
    KCTextVars* vars = mEngine ? mEngine->GetTextVars() : nullptr;
    return vars ? Plix::WStringToString(vars->Get(name)) : std::string();
}

void CafeHarness::KeepTrace(bool keep)
{
    mKeepTrace = keep;
    if (!mBoard)
        return;
    if (!keep)
        mBoard->GetState().trace = nullptr;
    InstallListeners();
}

void CafeHarness::Note(const std::string& event)
{
    if (!mKeepTrace)
        return;
    const std::string_view columns = mColumns.Format(mSteps, static_cast<double>(LevelTime()));
    std::string line;
    line.reserve(columns.size() + event.size());
    line.append(columns).append(event);
    mTrace.push_back(std::move(line));
    if (mEcho)
        mEcho(mTrace.back());
}

std::string CafeHarness::TraceText() const
{
    std::string text;
    for (const std::string& line : mTrace)
        text += line + "\n";
    return text;
}

std::vector<std::string> CafeHarness::Events(const std::string& prefix) const
{
    std::vector<std::string> events;
    for (const std::string& line : mTrace) {
        if (line.size() < kTracePrefix)
            continue;
        std::string event = line.substr(kTracePrefix);
        if (event.rfind(prefix, 0) == 0)
            events.push_back(std::move(event));
    }
    return events;
}
