/*
 * Runs the career map: a book whose open page shows one café's days. The page holds the café tabs,
 * day buttons with goal, expert and hard-mode marks, the selected day's briefing text, score,
 * awards and picture, and the play, hard-play, reset and back buttons. The state is the café shown
 * (mCafeShown, with the mLevelOffset and mDays that TakeCafeLayout derives from it), the selected
 * day mDay and the last open day mUnlockedDay; a level is its day plus the offset. The profile's
 * record is read afresh through mLinks.prefs on each query. A café switch fills a copy page with
 * the old page, refills the real page and turns it in through the page turner.
 */
#include "shell/screens/kc_board_career.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/sound_manager.h"
#include "engine/effects/effect_constants.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_check_box.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_parts.h"
#include "shell/app/level_files.h"
#include "shell/app/navigator.h"
#include "shell/app/page_turner.h"
#include "shell/dialogs/modal_dialogs.h"
#include "shell/save/prefs_file.h"

namespace {

namespace ui = names::ui;

namespace career_map {

// Indexed by the award number that ShowLevelAwards passes to AwardEarned.
constexpr const char* kAwardWidgets[KCBoard_Career::kAwards] = {
    ui::kAchievFlashActive, ui::kAchievCleanActive, ui::kAchievExpertActive, ui::kAchievMatchActive,
    ui::kAchievMegaActive,
};
// The awards laid out in a row; the last one keeps its place.
constexpr int kAwardsInRow = 4;
// An award position from the effect file further out than this is held to it.
constexpr float kMaxAwardCoordinate = 100000.0f;

// Buttons and check boxes each have their own GetId, so both types are tried. A null widget, or
// any other kind of widget, never matches.
bool IsPressed(const KCCandyWidget* widget, intptr_t id)
{
    if (const auto* button = dynamic_cast<const KCButton*>(widget))
        return button->GetId() == id;
    if (const auto* box = dynamic_cast<const KCCheckBox*>(widget))
        return box->GetId() == id;
    return false;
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
    // NaN and infinities take the default. The value is then clamped to ±100000 so the int cast
    // stays in range: 1e9 becomes 100000, and 12.7 becomes 12.
    if (!std::isfinite(value))
        value = fallback;
    return static_cast<int>(std::clamp(value, -kMaxAwardCoordinate, kMaxAwardCoordinate));
}

}  // namespace career_map
}  // namespace

KCBoard_Career::KCBoard_Career(const ScreenLinks& links, XmlNode uiRoot)
    : KCDialog(nullptr, links.engine), mLinks(links)
{
    LoadByName(uiRoot, names::dialog::kCareerMenu);
    if (mEngine)
        mBriefingImage = mEngine->GetTextureRegistry()->Find(mBriefingImageName);
    // A missing real page is only logged.
    if (!mRealPage.page)
        LogMessage("WARNING: career map '%s' has no page '%s'", names::dialog::kCareerMenu, ui::kCareerDlg);
}

KCBoard_Career::~KCBoard_Career() = default;

// --- the café table ---

void KCBoard_Career::TakeCafeLayout()
{
    // Everything else relies on mCafeShown lying in 1..kCafes. The offset and the day count are
    // derived from it, so this must run again whenever mCafeShown changes.
    mCafeShown = std::clamp(mCafeShown, 1, career::kCafes);
    mLevelOffset = career::LevelOffsetOf(mCafeShown);
    mDays = career::DaysOf(mCafeShown);
}

CareerRecord KCBoard_Career::Record() const
{
    // A fresh view over the current profile on each call, so it follows profile switches and
    // resets.
    return CareerRecord(*mLinks.prefs);
}

int KCBoard_Career::Progress() const
{
    return Record().Progress();
}

void KCBoard_Career::HoldDay()
{
    // Needs mDays from TakeCafeLayout first. A day of -1, or one past the café's end, is pulled
    // into 1..mDays.
    mDay = std::clamp(mDay, 1, mDays);
}

