/*
 * Runs the survival picker dialog. AddChild finds the book page and each café's parts as the
 * dialog is built; RefreshCafes decides from the current profile's career record which tabs, small
 * pictures and detail parts show; OnButton turns clicks into a new selection, a start or a return.
 * mSelectedCafe counts cafés from 1 while the part arrays count from 0, so café n lives at index n
 * - 1. RemoveChild drops every stored part when the book leaves the tree.
 */
#include "shell/screens/kc_board_survival.h"

#include <algorithm>

#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/sound_manager.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/widget_parts.h"
#include "shell/app/level_files.h"
#include "shell/app/navigator.h"
#include "shell/app/page_turner.h"
#include "shell/save/career_record.h"
#include "shell/save/prefs_file.h"

namespace {

namespace ui = names::ui;

namespace survival_picker {

// A null widget or a part that is not a KCButton never matches, so parts that were never found can
// be passed as they are.
bool IsPressed(const KCCandyWidget* widget, intptr_t id)
{
    const auto* button = dynamic_cast<const KCButton*>(widget);
    return button && button->GetId() == id;
}

}  // namespace survival_picker
}  // namespace

KCBoard_Survival::KCBoard_Survival(const ScreenLinks& links, XmlNode uiRoot)
    : KCDialog(nullptr, links.engine), mLinks(links)
{
    // mBook is set only if AddChild met the survival page with both of its pages during this load.
    LoadByName(uiRoot, names::dialog::kSurvivalMenu);
    if (!mBook)
        LogMessage("WARNING: survival picker '%s' has no page '%s'", names::dialog::kSurvivalMenu,
                   ui::kSurvivalDlg);
}

// First every café is reset so that only café 1's small picture and tab are enabled; then each
// later café opens only if the career has reached it and its survival level file exists.
void KCBoard_Survival::RefreshCafes()
{
    using namespace survival_picker;
    const CareerRecord career(*mLinks.prefs);
    for (int i = 0; i < career::kCafes; ++i) {
        SetPartVisible(mSmallPhotos[i], i == 0);
        EnablePart(mSmallPhotos[i], i == 0);
        SetPartVisible(mPhotos[i], false);
        SetPartVisible(mHeads[i], false);
        HidePart(mDescriptions[i]);
        SetPartVisible(mCafeTexts[i], false);
        SetPartVisible(mCafeButtons[i], false);
        EnablePart(mCafeButtons[i], i == 0);
    }
    // Keeps the 1-based choice in range before it indexes the arrays; for example, 0 becomes 1.
    mSelectedCafe = std::clamp(mSelectedCafe, 1, career::kCafes);
    for (int i = 1; i < career::kCafes; ++i) {
        // The i-th entry is café i + 1. A closed café whose number is at or below the choice sends
        // the choice back to 1: with 3 chosen and café 2 closed, at i = 1 the check 3 > 1 holds.
        if (career.IsCafeOpen(i + 1) && LevelFileExists(i + 1, true)) {
            EnablePart(mCafeButtons[i], true);
            SetPartVisible(mSmallPhotos[i], true);
            EnablePart(mSmallPhotos[i], true);
        } else if (mSelectedCafe > i) {
            mSelectedCafe = 1;
        }
    }
    const int selected = mSelectedCafe - 1;
    for (KCCandyWidget* shown : {mPhotos[selected], mHeads[selected], mDescriptions[selected]})
        ShowPart(shown);
    SetPartVisible(mCafeTexts[selected], true);
    // The selected café shows its text label instead of its tab; every other café's tab is shown.
    for (int i = 0; i < career::kCafes; ++i) {
        if (i != selected)
            SetPartVisible(mCafeButtons[i], true);
    }
    // The café the play button would start, shown to the player: its load screen is made ready for the click.
    if (visible)
        mLinks.navigator->PrepareLevel(mSelectedCafe, true);
}

void KCBoard_Survival::OnShow()
{
    RefreshCafes();
    if (mEngine)
        mEngine->GetSoundManager()->Play(names::sound::kBriefingShow);
    // The page is turned only after the refresh, so it turns in with the final selection.
    mLinks.pages->Turn(mBook, false, ScreenSlot::Survival);
}

void KCBoard_Survival::OnTurnInStart(KCCandyWidget* book)
{
    BringPartToFront(book, ui::kIce);
}

void KCBoard_Survival::OnButton(intptr_t id)
{
    using namespace survival_picker;
    Navigator& navigator = *mLinks.navigator;
    if (IsPressed(mCancelButton, id)) {
        navigator.Back(*this);
        return;
    }
    // The dialog hides even when the navigator has no level to start.
    if (IsPressed(mPlayButton, id)) {
        Hide();
        if (navigator.HasLevel()) {
            navigator.Trace("survival play cafe %d", mSelectedCafe);
            navigator.StartLevel(mSelectedCafe, true, false);
        }
        return;
    }
    for (int i = 0; i < career::kCafes; ++i) {
        // A café can be chosen by either its tab or its small picture.
        if (IsPressed(mCafeButtons[i], id) || IsPressed(mSmallPhotos[i], id)) {
            mSelectedCafe = i + 1;
            RefreshCafes();
            return;
        }
    }
    KCDialog::OnButton(id);
}

void KCBoard_Survival::AddChild(const std::string& name, KCCandyWidget* child)
{
    using namespace survival_picker;
    KCDialog::AddChild(name, child);
    // Only the child that FindChild returns under the survival page's name is taken, so another
    // entry under that name is ignored.
    if (!child || name != ui::kSurvivalDlg || FindChild(name) != child)
        return;
    KCCandyWidget* left = ChildAs(child, ui::kLeftPage);
    KCCandyWidget* right = ChildAs(child, ui::kRightPage);
    // If either page is missing, mBook stays null and the parts stay unset.
    if (!left || !right) {
        LogMessage("WARNING: survival page '%s' needs both 'left_page' and 'right_page'", ui::kSurvivalDlg);
        return;
    }
    mBook = child;
    for (int i = 0; i < career::kCafes; ++i) {
        const int cafe = i + 1;
        mCafeButtons[i] = ChildAs(left, NameOf(ui::kCafeNButton, cafe));
        mCafeTexts[i] = ChildAs(left, NameOf(ui::kCafeNText, cafe));
        mSmallPhotos[i] = ChildAs(left, NameOf(ui::kCafeNSmallPhoto, cafe));
        mPhotos[i] = ChildAs(right, NameOf(ui::kCafeNPhoto, cafe));
        mHeads[i] = ChildAs(right, NameOf(ui::kCafeNHead, cafe));
        mDescriptions[i] = ChildAs(right, NameOf(ui::kCafeNDesc, cafe));
    }
    mCancelButton = ChildAs<KCButton>(right, ui::kCancelButton);
    mPlayButton = ChildAs<KCButton>(right, ui::kPlayButton);
}

void KCBoard_Survival::RemoveChild(Plix::Widget* widget)
{
    // The page turner forgets the widget before the base class removes it.
    mLinks.pages->Forget(widget);
    // The parts belong to the book, so when the book goes, every stored pointer is cleared with
    // it.
    if (widget == mBook) {
        mBook = nullptr;
        for (CafeParts* parts : {&mCafeButtons, &mCafeTexts, &mSmallPhotos, &mPhotos, &mHeads, &mDescriptions})
            parts->fill(nullptr);
        mCancelButton = nullptr;
        mPlayButton = nullptr;
    }
    KCDialog::RemoveChild(widget);
}
