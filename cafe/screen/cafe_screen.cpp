#include "cafe/screen/cafe_screen.h"

#include <set>
#include <utility>
#include <vector>

#include "cafe/board/kc_board_game3.h"
#include "cafe/comix/kc_comix.h"
#include "cafe/debriefing/kc_board_debriefing.h"
#include "cafe/hud/hud_tutorial_view.h"
#include "cafe/hud/kboard_hud.h"
#include "cafe/minigame/kc_mini_game.h"
#include "cafe/screen/cafe_dialog_factory.h"
#include "cafe/screen/kc_board_upgrade.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/content_names.h"
#include "engine/app/kc_engine.h"
#include "engine/textures/image_handle.h"
#include "engine/textures/picture_preloader.h"
#include "framework/widgets/widget_manager.h"

namespace {

constexpr int kEscape = 27;

// Hands a new dialog to the parent's widget tree, which owns it from then on.
template <class Dialog>
Dialog* AdoptChild(KCCandyWidget& parent, const std::string& name, std::unique_ptr<Dialog> dialog)
{
    parent.AddChild(name, dialog.get());
    return dialog.release();
}

}  // namespace

CafeScreen& CafeScreen::Attach(KCBoard_Game3& board, KCEngine* engine, XmlNode uiRoot,
                               const CafeDialogFactory* dialogs)
{
    const CafeDialogFactory plainDialogs;
    auto screen = std::unique_ptr<CafeScreen>(new CafeScreen(board, engine, uiRoot, dialogs ? *dialogs : plainDialogs));
    board.AddChild(kName, screen.get());
    return *screen.release();
}

CafeScreen* CafeScreen::Of(KCBoard_Game3& board)
{
    return dynamic_cast<CafeScreen*>(board.FindChild(kName));
}

CafeScreen::CafeScreen(KCBoard_Game3& board, KCEngine* engine, XmlNode uiRoot, const CafeDialogFactory& dialogs)
    : KCCandyWidget(&board), mBoard(board), mCafe(board.GetCafeWorld()), mEngine(engine)
{
    // Over the whole board and shown with it, and never in the way of a click: what its dialogs do not cover goes
    // to the board.
    Resize(0, 0, board.width, board.height);
    SetVisible(true);
    mouseVisible = false;

    // The cutscene player covers the whole screen whatever its dialog says of its size.
    auto comix = std::make_unique<KCComix>(this, engine, &mCafe);
    comix->LoadByName(uiRoot, names::dialog::kComixUi);

    auto hud = std::make_unique<KBoard_Hud>(mCafe, this, engine, uiRoot);
    mPauseMenu = dialogs.MakePauseMenu(*this, engine, uiRoot);
    auto upgrade = std::make_unique<KCBoard_Upgrade>(mCafe, this, engine, uiRoot);
    auto miniGame = std::make_unique<KCMiniGame>(mCafe, hud.get(), engine, uiRoot);
    auto briefing = dialogs.MakeBriefing(*this, engine, uiRoot);
    auto debriefing = std::make_unique<KCBoard_Debriefing>(mCafe, this, engine, uiRoot, false);
    auto debriefingFail = std::make_unique<KCBoard_Debriefing>(mCafe, this, engine, uiRoot, true);

    mHud = AdoptChild(*this, names::dialog::kHud, std::move(hud));
    mMiniGame = AdoptChild(*mHud, names::dialog::kMinigame, std::move(miniGame));
    mHud->RaiseTutorialDialogs();
    // The tutorial's dialogs report their buttons here; they go with the screen.
    for (KCDialog* dialog : mHud->GetTutorialDialogs())
        if (auto* tutorial = dynamic_cast<KCTutorialDialog*>(dialog))
            tutorial->SetButtonSink(this);
    mHudTutorial = std::make_unique<HudTutorialView>(*mHud);
    mUpgradePicker = AdoptChild(*this, "upgrade", std::move(upgrade));
    mBriefing = AdoptChild(*this, "briefingdlg", std::move(briefing));
    mDebriefing = AdoptChild(*this, names::dialog::kDebriefingDialog, std::move(debriefing));
    mDebriefingFail = AdoptChild(*this, names::dialog::kDebriefingDialogFail, std::move(debriefingFail));
    mComix = AdoptChild(*this, "comix", std::move(comix));

    mCafe.SetView(this);
}

