#include "shell/screens/kc_board_career.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cafe/board/cafe_state.h"
#include "cafe/board/kc_board_game3.h"
#include "engine/app/engine_log.h"
#include "engine/audio/sound_manager.h"
#include "engine/effects/effect_constants.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_check_box.h"
#include "engine/ui/kc_text.h"
#include "framework/widgets/widget_manager.h"
#include "shell/app/kc_engine3.h"
#include "shell/app/level_files.h"
#include "shell/dialogs/modal_dialogs.h"
#include "shell/save/prefs_file.h"
#include "shell/screens/kc_board_main_menu.h"

namespace {
namespace career_map {

constexpr const char* kDialogName = "career_menu";
constexpr const char* kRealPageName = "career_dlg";
constexpr const char* kCopyPageName = "career_dlg_fake";
constexpr const char* kFallbackBriefing = "briefing_00";
constexpr const char* kAwardWidgets[KCBoard_Career::kAwards] = {
    "achiev_flash_active", "achiev_clean_active", "achiev_expert_active", "achiev_match_active", "achiev_mega_active",
};
// The awards laid out in a row; the last one keeps its place.
constexpr int kAwardsInRow = 4;
// An award position from the effect file further out than this is held to it.
constexpr float kMaxAwardCoordinate = 100000.0f;

bool IsPressed(const KCCandyWidget* widget, intptr_t id)
{
    if (const auto* button = dynamic_cast<const KCButton*>(widget))
        return button->GetId() == id;
    if (const auto* box = dynamic_cast<const KCCheckBox*>(widget))
        return box->GetId() == id;
    return false;
}

void SetPartVisible(KCCandyWidget* widget, bool on)
{
    if (widget)
        widget->SetVisible(on);
}

void EnablePart(KCCandyWidget* widget, bool on)
{
    if (widget)
        widget->SetDisabled(!on);
}

void ShowPart(KCCandyWidget* widget)
{
    if (widget)
        widget->Show();
}

void HidePart(KCCandyWidget* widget)
{
    if (widget)
        widget->Hide();
}

void Message(KCCandyWidget* widget, const char* message)
{
    if (widget && message)
        widget->SendEffectMessage(message);
}

// A picture part takes the image: a text its backgrounds, a dialog its background.
void ShowImage(KCCandyWidget* widget, const ImageHandle& image)
{
    if (!widget)
        return;
    if (KCText* text = widget->AsText())
        text->SetImageAll(image);
    else if (KCDialog* dialog = widget->AsDialog())
        dialog->SetBackgroundImage(image, image.GetRect());
}

// The whole part of an effect constant; one that is not a number takes the default.
int Coordinate(float value, float fallback)
{
    if (!std::isfinite(value))
        value = fallback;
    return static_cast<int>(std::clamp(value, -kMaxAwardCoordinate, kMaxAwardCoordinate));
}

std::string Numbered(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

template <class Part>
Part* ChildAs(KCCandyWidget* parent, const std::string& name)
{
    return parent ? dynamic_cast<Part*>(parent->FindChild(name)) : nullptr;
}

KCCandyWidget* Child(KCCandyWidget* parent, const std::string& name)
{
    return parent ? parent->FindChild(name) : nullptr;
}

bool ValidLevel(int level)
{
    return level >= 1 && level <= KCBoard_Career::kLastLevel;
}

ProfileRecord& Profile()
{
    return PrefsFile::Instance().GetProfile();
}

int BestScore(int level)
{
    return ValidLevel(level) ? Profile().bestScores[level] : 0;
}

bool ExpertReached(int level)
{
    return ValidLevel(level) && Profile().expertReached[level] != 0;
}

bool WonHard(int level)
{
    return ValidLevel(level) && Profile().wonHard[level] != 0;
}

bool AwardSet(int level, int award)
{
    return ValidLevel(level) && Profile().awards[level][award] != 0;
}

}  // namespace career_map
}  // namespace

KCBoard_Career::KCBoard_Career(KCEngine3* app, XmlNode uiRoot) : KCDialog(nullptr, app), mApp(app)
{
    LoadByName(uiRoot, career_map::kDialogName);
    if (mEngine)
        mBriefingImage = mEngine->GetTextureRegistry()->Find(mBriefingImageName);
    if (!mRealPage.page)
        LogMessage("WARNING: career map '%s' has no page '%s'", career_map::kDialogName, career_map::kRealPageName);
}

KCBoard_Career::~KCBoard_Career() = default;

// --- the café table ---

KCBoard_Career::CafeLayout KCBoard_Career::LayoutOf(int cafe)
{
    switch (std::clamp(cafe, 1, kCafes)) {
    case 1:
        return {0, 15};
    case 2:
        return {15, 20};
    default:
        return {35, 24};
    }
}

int KCBoard_Career::CafeOf(int level)
{
    level = std::clamp(level, 1, kLastLevel);
    return level <= 15 ? 1 : level <= 35 ? 2 : 3;
}

void KCBoard_Career::TakeCafeLayout()
{
    mCafeShown = std::clamp(mCafeShown, 1, kCafes);
    const CafeLayout layout = LayoutOf(mCafeShown);
    mLevelOffset = layout.levelOffset;
    mDays = layout.days;
}

int KCBoard_Career::Progress() const
{
    return std::clamp<int>(career_map::Profile().progress, ProfileRecord::kFirstProgress,
                           ProfileRecord::kDoneProgress);
}

void KCBoard_Career::HoldDay()
{
    mDay = std::clamp(mDay, 1, mDays);
}

std::string KCBoard_Career::BriefingTextId(int level) const
{
    return level == Progress() ? "breif_qq" : career_map::Numbered("breif_l%d", level);
}

// --- playing and recording ---

void KCBoard_Career::SelectLevel(int level)
{
    level = std::clamp(level, 1, kLastLevel);
    mLevelToStart = level;
    mCafeShown = CafeOf(level);
    mPageCafe = mCafeShown;
    TakeCafeLayout();
    mDay = level - mLevelOffset;
}

void KCBoard_Career::StartLevel(int level, bool hard)
{
    SelectLevel(level);
    Hide();
    KCBoard_Game3* board = mApp ? mApp->GetBoard() : nullptr;
    if (!board)
        return;
    if (Plix::WidgetManager* manager = mApp->GetWidgetManager())
        manager->BringChildToFront(board);
    CafeTrace("career play %d%s", mLevelToStart, hard ? " hard" : "");
    board->StartLevel(mLevelToStart, false, hard);
}

void KCBoard_Career::RecordLevelResult(int score, LevelResult result, int level)
{
    using namespace career_map;
    level = std::clamp(level, 1, kLastLevel);
    KCBoard_Game3* board = mApp && mApp->GetBoard() ? mApp->GetBoard() : gCafeBoard;
    mLastScore = score;
    mLastHard = board && board->IsHardMode();

    mCafeShown = CafeOf(level);
    mPageCafe = mCafeShown;
    TakeCafeLayout();

    ProfileRecord& profile = Profile();
    if (result == LevelResult::Expert || result == LevelResult::Goal) {
        const int progress = Progress();
        profile.progress = level == progress ? std::min(progress + 1, int{ProfileRecord::kDoneProgress}) : progress;
        for (int award = 0; award < kAwards; ++award) {
            if (gCafeBoard && Cafe().tasks.IsAwardEarned(award))
                profile.awards[level][award] = 1;
        }
        if (result == LevelResult::Expert)
            profile.expertReached[level] = 1;
        if (mLastHard)
            profile.wonHard[level] = 1;
        if (score > profile.bestScores[level]) {
            profile.bestScores[level] = score;
            const int32_t sum = profile.CareerHighScore();
            const int row = PrefsFile::Instance().InsertHiScore(false, profile.name.Get(), sum);
            CafeTrace("career best %d score %d sum %d row %d", level, score, static_cast<int>(sum), row);
        }
        CafeTrace("career won %d progress %d", level, static_cast<int>(profile.progress));
    }

    // The page stays on the day played (the debriefing's "continue" reads the level from it), not on the newest.
    ShowCafePage(true);
    mDay = level - mLevelOffset;
    FillPage(false, true);
    if (mEngine)
        mEngine->GetTextVars()->SetInt("debrief_money", score);
}

// --- the page ---

void KCBoard_Career::GoToNewestDay()
{
    const int progress = Progress();
    int day;
    if (progress <= 15) {
        mCafeShown = 1;
        day = progress;
    } else if (progress > 35) {
        mCafeShown = 3;
        day = std::min(progress - 35, kMaxDays);
    } else {
        mCafeShown = 2;
        day = progress - 15;
    }
    // A café whose levels are missing is not offered: its progress waits on the last day of the café before.
    while (mCafeShown > 1 && !CafeLevelsExist(mCafeShown)) {
        --mCafeShown;
        day = LayoutOf(mCafeShown).days;
    }
    mPageCafe = mCafeShown;
    TakeCafeLayout();
    mDay = day;
    mUnlockedDay = day;
    ShowLevelAwards(SelectedLevel(), false);
}

bool KCBoard_Career::CafeLevelsExist(int cafe)
{
    const CafeLayout layout = LayoutOf(cafe);
    return CareerLevelFilesExist(layout.levelOffset + 1, layout.days);
}

void KCBoard_Career::ShowCafePage(bool setDay)
{
    using namespace career_map;
    for (KCButton* tab : mCafeButtons)
        EnablePart(tab, true);
    BringToFront(mRealPage.page);
    BringToFront(FindChild("ice"));
    TakeCafeLayout();
    for (int cafe = 1; cafe <= kCafes; ++cafe) {
        if (cafe != mCafeShown)
            BringToFront(mCafeButtons[cafe - 1]);
    }
    BringToFront(mCurrentDayButton);
    BringToFront(mResetButton);
    SetPartVisible(mCopyPage.page, false);

    const int progress = Progress();
    if (progress <= 35 || !CafeLevelsExist(3))
        EnablePart(mCafeButtons[2], false);
    if (progress <= 15 || !CafeLevelsExist(2))
        EnablePart(mCafeButtons[1], false);

    if (setDay) {
        // A café the progress has not reached has no open day: its first day is selected, none enabled.
        const int last = progress >= mDays + mLevelOffset ? mDays : progress - mLevelOffset;
        mUnlockedDay = std::clamp(last, 0, mDays);
        mDay = std::clamp(last, 1, mDays);
    }

    const std::string cafeImage = Numbered("cafe_%d", mCafeShown);
    if (cafeImage != mCafeImageName) {
        mCafeImageName = cafeImage;
        mCafeImage = mEngine ? mEngine->GetTextureRegistry()->Find(cafeImage) : ImageHandle();
        ShowImage(mRealPage.photoCafe, mCafeImage);
    }
    if (mEngine)
        mEngine->GetTextVars()->SetInt("cafe", mCafeShown);
}

void KCBoard_Career::PlaceDayMark(KCCandyWidget* mark, int day)
{
    if (!mark || day < 1 || day > kMaxDays)
        return;
    const KCButton* button = mDayButtons[day - 1];
    if (!button)
        return;
    const int x = button->x - (mark->width / 2 - button->width / 2) - 2;
    const int y = button->y - (mark->height / 2 - button->height / 2) - 4;
    mark->Move(x, y);
}

void KCBoard_Career::ShowDayMarks(const PageParts& parts, int day, bool hardMarks, const char* message)
{
    using namespace career_map;
    const int level = day + mLevelOffset;
    if (BestScore(level) != 0) {
        KCCandyWidget* mark = ExpertReached(level) ? parts.experts[day - 1] : parts.goals[day - 1];
        SetPartVisible(mark, true);
        Message(mark, message);
    }
    if (hardMarks && WonHard(level)) {
        SetPartVisible(mSantaHats[day - 1], true);
        Message(mSantaHats[day - 1], message);
    }
}

void KCBoard_Career::FillPage(bool animate, bool levelDone)
{
    using namespace career_map;
    TakeCafeLayout();
    HoldDay();
    if (KCCandyWidget* mark = mRealPage.dayMark) {
        mark->SetVisible(false);
        PlaceDayMark(mark, mDay);
        mark->ResetTextureFrames();
        mark->Show();
    }

    for (int day = 1; day <= kMaxDays; ++day) {
        const int i = day - 1;
        const bool onPage = day <= mDays;
        SetPartVisible(mDayButtons[i], onPage);
        SetPartVisible(mRealPage.dayTexts[i], onPage);
        SetPartVisible(mRealPage.goals[i], false);
        SetPartVisible(mRealPage.experts[i], false);
        SetPartVisible(mSantaHats[i], false);
        const bool open = day <= mUnlockedDay;
        EnablePart(mDayButtons[i], open);
        EnablePart(mRealPage.dayTexts[i], open);
        if (!open || !onPage)
            continue;
        const char* message = levelDone && day == mUnlockedDay ? "onleveldone" : animate ? "onshow" : nullptr;
        ShowDayMarks(mRealPage, day, true, message);
    }

    const int level = SelectedLevel();
    KCTextVars* vars = mEngine ? mEngine->GetTextVars() : nullptr;
    if (vars) {
        vars->SetInt("day", mDay);
        vars->Set("brief_debrief", mEngine->GetLocTable()->Get(BriefingTextId(level)));
        vars->SetInt("level_score", BestScore(level));
    }
    Message(mBriefDebrief, "onshow");
    ShowLevelAwards(level, false);

    if (KCCandyWidget* santa = Child(mRealPage.rightPage, "santa")) {
        if (WonHard(level))
            santa->Show();
        else
            santa->Hide();
    }

    std::string picture = level == Progress() ? "briefing_qq" : Numbered("briefing_%02d", level);
    if (picture != mBriefingImageName) {
        TextureRegistry* registry = mEngine ? mEngine->GetTextureRegistry() : nullptr;
        if (!registry || !registry->Has(picture))
            picture = kFallbackBriefing;
        mBriefingImageName = picture;
        mBriefingImage = registry ? registry->Find(picture) : ImageHandle();
    }
    ShowImage(mRealPage.photoBriefing, mBriefingImage);
    Message(mRealPage.photoBriefing, "onshow");
}

void KCBoard_Career::ShowLevelAwards(int level, bool copyPage)
{
    using namespace career_map;
    KCCandyWidget* page = copyPage ? mCopyPage.rightPage : mRealPage.rightPage;
    if (!page)
        return;
    const EffectConstants defaults;
    const EffectConstants& constants = GetEffectConstants();
    const int x = Coordinate(constants.CareerAchievX, defaults.CareerAchievX);
    const int y = Coordinate(constants.CareerAchievY, defaults.CareerAchievY);
    const int step = Coordinate(constants.CareerAchievW, defaults.CareerAchievW);
    int placed = 0;
    for (int award = 0; award < kAwards; ++award) {
        KCCandyWidget* icon = page->FindChild(kAwardWidgets[award]);
        if (!icon)
            continue;
        const bool earned = AwardSet(level, award);
        icon->SetVisible(earned);
        if (earned && award < kAwardsInRow) {
            icon->Move(x + placed * step, y);
            ++placed;
        }
    }
}

void KCBoard_Career::FillCopyPage()
{
    using namespace career_map;
    HoldDay();
    const int level = SelectedLevel();
    if (mEngine) {
        KCTextVars* vars = mEngine->GetTextVars();
        vars->SetInt("selectedday", mDay);
        vars->Set("brief_debrief_fake", mEngine->GetLocTable()->Get(BriefingTextId(level)));
        vars->SetInt("level_score_fake", BestScore(level));
    }
    ShowLevelAwards(level, true);
    ShowImage(mCopyPage.photoBriefing, mBriefingImage);
    ShowImage(mCopyPage.photoCafe, mCafeImage);
    if (KCCandyWidget* mark = mCopyPage.dayMark) {
        PlaceDayMark(mark, mDay);
        mark->SetVisible(true);
    }
    for (int day = 1; day <= kMaxDays; ++day) {
        const int i = day - 1;
        SetPartVisible(mCopyPage.dayTexts[i], day <= mDays);
        EnablePart(mCopyPage.dayTexts[i], day <= mUnlockedDay);
        SetPartVisible(mCopyPage.goals[i], false);
        SetPartVisible(mCopyPage.experts[i], false);
        if (day <= mUnlockedDay && day <= mDays)
            ShowDayMarks(mCopyPage, day, false, nullptr);
    }
}

void KCBoard_Career::SwitchCafe(int cafe)
{
    cafe = std::clamp(cafe, 1, kCafes);
    const bool backwards = cafe < mCafeShown;
    HideCafeTab(false);
    FillCopyPage();
    mCafeShown = cafe;
    BringToFront(mCopyPage.page);
    ShowCafePage(true);
    FillPage(true, false);
    career_map::SetPartVisible(mCopyPage.page, true);
    TurnTo(mRealPage.page, backwards, KCBoard_MainMenu::kTurnCareer);
    BringToFront(FindChild("ice"));
}

void KCBoard_Career::HighlightCafeTab()
{
    using namespace career_map;
    const int shown = std::clamp(mCafeShown, 1, kCafes) - 1;
    if (KCCandyWidget* label = mCafeTextsBig[shown]) {
        label->Show();
        BringToFront(label);
    }
    for (int i = 0; i < kCafes; ++i) {
        if (i == shown)
            continue;
        if (mCafeButtons[i] && !mCafeButtons[i]->IsVisibleInTree())
            mCafeButtons[i]->Show();
        if (mCafeTextsBig[i] && mCafeTextsBig[i]->IsVisibleInTree())
            mCafeTextsBig[i]->Hide();
    }
    ShowPart(mResetButton);
    ShowPart(mCurrentDayButton);
}

void KCBoard_Career::HideCafeTab(bool alsoButtons)
{
    using namespace career_map;
    const int shown = std::clamp(mCafeShown, 1, kCafes) - 1;
    HidePart(mCafeTextsBig[shown]);
    ShowPart(mCafeButtons[shown]);
    if (alsoButtons) {
        HidePart(mResetButton);
        HidePart(mCurrentDayButton);
    }
}

void KCBoard_Career::HideCafeTabs()
{
    for (int i = 0; i < kCafes; ++i) {
        career_map::SetPartVisible(mCafeButtons[i], false);
        career_map::SetPartVisible(mCafeTextsBig[i], false);
    }
}

void KCBoard_Career::RefreshHardMode()
{
    const bool hard = career_map::Profile().hardModeTicked != 0;
    if (mHardModeBox)
        mHardModeBox->SetChecked(hard);
    career_map::SetPartVisible(mPlayButton, !hard);
    career_map::SetPartVisible(mPlayHardButton, hard);
    KCBoard_Game3* board = mApp && mApp->GetBoard() ? mApp->GetBoard() : gCafeBoard;
    if (board)
        board->SetHardMode(hard);
}

void KCBoard_Career::TurnTo(KCCandyWidget* page, bool backwards, int target)
{
    if (KCBoard_MainMenu* menu = mApp ? mApp->GetMainMenu() : nullptr)
        menu->TurnPage(page, backwards, target);
}

void KCBoard_Career::BringToFront(KCCandyWidget* child)
{
    if (child && child->GetParent() == this)
        BringChildToFront(child);
}

// --- screen ---

void KCBoard_Career::OnShow()
{
    HideCafeTabs();
    if (mDay == -1)
        GoToNewestDay();
    FillPage(true, false);
    career_map::ShowPart(mRealPage.dayMark);
    if (mEngine)
        mEngine->GetSoundManager()->Play("briefing_show");
    TurnTo(mRealPage.page, false, KCBoard_MainMenu::kTurnCareer);
    ShowLevelAwards(SelectedLevel(), false);
    RefreshHardMode();
}

void KCBoard_Career::OnButton(intptr_t id)
{
    using namespace career_map;
    if (IsPressed(mBackButton, id)) {
        if (KCBoard_Game3* board = mApp ? mApp->GetBoard() : nullptr)
            board->Hide();
        TurnTo(nullptr, true, KCBoard_MainMenu::kTurnMenu);
        HideCafeTabs();
    } else if (IsPressed(mPlayButton, id) || IsPressed(mPlayHardButton, id)) {
        HoldDay();
        StartLevel(SelectedLevel(), IsPressed(mPlayHardButton, id));
    } else if (IsPressed(mResetButton, id)) {
        if (::AskConfirm("delcareer") != 1)
            return;
        PrefsFile::Instance().ClearProgress();
        CafeTrace("career reset");
        GoToNewestDay();
        ShowCafePage(true);
        FillPage(false, false);
        // The reset unticks the profile's hard-mode box: the page and the board follow it.
        RefreshHardMode();
    } else if (IsPressed(mCurrentDayButton, id)) {
        // The page on screen now, which the copy shows while a switch turns.
        const int cafe = mCafeShown, day = mDay, unlocked = mUnlockedDay, offset = mLevelOffset, days = mDays;
        GoToNewestDay();
        if (mCafeShown == cafe) {
            ShowCafePage(false);
            FillPage(false, false);
        } else {
            const int newest = mCafeShown;
            mCafeShown = cafe;
            mDay = day;
            mUnlockedDay = unlocked;
            mLevelOffset = offset;
            mDays = days;
            SwitchCafe(newest);
        }
    } else if (IsPressed(mHardModeBox, id)) {
        ProfileRecord& profile = Profile();
        const bool ticked = mHardModeBox->IsChecked();
        profile.hardModeTicked = ticked ? 1 : 0;
        if (ticked && profile.hardModeMessageShown == 0) {
            profile.hardModeMessageShown = 1;
            ShowMessageBox("hard_mode");
        }
        PrefsFile::Instance().Save();
        RefreshHardMode();
    } else {
        for (int cafe = 1; cafe <= kCafes; ++cafe) {
            if (IsPressed(mCafeButtons[cafe - 1], id)) {
                SwitchCafe(cafe);
                return;
            }
        }
        for (int day = 1; day <= kMaxDays; ++day) {
            if (IsPressed(mDayButtons[day - 1], id)) {
                TakeCafeLayout();
                mDay = std::min(day, mDays);
                mPageCafe = mCafeShown;
                FillPage(false, false);
                ShowLevelAwards(SelectedLevel(), false);
                return;
            }
        }
        KCDialog::OnButton(id);
    }
}

// --- binding ---

void KCBoard_Career::BindPage(PageParts& parts, KCCandyWidget* page, bool real)
{
    using namespace career_map;
    parts = PageParts{};
    KCCandyWidget* left = Child(page, "left_page");
    KCCandyWidget* right = Child(page, "right_page");
    if (!left || !right) {
        LogMessage("WARNING: career page '%s' needs both 'left_page' and 'right_page'",
                   real ? kRealPageName : kCopyPageName);
        return;
    }
    parts.page = page;
    parts.leftPage = left;
    parts.rightPage = right;
    parts.photoCafe = Child(left, "photo_cafe");
    parts.dayMark = Child(left, "day_mark");
    parts.photoBriefing = Child(right, "photo_briefing");
    for (int day = 1; day <= kMaxDays; ++day) {
        const int i = day - 1;
        parts.goals[i] = Child(left, Numbered("goal_%02d", day));
        parts.experts[i] = Child(left, Numbered("expert_%02d", day));
        parts.dayTexts[i] = Child(left, Numbered("day_text_%02d", day));
    }
    if (!real)
        return;
    mBackButton = ChildAs<KCButton>(left, "back_button");
    for (int day = 1; day <= kMaxDays; ++day) {
        mDayButtons[day - 1] = ChildAs<KCButton>(left, Numbered("day_button_%02d", day));
        mSantaHats[day - 1] = Child(left, Numbered("santa_hat_%02d", day));
    }
    mRestartButton = ChildAs<KCButton>(right, "restart_button");
    mPlayButton = ChildAs<KCButton>(right, "play_button");
    mPlayHardButton = ChildAs<KCButton>(right, "play_button_hard");
    mBriefDebrief = Child(right, "brief_debrief");
    mScorePoints = Child(right, "score_points");
    mHardModeBox = ChildAs<KCCheckBox>(right, "hard_mode_checkbox");
}

void KCBoard_Career::ForgetRealPage()
{
    mRealPage = PageParts{};
    mBackButton = nullptr;
    mDayButtons.fill(nullptr);
    mSantaHats.fill(nullptr);
    mRestartButton = nullptr;
    mPlayButton = nullptr;
    mPlayHardButton = nullptr;
    mBriefDebrief = nullptr;
    mScorePoints = nullptr;
    mHardModeBox = nullptr;
}

void KCBoard_Career::AddChild(const std::string& name, KCCandyWidget* child)
{
    using namespace career_map;
    KCDialog::AddChild(name, child);
    // A later child of a name taken already is not the one found by it.
    if (!child || FindChild(name) != child)
        return;
    if (name == kRealPageName) {
        ForgetRealPage();
        BindPage(mRealPage, child, true);
    } else if (name == kCopyPageName) {
        BindPage(mCopyPage, child, false);
    } else if (name == "pages") {
        mPages = child;
    } else if (name == "reset_button") {
        mResetButton = dynamic_cast<KCButton*>(child);
    } else if (name == "current_day") {
        mCurrentDayButton = dynamic_cast<KCButton*>(child);
    } else {
        for (int cafe = 1; cafe <= kCafes; ++cafe) {
            if (name == Numbered("cafe%d_button", cafe))
                mCafeButtons[cafe - 1] = dynamic_cast<KCButton*>(child);
            else if (name == Numbered("cafe%d_text_big", cafe))
                mCafeTextsBig[cafe - 1] = child;
        }
    }
}

void KCBoard_Career::RemoveChild(Plix::Widget* widget)
{
    if (widget == mRealPage.page)
        ForgetRealPage();
    if (widget == mCopyPage.page)
        mCopyPage = PageParts{};
    if (widget == mPages)
        mPages = nullptr;
    if (widget == mResetButton)
        mResetButton = nullptr;
    if (widget == mCurrentDayButton)
        mCurrentDayButton = nullptr;
    for (KCButton*& tab : mCafeButtons) {
        if (widget == tab)
            tab = nullptr;
    }
    for (KCCandyWidget*& label : mCafeTextsBig) {
        if (widget == label)
            label = nullptr;
    }
    KCDialog::RemoveChild(widget);
}