std::string KCBoard_Career::BriefingTextId(int level) const
{
    // The level the player is to play next shows kBreifQq instead of its numbered text.
    return level == Progress() ? names::loc::kBreifQq : NameOf(names::loc::kBreifLN, level);
}

// --- playing and recording ---

void KCBoard_Career::SelectLevel(int level)
{
    // The level is clamped first, so level 0 starts level 1. mDayProfile records the profile, so
    // TakeProfileDay keeps this day on the next show.
    level = std::clamp(level, 1, career::kLastLevel);
    mLevelToStart = level;
    mCafeShown = career::CafeOf(level);
    mPageCafe = mCafeShown;
    TakeCafeLayout();
    mDay = level - mLevelOffset;
    mDayProfile = mLinks.prefs->GetProfileSerial();
}

void KCBoard_Career::StartLevel(int level, bool hard)
{
    SelectLevel(level);
    // The map is hidden before the navigator check, so it closes even when no level screen exists
    // and nothing starts.
    Hide();
    Navigator& navigator = *mLinks.navigator;
    if (!navigator.HasLevel())
        return;
    navigator.BringLevelToFront();
    navigator.Trace("career play %d%s", mLevelToStart, hard ? " hard" : "");
    navigator.StartLevel(mLevelToStart, false, hard);
}

void KCBoard_Career::ShowLevelResult(int level, int money)
{
    // The café is taken from the level just played, not from the progress.
    level = std::clamp(level, 1, career::kLastLevel);
    mCafeShown = career::CafeOf(level);
    mPageCafe = mCafeShown;
    TakeCafeLayout();

    // The page stays on the day played (the debriefing's "continue" reads the level from it), not on the newest.
    ShowCafePage(true);
    // ShowCafePage(true) has just put mDay on the newest open day and set mUnlockedDay; this puts
    // mDay back on the day played.
    mDay = level - mLevelOffset;
    // levelDone makes the newest open day's marks play the level-done effect, and it skips
    // preparing a level.
    FillPage(false, true);
    if (mEngine)
        mEngine->GetTextVars()->SetInt(names::text_variable::kDebriefMoney, money);
}

// --- the page ---

void KCBoard_Career::GoToNewestDay()
{
    // The level to play next; once the last is won, the last.
    const int newest = std::min(Progress(), career::kLastLevel);
    mCafeShown = career::CafeOf(newest);
    int day = career::DayOf(newest);
    // A café whose levels are missing is not offered: its progress waits on the last day of the café before.
    while (mCafeShown > 1 && !CafeLevelsExist(mCafeShown)) {
        // Example: with progress in café 4 and the files of cafés 4 and 3 missing, the loop stops
        // at café 2 with day set to café 2's day count. Café 1 is never tested.
        --mCafeShown;
        day = career::DaysOf(mCafeShown);
    }
    mPageCafe = mCafeShown;
    TakeCafeLayout();
    mDay = day;
    // The newest day is also the last open one, so FillPage disables the days after it.
    mUnlockedDay = day;
    ShowLevelAwards(SelectedLevel(), false);
}

bool KCBoard_Career::CafeLevelsExist(int cafe)
{
    return CareerLevelFilesExist(career::FirstLevelOf(cafe), career::DaysOf(cafe));
}

void KCBoard_Career::ShowCafePage(bool setDay)
{
    using namespace career_map;
    // Every tab is enabled first; the closed cafés are disabled further down.
    for (KCButton* tab : mCafeButtons)
        EnablePart(tab, true);
    BringToFront(mRealPage.page);
    BringToFront(FindChild(ui::kIce));
    TakeCafeLayout();
    // The other cafés' tabs are raised above the page, while the shown café's tab stays behind it.
    for (int cafe = 1; cafe <= career::kCafes; ++cafe) {
        if (cafe != mCafeShown)
            BringToFront(mCafeButtons[cafe - 1]);
    }
    BringToFront(mCurrentDayButton);
    BringToFront(mResetButton);
    SetPartVisible(mCopyPage.page, false);

    const CareerRecord record = Record();
    for (int cafe = 1; cafe <= career::kCafes; ++cafe) {
        // A café is offered when the record opens it and, past café 1, its level files exist.
        if (!record.IsCafeOpen(cafe) || (cafe > 1 && !CafeLevelsExist(cafe)))
            EnablePart(mCafeButtons[cafe - 1], false);
    }

    const int progress = record.Progress();
    if (setDay) {
        // A café the progress has not reached has no open day: its first day is selected, none enabled.
        const int last = progress >= mDays + mLevelOffset ? mDays : progress - mLevelOffset;
        mUnlockedDay = std::clamp(last, 0, mDays);
        mDay = std::clamp(last, 1, mDays);
    }

    ShowCafeImage();
    if (mEngine)
        mEngine->GetTextVars()->SetInt(names::text_variable::kCafe, mCafeShown);
}