CafeScreen::~CafeScreen()
{
    // Its locks go before the dialogs whose pictures they hold.
    mDayPictures.reset();
    mHeldForEndPage.clear();
    // The dialogs reach the café's world as they go: they go while this screen still shows it.
    RemoveAllChildren(true, false);
    mPauseMenu.reset();
    mCafe.SetView(nullptr);
}

void CafeScreen::AttachPauseMenu()
{
    Plix::WidgetManager* manager = mEngine ? mEngine->GetWidgetManager() : nullptr;
    if (manager && mPauseMenu && !mPauseMenu->parent)
        manager->AddChild(mPauseMenu.get());
}

KCDialog* CafeScreen::GetUpgradePicker() const
{
    return mUpgradePicker;
}

// --- what the rules show ---

void CafeScreen::ReadLevel(XmlNode level)
{
    mMiniGame->LoadPartParams(level);
}

void CafeScreen::DecodeOpeningAhead()
{
    // The briefing's panel is the largest picture the day opens with: queued as the loader starts reading, not
    // once it has made the level's items, it no longer holds the load's end up. DecodeLevelPictures then finds it
    // queued and waits for it.
    if (!mCafe.Services().MakesPictures())
        return;
    if (!mDayPictures)
        mDayPictures = mCafe.Services().MakePicturePreloader(2);
    mDayPictures->LoadAhead(PicturesOf({mBriefing}));
}

void CafeScreen::DecodeLevelPictures()
{
    // A cutscene that opens the day is decoded on a worker of its own behind the load, not as it starts.
    if (!mBoard.GetStartCutscene().empty())
        mComix->LoadAhead(mBoard.GetStartCutscene());
    // A run without pictures (the café's headless tools) has nothing to decode: no workers are started.
    if (!mCafe.Services().MakesPictures())
        return;
    // Two workers: the level's own pictures are being decoded on others meanwhile.
    if (!mDayPictures)
        mDayPictures = mCafe.Services().MakePicturePreloader(2);
    // The HUD's pictures of the start come with the level's own (PicturesOfTheStart); the briefing's are decoded
    // here, before the load ends. What shows later (the HUD's later parts, the debriefings) is decoded once the
    // briefing is closed and play begins, when the briefing's own pictures have gone: held through the load as
    // well, they would raise its peak by their size. All of the HUD's parts, shown or not, at the start would be
    // some 16 MB more.
    const std::vector<ImageHandle> opening = PicturesOf({mBriefing});
    mDayPictures->LoadAhead(opening);
    std::vector<KCCandyWidget*> closing = mHud->LaterParts();
    closing.push_back(mDebriefing);
    closing.push_back(mDebriefingFail);
    mLaterPictures.clear();
    for (KCCandyWidget* part : closing)
        for (ImageHandle& picture : PicturesOf({part}))
            mLaterPictures.push_back(std::move(picture));
    // The upgrade picker's are queued once the level has started; they are not let go with the briefing either.
    std::set<const KCImageDesc*> later;
    for (const std::vector<ImageHandle>& pictures : {mLaterPictures, PicturesOf({mUpgradePicker})})
        for (const ImageHandle& picture : pictures)
            later.insert(picture.GetDesc());
    mBriefingOnly.clear();
    for (const ImageHandle& picture : opening)
        if (later.count(picture.GetDesc()) == 0)
            mBriefingOnly.push_back(picture);
    mDayPictures->WaitFor(opening);
}

