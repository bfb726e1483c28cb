#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/level/career_layout.h"
#include "engine/app/content_names.h"
#include "engine/textures/image_handle.h"
#include "engine/ui/kc_dialog.h"
#include "shell/app/book_screen.h"
#include "shell/app/career_map.h"
#include "shell/app/screen_links.h"
#include "shell/save/career_record.h"

class KCButton;
class KCCheckBox;

// The career book (ui.xml "career_menu"): the left page is the calendar of one café, the right page the selected
// day's briefing, best score, awards and play buttons (normal or hard). The career's cafés and their days are the
// career layout's (board/level/career_layout.h); a day opens once the profile's progress reaches its level, a
// café's tab once the progress reaches its first day. The map starts career levels and shows their results.
// Switching café runs through a copy of the page ("career_dlg_fake") that stays on screen while the real page is
// rebuilt underneath and revealed by the page turn. The map opens on the newest day of a profile it has not shown
// before.
class KCBoard_Career : public KCDialog, public BookScreen, public CareerMap {
public:
    // Flash, clean, expert, match, mega.
    static constexpr int kAwards = 5;

    KCBoard_Career(const ScreenLinks& links, XmlNode uiRoot);
    ~KCBoard_Career() override;

    // Plays a career level (held to 1..59), hard or not: the map takes its café and day, hides, and the board
    // starts it in front.
    void StartLevel(int level, bool hard);
    // A career level (held to 1..59) ended, its result recorded: the page shows its café with the level's day
    // selected (the debriefing's "continue" reads it), its marks told "onleveldone", and "debrief_money" is set.
    void ShowLevelResult(int level, int money) override;
    // The level's café and day become the selected ones, as the play buttons leave them; nothing starts.
    void SelectLevel(int level) override;
    // Forgets the selected day: the next visit opens on the newest day.
    void ForgetDay() override { mDay = -1; }

    // The café and day of the profile's newest level become the shown and selected ones; when that café's levels
    // are not in the content, the last day of the newest café whose levels are.
    void GoToNewestDay();
    // Whether every day of the café has its level file in the content: a café without is not offered.
    static bool CafeLevelsExist(int cafe);
    // The shown café's page: tabs (locked cafés and cafés without their levels disabled), layout and picture. setDay: the selected day becomes
    // the last one open on the page.
    void ShowCafePage(bool setDay);
    // The days with their marks, and the selected day's briefing, best score, awards and picture. animate: the
    // marks get "onshow"; levelDone: the newest open day's marks get "onleveldone".
    void FillPage(bool animate, bool levelDone);
    // The level's earned award icons on the real page, or on the copy.
    void ShowLevelAwards(int level, bool copyPage);
    // Turns to another café's page through the copy page.
    void SwitchCafe(int cafe);
    // When the page turn to the map ends: the shown café's tab label highlighted, the other tabs and the page
    // buttons shown.
    void HighlightCafeTab();
    // The shown café's highlight goes, its tab shows; alsoButtons: "reset_button" and "current_day" hide.
    void HideCafeTab(bool alsoButtons);
    // The hard-mode box from the profile; it picks the play button and the board's hard mode.
    void RefreshHardMode();

    // The selected day on the shown café's page (1-based; -1 not chosen yet).
    int GetDay() const { return mDay; }
    // The level of day 1 of the shown café, less one (0, 15 or 35).
    int GetLevelOffset() const { return mLevelOffset; }
    int GetCafeShown() const { return mCafeShown; }
    int GetUnlockedDay() const { return mUnlockedDay; }
    int GetDays() const { return mDays; }

    // Outside a level, before its show: the profile's day chosen and the page's photos set, so that the pictures
    // gathered for the show are those it shows.
    void PrepareShow() override;
    // The café tabs and the page buttons, which show as the turn in ends.
    void AddShowPictures(std::vector<ImageHandle>& pictures) override;
    // The tabs' pictures are held while the map is shown: they show only as its turn in ends, when nothing else
    // holds them.
    void Activate() override;
    void Deactivate() override;
    // Newest day when none is chosen, the page filled, then turns to the map.
    void OnShow() override;
    void OnButton(intptr_t id) override;
    // Recognises the parts by name as the dialog is built.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A part leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;