void KCBoard_Career::ShowCafeImage()
{
    using namespace career_map;
    const std::string cafeImage = NameOf(names::texture::kCafeN, mCafeShown);
    // mCafeImageName caches the shown café, so the lookup and the ShowImage call happen only when
    // the café changes.
    if (cafeImage == mCafeImageName)
        return;
    mCafeImageName = cafeImage;
    mCafeImage = mEngine ? mEngine->GetTextureRegistry()->Find(cafeImage) : ImageHandle();
    ShowImage(mRealPage.photoCafe, mCafeImage);
}

void KCBoard_Career::ShowBriefingImage(int level)
{
    using namespace career_map;
    // The picture name is looked up only when it changes, but the image is shown on every call.
    std::string picture =
        level == Progress() ? std::string(names::texture::kBriefingQq) : NameOf(names::texture::kBriefingN, level);
    if (picture != mBriefingImageName) {
        TextureRegistry* registry = mEngine ? mEngine->GetTextureRegistry() : nullptr;
        if (!registry || !registry->Has(picture))
            picture = names::texture::kBriefing00;
        mBriefingImageName = picture;
        mBriefingImage = registry ? registry->Find(picture) : ImageHandle();
    }
    ShowImage(mRealPage.photoBriefing, mBriefingImage);
}

void KCBoard_Career::PlaceDayMark(KCCandyWidget* mark, int day)
{
    if (!mark || day < 1 || day > career::kMaxDays)
        return;
    const KCButton* button = mDayButtons[day - 1];
    if (!button)
        return;
    // The mark is centred on the day button, then shifted 2 left and 4 up. A 40-wide mark on a
    // 30-wide button at x 100 goes to 100 - (20 - 15) - 2 = 93.
    const int x = button->x - (mark->width / 2 - button->width / 2) - 2;
    const int y = button->y - (mark->height / 2 - button->height / 2) - 4;
    mark->Move(x, y);
}

void KCBoard_Career::ShowDayMarks(const PageParts& parts, int day, bool hardMarks, const char* message)
{
    using namespace career_map;
    const int level = day + mLevelOffset;
    // A level with a nonzero best score counts as played. It shows the expert mark when the expert
    // score was reached, otherwise the goal mark, and the message replays that mark's effect.
    if (Record().BestScore(level) != 0) {
        KCCandyWidget* mark = Record().ExpertReached(level) ? parts.experts[day - 1] : parts.goals[day - 1];
        SetPartVisible(mark, true);
        Message(mark, message);
    }
    // Only the real page passes hardMarks; mSantaHats belong to the real page alone.
    if (hardMarks && Record().WonHard(level)) {
        SetPartVisible(mSantaHats[day - 1], true);
        Message(mSantaHats[day - 1], message);
    }
}