void CafeScreen::PrepareLevel(bool survival)
{
    mHud->SetMode(survival);
    mMiniGame->StartLevel();
    // Known once the level has started (the career's progress is the shell's, on the main thread); decoded with
    // the others that show later.
    if (mBoard.Rules().OffersUpgrade())
        for (ImageHandle& picture : PicturesOf({mUpgradePicker}))
            mLaterPictures.push_back(std::move(picture));
}

std::vector<ImageHandle> CafeScreen::PicturesOf(std::initializer_list<KCCandyWidget*> parts)
{
    std::vector<ImageHandle> pictures;
    for (KCCandyWidget* part : parts)
        if (part)
            part->AddPicturesInTree(pictures, KCCandyWidget::Below::All);
    return pictures;
}

std::vector<ImageHandle> CafeScreen::PicturesOfTheStart(bool survival) const
{
    std::vector<ImageHandle> pictures;
    if (mHud)
        pictures = mHud->PicturesOfTheStart(survival);
    if (mMiniGame)
        for (ImageHandle& picture : mMiniGame->PicturesOfTheStart())
            pictures.push_back(std::move(picture));
    return pictures;
}

void CafeScreen::OpenLevel(const std::string& startCutscene)
{
    if (!startCutscene.empty())
        mComix->Play(startCutscene, ComixRole::Start);
    else
        BeginPlay();
}

void CafeScreen::BeginPlay()
{
    mHud->Show();
    mBriefing->Show();
    mBriefingShown = true;
    mCafe.Services().ChangeMusic(NameOf(names::stream::kLevelN, mBoard.Rules().GetCafe()));
}

void CafeScreen::PlayResumed()
{
    // Play goes on only once the briefing, shown once a day, is closing: it holds a pause while it shows. What it
    // still draws (as it fades out) it holds itself until it is hidden; after that its pictures are not shown
    // again this day. Shown while the board is not, it holds nothing yet.
    if (!mBriefingShown || (mBriefing->visible && !mBriefing->IsVisibleInTree()))
        return;
    mBriefingShown = false;
    if (mDayPictures) {
        mDayPictures->LetGo(mBriefingOnly);
        mDayPictures->LoadAhead(std::move(mLaterPictures));
    }
    mBriefingOnly.clear();
    mLaterPictures.clear();
}

void CafeScreen::CloseLevel()
{
    // Survival's end page shows the HUD again, in the same update, as the level left it: what the HUD held stays
    // decoded through its hide, not let go and decoded once more on the main thread.
    mHeldForEndPage.clear();
    if (mBoard.IsSurvival())
        mHud->ForEachPictureInTree([this](ImageHandle& picture) {
            if (picture.IsLocked())
                mHeldForEndPage.emplace_back(picture).Lock();
        });
    mHud->Hide();
    mHud->HideAll();
}

void CafeScreen::Deactivate()
{
    KCCandyWidget::Deactivate();
    // The board leaves the screen (for the menus, or for the next day's load): the day's debriefing is over.
    mHeldForEndPage.clear();
    if (mDayPictures)
        mDayPictures->Clear();
    mBriefingShown = false;
    mComix->ForgetAhead();
}

void CafeScreen::ShowLives(int lives)
{
    mHud->SetLives(lives);
}

void CafeScreen::ShowGoalReached()
{
    mHud->ShowGoalReached();
}

void CafeScreen::ShowExpertReached()
{
    mHud->ShowExpertReached();
}

void CafeScreen::ShowResultSplash(const std::string& name)
{
    mHud->ShowResultSplash(name);
}

void CafeScreen::ShowUpgradeButton(bool on)
{
    mHud->ShowUpgradeButton(on);
}

void CafeScreen::ShowUpgradePicker()
{
    mUpgradePicker->Show();
}