    // While the page turns in, the café tabs and the page buttons stay in front; once it has, the shown café's
    // tab is highlighted.
    void OnTurnInStep(KCCandyWidget* book) override;
    void OnTurnInEnd() override;

private:
    using DayParts = std::array<KCCandyWidget*, career::kMaxDays>;

    // The parts of one double page: the real one ("career_dlg") or its copy ("career_dlg_fake", which has no
    // buttons, hard-mode marks or check box).
    struct PageParts {
        KCCandyWidget* page = nullptr;
        KCCandyWidget* leftPage = nullptr;
        KCCandyWidget* rightPage = nullptr;
        KCCandyWidget* photoCafe = nullptr;
        KCCandyWidget* dayMark = nullptr;
        KCCandyWidget* photoBriefing = nullptr;
        DayParts goals{};
        DayParts experts{};
        DayParts dayTexts{};
    };

    // The binding of a double page and its halves; nothing is kept of a page without its halves.
    void BindPage(PageParts& parts, KCCandyWidget* page, bool real);
    void ForgetRealPage();
    // The career of the current profile, and its progress (1..60).
    CareerRecord Record() const;
    int Progress() const;
    // The level of the selected day.
    int SelectedLevel() const { return mDay + mLevelOffset; }
    // The offset and days of the shown café.
    void TakeCafeLayout();
    // The selected day held to the page's days (a day of -1 or of another café is never indexed).
    void HoldDay();
    // Another profile than the one the day was chosen for opens on its own newest day.
    void TakeProfileDay();
    // The photos of the shown café and of the level's briefing on the real page.
    void ShowCafeImage();
    void ShowBriefingImage(int level);
    // The handles of the tabs' and the page buttons' pictures, gathered once.
    const std::vector<ImageHandle>& TabPictures();
    // "breif_qq" for the newest level, else "breif_l<level>".
    std::string BriefingTextId(int level) const;
    // Centres the mark over the real page's button of the day.
    void PlaceDayMark(KCCandyWidget* mark, int day);
    // The goal or expert mark of a won day (and, with hard marks, its hard-mode mark) visible; the message goes to
    // each one shown when given.
    void ShowDayMarks(const PageParts& parts, int day, bool hardMarks, const char* message);
    // The copy page takes the state of the real one before the café switches.
    void FillCopyPage();
    // The page turns in, this screen its target.
    void TurnTo(KCCandyWidget* page, bool backwards);
    // Brings a direct child of the screen to the front.
    void BringToFront(KCCandyWidget* child);
    // The café tabs and their highlighted labels invisible.
    void HideCafeTabs();

    ScreenLinks mLinks;

    PageParts mRealPage;
    PageParts mCopyPage;
    // The real page's own parts.
    KCButton* mBackButton = nullptr;
    std::array<KCButton*, career::kMaxDays> mDayButtons{};
    DayParts mSantaHats{};
    KCButton* mRestartButton = nullptr;
    KCButton* mPlayButton = nullptr;
    KCButton* mPlayHardButton = nullptr;
    KCCandyWidget* mBriefDebrief = nullptr;
    KCCandyWidget* mScorePoints = nullptr;
    KCCheckBox* mHardModeBox = nullptr;
    // The book around the pages.
    KCCandyWidget* mPages = nullptr;
    std::array<KCButton*, career::kCafes> mCafeButtons{};
    std::array<KCCandyWidget*, career::kCafes> mCafeTextsBig{};
    KCButton* mResetButton = nullptr;
    KCButton* mCurrentDayButton = nullptr;

    // The pictures on the page and their registry names.
    ImageHandle mBriefingImage;
    std::string mBriefingImageName = names::texture::kBriefing00;
    ImageHandle mCafeImage;
    std::string mCafeImageName = "cafe_01";

    int mDay = -1;
    // The save file's profile (its serial) the day was chosen for.
    uint32_t mDayProfile = 0;
    // The last day open on the shown café's page.
    int mUnlockedDay = 1;
    int mLevelOffset = 0;
    // The level last handed to StartLevel.
    int mLevelToStart = 1;
    int mDays = 15;
    int mCafeShown = 1;
    // Those of the tabs and the page buttons (AddShowPictures), locked while the map is active.
    std::vector<ImageHandle> mTabPictures;
    // The café of the selected day.
    int mPageCafe = 1;
};