void KCBoard_Career::FillPage(bool animate, bool levelDone)
{
    using namespace career_map;
    TakeCafeLayout();
    HoldDay();
    // The mark is hidden, moved, has its frames reset and is shown again, so its animation
    // restarts on the new day.
    if (KCCandyWidget* mark = mRealPage.dayMark) {
        mark->SetVisible(false);
        PlaceDayMark(mark, mDay);
        mark->ResetTextureFrames();
        mark->Show();
    }

    // Every slot up to kMaxDays is reset. Slots past mDays are hidden, and marks come back only
    // for open days on the page.
    for (int day = 1; day <= career::kMaxDays; ++day) {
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
        // After a result, the newest open day plays the level-done effect. On an animated fill,
        // every mark plays its show effect; otherwise marks appear without a message.
        const char* message = levelDone && day == mUnlockedDay ? names::message::kOnleveldone
                              : animate                       ? names::message::kOnshow
                                                              : nullptr;
        ShowDayMarks(mRealPage, day, true, message);
    }

    const int level = SelectedLevel();
    KCTextVars* vars = mEngine ? mEngine->GetTextVars() : nullptr;
    if (vars) {
        vars->SetInt(names::text_variable::kDay, mDay);
        vars->Set(names::text_variable::kBriefDebrief, mEngine->GetLocTable()->Get(BriefingTextId(level)));
        vars->SetInt(names::text_variable::kLevelScore, Record().BestScore(level));
    }
    Message(mBriefDebrief, names::message::kOnshow);
    ShowLevelAwards(level, false);

    // The santa part on the right page follows the selected level's hard-mode win.
    if (KCCandyWidget* santa = ChildAs(mRealPage.rightPage, ui::kSanta)) {
        if (Record().WonHard(level))
            santa->Show();
        else
            santa->Hide();
    }

    ShowBriefingImage(level);
    Message(mRealPage.photoBriefing, names::message::kOnshow);
    // The day the play button would start, shown to the player: its load screen is made ready for the click.
    if (visible && !levelDone)
        mLinks.navigator->PrepareLevel(level, false);
}

void KCBoard_Career::ShowLevelAwards(int level, bool copyPage)
{
    using namespace career_map;
    // The copy page has its own award icons, so a turning page keeps showing the old café's
    // awards.
    KCCandyWidget* page = copyPage ? mCopyPage.rightPage : mRealPage.rightPage;
    if (!page)
        return;
    // Default-constructed constants supply the fallbacks for positions that are not finite.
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
        const bool earned = Record().AwardEarned(level, award);
        icon->SetVisible(earned);
        // Earned icons among the first four are packed from x by step. With x 50 and step 30,
        // earned kinds 0 and 2 go to 50 and 80. The fifth icon keeps its place from the layout.
        if (earned && award < kAwardsInRow) {
            icon->Move(x + placed * step, y);
            ++placed;
        }
    }
}