void CafeScreen::ShowDebriefing(bool success)
{
    (success ? mDebriefing : mDebriefingFail)->Show();
    // Its button may play the café's finish cutscene: what that reads is read meanwhile, off the main thread.
    if (success && !mBoard.GetFinishCutscene().empty())
        mComix->ReadAhead(mBoard.GetFinishCutscene());
}

void CafeScreen::PrepareResultSplashes()
{
    mHud->PrepareResultSplashes();
}

bool CafeScreen::PrepareDebriefing(bool success)
{
    mDebriefingAhead = success ? mDebriefing : mDebriefingFail;
    return mDebriefingAhead->BeginPrepareAhead();
}

bool CafeScreen::PrepareDebriefingStep()
{
    return mDebriefingAhead && mDebriefingAhead->PrepareAheadStep();
}

bool CafeScreen::TakeFrameDrawn()
{
    return std::exchange(mFrameDrawn, false);
}

void CafeScreen::DrawTree(Plix::TraversalFlags& tf, Plix::Graphics& g)
{
    NoteFrameDrawn();
    KCCandyWidget::DrawTree(tf, g);
}

bool CafeScreen::ShowSurvivalEnd()
{
    const bool shown = mHud->ShowSurvivalEnd();
    // Shown, the page holds its pictures itself.
    mHeldForEndPage.clear();
    return shown;
}

void CafeScreen::AddRushPiece()
{
    mMiniGame->AddRushPiece();
}

void CafeScreen::ShowSmiles(float delay)
{
    mHud->SetSmileDelay(delay);
}

void CafeScreen::ShowGlobalClean()
{
    mHud->ShowGlobalClean();
}

void CafeScreen::ShowFreeze(float seconds)
{
    mHud->ShowFreeze(seconds);
}

void CafeScreen::RefreshTasks()
{
    mHud->RefreshTaskIcons();
}

bool CafeScreen::HidesScene() const
{
    return mComix->visible;
}

void CafeScreen::PlayFinishCutscene(const std::string& name)
{
    // The cutscene covers the scene, and a level follows it: nothing of the day is drawn again. Its pictures go
    // before the cutscene's are decoded (on a worker, once they have been freed, the player black meanwhile):
    // decoded while the debriefing shows over the scene, the cutscene's atlas page (16 MB) would come on top of
    // all the day's pictures.
    mBoard.ReleaseLevelPictures(true);
    mComix->Play(name, ComixRole::Finish);
}

void CafeScreen::ShowPauseMenu()
{
    AttachPauseMenu();
    // Its pictures (the menu book's) are not held during play: the game decodes them off the main thread first.
    if (mEngine)
        mEngine->ShowWhenDecoded(*mPauseMenu);
    else
        mPauseMenu->Show();
}

bool CafeScreen::IsPauseMenuShown() const
{
    return mPauseMenu && mPauseMenu->visible;
}

void CafeScreen::OnBoardKeyUp(int key)
{
    if (key != kEscape)
        return;
    // Survival's end page: Escape goes on, as its button does.
    if (mHud->IsSurvivalEndShown()) {
        mHud->GoOnFromSurvivalEnd();
        return;
    }
    KCDialog* const closable[] = {mPauseMenu.get(), mBriefing, mDebriefing, mDebriefingFail};
    bool anyShown = mUpgradePicker->visible || mComix->visible;
    for (KCDialog* dialog : closable)
        anyShown = anyShown || dialog->visible;
    if (!anyShown) {
        ShowPauseMenu();
        return;
    }
    // The picker and the cutscene have their own way out.
    for (KCDialog* dialog : closable) {
        if (dialog->visible)
            dialog->Hide();
    }
}

TutorialHud* CafeScreen::GetTutorialHud()
{
    return mHudTutorial.get();
}

TutorialMiniGame* CafeScreen::GetTutorialMiniGame()
{
    return mMiniGame;
}

void CafeScreen::NotifyTutorialButton()
{
    mCafe.State().tutorial.NotifyTutorialButton();
}