void KCBoard_Career::FillCopyPage()
{
    using namespace career_map;
    // Called before mCafeShown changes, this captures the page on screen: its day, texts, awards,
    // images and marks.
    HoldDay();
    const int level = SelectedLevel();
    if (mEngine) {
        KCTextVars* vars = mEngine->GetTextVars();
        vars->SetInt(names::text_variable::kSelectedday, mDay);
        vars->Set(names::text_variable::kBriefDebriefFake, mEngine->GetLocTable()->Get(BriefingTextId(level)));
        vars->SetInt(names::text_variable::kLevelScoreFake, Record().BestScore(level));
    }
    ShowLevelAwards(level, true);
    ShowImage(mCopyPage.photoBriefing, mBriefingImage);
    ShowImage(mCopyPage.photoCafe, mCafeImage);
    if (KCCandyWidget* mark = mCopyPage.dayMark) {
        PlaceDayMark(mark, mDay);
        mark->SetVisible(true);
    }
    for (int day = 1; day <= career::kMaxDays; ++day) {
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
    cafe = std::clamp(cafe, 1, career::kCafes);
    // A lower café turns the page backwards.
    const bool backwards = cafe < mCafeShown;
    // The order matters: the copy is filled from the old café, then mCafeShown changes and the
    // real page is refilled for the new café beneath the copy before the turn starts.
    HideCafeTab(false);
    FillCopyPage();
    mCafeShown = cafe;
    BringToFront(mCopyPage.page);
    ShowCafePage(true);
    FillPage(true, false);
    // ShowCafePage hid the copy page, so it is shown again here, above the refilled real page, for
    // the turn.
    SetPartVisible(mCopyPage.page, true);
    TurnTo(mRealPage.page, backwards);
    // The ice part is raised again after the copy page went in front.
    BringToFront(FindChild(ui::kIce));
}

void KCBoard_Career::HighlightCafeTab()
{
    using namespace career_map;
    // The index is clamped into the tab arrays.
    const int shown = std::clamp(mCafeShown, 1, career::kCafes) - 1;
    if (KCCandyWidget* label = mCafeTextsBig[shown]) {
        label->Show();
        BringToFront(label);
    }
    for (int i = 0; i < career::kCafes; ++i) {
        if (i == shown)
            continue;
        // Only the parts whose visibility differs are shown or hidden.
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
    const int shown = std::clamp(mCafeShown, 1, career::kCafes) - 1;
    // While a page turns, the shown café's big label gives way to its plain tab; alsoButtons also
    // hides reset and current day.
    HidePart(mCafeTextsBig[shown]);
    ShowPart(mCafeButtons[shown]);
    if (alsoButtons) {
        HidePart(mResetButton);
        HidePart(mCurrentDayButton);
    }
}

void KCBoard_Career::HideCafeTabs()
{
    // Every tab and label is hidden, until HighlightCafeTab shows them again.
    for (int i = 0; i < career::kCafes; ++i) {
        SetPartVisible(mCafeButtons[i], false);
        SetPartVisible(mCafeTextsBig[i], false);
    }
}

void KCBoard_Career::RefreshHardMode()
{
    // The profile's flag drives the check box, which of the two play buttons shows and the
    // navigator's hard mode, so the three always agree.
    const bool hard = mLinks.prefs->GetProfile().hardModeTicked != 0;
    if (mHardModeBox)
        mHardModeBox->SetChecked(hard);
    SetPartVisible(mPlayButton, !hard);
    SetPartVisible(mPlayHardButton, hard);
    mLinks.navigator->SetHardMode(hard);
}

void KCBoard_Career::TurnTo(KCCandyWidget* page, bool backwards)
{
    mLinks.pages->Turn(page, backwards, ScreenSlot::Career);
}

void KCBoard_Career::OnTurnInStep(KCCandyWidget* book)
{
    // During the turn, the ice, the tabs, reset and current day are raised by name inside the
    // turning book.
    BringPartToFront(book, ui::kIce);
    for (int cafe = 1; cafe <= career::kCafes; ++cafe)
        BringPartToFront(book, NameOf(ui::kCafeNButton, cafe));
    BringPartToFront(book, ui::kResetButton);
    BringPartToFront(book, ui::kCurrentDay);
}

void KCBoard_Career::OnTurnInEnd()
{
    // Once the page lies open, the layout is redrawn without touching the day, and the current
    // café's tab is highlighted.
    ShowCafePage(false);
    HighlightCafeTab();
}

void KCBoard_Career::BringToFront(KCCandyWidget* child)
{
    // Only direct children are raised; a null part, or one with another parent, is left alone.
    if (child && child->GetParent() == this)
        BringChildToFront(child);
}

// --- screen ---

void KCBoard_Career::TakeProfileDay()
{
    // The serial reveals a profile switch. A new profile drops the day to -1 and the page goes to
    // its newest day, while the same profile keeps the day chosen before.
    const uint32_t profile = mLinks.prefs->GetProfileSerial();
    if (profile != mDayProfile)
        mDay = -1;
    mDayProfile = profile;
    if (mDay == -1)
        GoToNewestDay();
}

void KCBoard_Career::PrepareShow()
{
    // Sets up the state and both images before the screen appears, without OnShow's effects and
    // sound.
    TakeProfileDay();
    TakeCafeLayout();
    HoldDay();
    ShowCafeImage();
    ShowBriefingImage(SelectedLevel());
}

const std::vector<ImageHandle>& KCBoard_Career::TabPictures()
{
    // The list is built the first time it is needed; later calls return the cached list.
    if (mTabPictures.empty()) {
        std::vector<KCCandyWidget*> parts(mCafeButtons.begin(), mCafeButtons.end());
        parts.insert(parts.end(), mCafeTextsBig.begin(), mCafeTextsBig.end());
        parts.insert(parts.end(), {mResetButton, mCurrentDayButton});
        for (KCCandyWidget* part : parts) {
            if (part)
                part->AddPicturesInTree(mTabPictures, Below::Shown);
        }
    }
    return mTabPictures;
}

void KCBoard_Career::AddShowPictures(std::vector<ImageHandle>& pictures)
{
    // Each picture enters the caller's list as a new handle made from its description.
    for (const ImageHandle& picture : TabPictures())
        pictures.emplace_back(picture.GetDesc());
}

void KCBoard_Career::Activate()
{
    // Locks every tab picture while the map is active. Deactivate unlocks the same list, so the
    // two calls must stay paired.
    KCDialog::Activate();
    TabPictures();
    for (ImageHandle& picture : mTabPictures)
        picture.Lock();
}

void KCBoard_Career::Deactivate()
{
    KCDialog::Deactivate();
    for (ImageHandle& picture : mTabPictures)
        picture.Unlock();
}

void KCBoard_Career::OnShow()
{
    // The tabs stay hidden until HighlightCafeTab shows them.
    HideCafeTabs();
    TakeProfileDay();
    FillPage(true, false);
    ShowPart(mRealPage.dayMark);
    if (mEngine)
        mEngine->GetSoundManager()->Play(names::sound::kBriefingShow);
    TurnTo(mRealPage.page, false);
    ShowLevelAwards(SelectedLevel(), false);
    RefreshHardMode();
}

void KCBoard_Career::OnButton(intptr_t id)
{
    using namespace career_map;
    // Back hides the board slot, steps the navigator back, then hides the tabs.
    if (IsPressed(mBackButton, id)) {
        Navigator& navigator = *mLinks.navigator;
        navigator.Hide(ScreenSlot::Board);
        navigator.Back(*this);
        HideCafeTabs();
    } else if (IsPressed(mPlayButton, id) || IsPressed(mPlayHardButton, id)) {
        HoldDay();
        // The day is pulled into range first, and the button pressed picks normal or hard mode.
        StartLevel(SelectedLevel(), IsPressed(mPlayHardButton, id));
    } else if (IsPressed(mResetButton, id)) {
        // Only an answer of 1 goes on; any other answer leaves the career untouched.
        if (::AskConfirm(names::question::kDelcareer) != 1)
            return;
        // ClearProgress changes the profile, so the newest day, the page and the hard-mode state
        // are all rebuilt after it.
        mLinks.prefs->ClearProgress();
        mLinks.navigator->Trace("career reset");
        GoToNewestDay();
        ShowCafePage(true);
        FillPage(false, false);
        // The reset unticks the profile's hard-mode box: the page and the board follow it.
        RefreshHardMode();
    } else if (IsPressed(mCurrentDayButton, id)) {
        // The page on screen now, which the copy shows while a switch turns.
        const int cafe = mCafeShown, day = mDay, unlocked = mUnlockedDay, offset = mLevelOffset, days = mDays;
        GoToNewestDay();
        // Same café: the page is redrawn in place. Another café: the old page's values are
        // restored so SwitchCafe fills the copy page with what is on screen, and its
        // ShowCafePage(true) then sets the day again from the progress.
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
        ProfileRecord& profile = mLinks.prefs->GetProfile();
        const bool ticked = mHardModeBox->IsChecked();
        // The tick is stored in the profile and saved at once. The hard-mode notice appears only
        // on the first tick, which hardModeMessageShown records.
        profile.hardModeTicked = ticked ? 1 : 0;
        if (ticked && profile.hardModeMessageShown == 0) {
            profile.hardModeMessageShown = 1;
            ShowMessageBox(names::notice::kHardMode);
        }
        mLinks.prefs->Save();
        RefreshHardMode();
    } else {
        for (int cafe = 1; cafe <= career::kCafes; ++cafe) {
            // Ids that match no tab fall through to the day buttons and then to the base dialog.
            if (IsPressed(mCafeButtons[cafe - 1], id)) {
                SwitchCafe(cafe);
                return;
            }
        }
        for (int day = 1; day <= career::kMaxDays; ++day) {
            if (IsPressed(mDayButtons[day - 1], id)) {
                TakeCafeLayout();
                // A day beyond the café's days selects its last day, and the page is refilled
                // without effects.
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
    // The parts are reset first, so a page missing either half leaves every part null, its page
    // pointer included.
    parts = PageParts{};
    KCCandyWidget* left = ChildAs(page, ui::kLeftPage);
    KCCandyWidget* right = ChildAs(page, ui::kRightPage);
    if (!left || !right) {
        LogMessage("WARNING: career page '%s' needs both 'left_page' and 'right_page'",
                   real ? ui::kCareerDlg : ui::kCareerDlgFake);
        return;
    }
    parts.page = page;
    parts.leftPage = left;
    parts.rightPage = right;
    parts.photoCafe = ChildAs(left, ui::kPhotoCafe);
    parts.dayMark = ChildAs(left, ui::kDayMark);
    parts.photoBriefing = ChildAs(right, ui::kPhotoBriefing);
    for (int day = 1; day <= career::kMaxDays; ++day) {
        const int i = day - 1;
        parts.goals[i] = ChildAs(left, NameOf(ui::kGoalN, day));
        parts.experts[i] = ChildAs(left, NameOf(ui::kExpertN, day));
        parts.dayTexts[i] = ChildAs(left, NameOf(ui::kDayTextN, day));
    }
    // The copy page binds only its display parts. The buttons, the hats and the check box belong
    // to the real page alone.
    if (!real)
        return;
    mBackButton = ChildAs<KCButton>(left, ui::kBackButton);
    for (int day = 1; day <= career::kMaxDays; ++day) {
        mDayButtons[day - 1] = ChildAs<KCButton>(left, NameOf(ui::kDayButtonN, day));
        mSantaHats[day - 1] = ChildAs(left, NameOf(ui::kSantaHatN, day));
    }
    mRestartButton = ChildAs<KCButton>(right, ui::kRestartButton);
    mPlayButton = ChildAs<KCButton>(right, ui::kPlayButton);
    mPlayHardButton = ChildAs<KCButton>(right, ui::kPlayButtonHard);
    mBriefDebrief = ChildAs(right, ui::kBriefDebrief);
    mScorePoints = ChildAs(right, ui::kScorePoints);
    mHardModeBox = ChildAs<KCCheckBox>(right, ui::kHardModeCheckbox);
}

void KCBoard_Career::ForgetRealPage()
{
    // Clears every pointer that BindPage sets for the real page, so after a rebind or a removal
    // none points at an old widget.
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
    if (name == ui::kCareerDlg) {
        // A new real page drops the old bindings before binding its own.
        ForgetRealPage();
        BindPage(mRealPage, child, true);
    } else if (name == ui::kCareerDlgFake) {
        BindPage(mCopyPage, child, false);
    } else if (name == ui::kPages) {
        mPages = child;
    } else if (name == ui::kResetButton) {
        mResetButton = dynamic_cast<KCButton*>(child);
    } else if (name == ui::kCurrentDay) {
        mCurrentDayButton = dynamic_cast<KCButton*>(child);
    } else {
        for (int cafe = 1; cafe <= career::kCafes; ++cafe) {
            // Names are built per café number, so tab N goes to slot N - 1. A tab part that is not
            // a button is bound as null by dynamic_cast.
            if (name == NameOf(ui::kCafeNButton, cafe))
                mCafeButtons[cafe - 1] = dynamic_cast<KCButton*>(child);
            else if (name == NameOf(ui::kCafeNTextBig, cafe))
                mCafeTextsBig[cafe - 1] = child;
        }
    }
}

void KCBoard_Career::RemoveChild(Plix::Widget* widget)
{
    // The page turner forgets the widget before it leaves the tree.
    mLinks.pages->Forget(widget);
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
    // The pointers are cleared before the base removes the widget.
    KCDialog::RemoveChild(widget);
}
