/*
 * Shows the career and survival high-score tables from the save file in a two-page book. Each show
 * refills both pages, enabling only the rows whose name equals the loaded profile's, then asks the
 * page turner to turn to the book. TellSurvivalScore, called before a show, arms a one-time line
 * for a score that missed the table and has the next Deactivate hand level memory back once.
 * AddChild binds the close button, the book and its two halves; RemoveChild clears them.
 */
#include "shell/screens/kc_board_hi_scores.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/sound_manager.h"
#include "engine/text/kc_text_vars.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_parts.h"
#include "framework/widgets/widget_manager.h"
#include "shell/app/navigator.h"
#include "shell/app/page_turner.h"
#include "shell/save/prefs_file.h"

namespace {

namespace ui = names::ui;

namespace hi_score_rows {

std::u16string Decimal(int32_t value)
{
    const std::string digits = std::to_string(value);
    // Widens the ASCII digits one char at a time: -42 gives u"-42".
    return std::u16string(digits.begin(), digits.end());
}

// The parts of one table's row r: its name and its score.
struct RowParts {
    const char* line;
    const char* score;
};

// One table into its page, row by row.
void FillTable(KCCandyWidget* page, const RowParts& parts, const HiScoreTable& rows, const std::u16string* player)
{
    if (!page)
        return;
    for (int row = 0; row < HiScoreEntry::kRows; ++row) {
        const HiScoreEntry& entry = rows[row];
        const std::u16string name = entry.name.Get();
        if (KCText* line = ChildAs<KCText>(page, NameOf(parts.line, row))) {
            line->SetText(name);
            // Disabled unless a player is given and the name matches, so with no profile every row
            // is disabled.
            line->SetDisabled(!player || name != *player);
        }
        if (KCText* score = ChildAs<KCText>(page, NameOf(parts.score, row)))
            score->SetText(name.empty() ? std::u16string() : Decimal(entry.score));
    }
}

}  // namespace hi_score_rows
}  // namespace

KCBoard_HiScores::KCBoard_HiScores(const ScreenLinks& links, XmlNode uiRoot)
    : KCDialog(nullptr, links.engine), mLinks(links)
{
    LoadByName(uiRoot, names::dialog::kHiscores);
    if (!mBook)
        LogMessage("WARNING: high scores '%s' have no page '%s'", names::dialog::kHiscores, ui::kHiscoresDlg);
}

void KCBoard_HiScores::FillRows()
{
    const PrefsFile& prefs = *mLinks.prefs;
    // Without a profile nobody's rows stand out.
    const std::u16string player = prefs.GetProfile().name.Get();
    const std::u16string* current = prefs.IsProfileLoaded() ? &player : nullptr;
    // The survival table (true) fills the right page, the career table the left.
    hi_score_rows::FillTable(mRightPage, {ui::kLine1N, ui::kScore1N}, prefs.GetHiScoreTable(true), current);
    hi_score_rows::FillTable(mLeftPage, {ui::kLine0N, ui::kScore0N}, prefs.GetHiScoreTable(false), current);
}

void KCBoard_HiScores::TellSurvivalScore(int score, int row)
{
    // Row 0 means the score entered, so nothing is kept (-1); row -1 with score 1200 keeps 1200; a
    // negative score is kept as 0, so it still reads as set.
    mUnplacedScore = row >= 0 && row < HiScoreEntry::kRows ? -1 : std::max(score, 0);
    mAfterSurvival = true;
}

void KCBoard_HiScores::OnShow()
{
    FillRows();
    // A survival game's score that did not enter the table shows under it, this once.
    if (KCText* own = ChildAs<KCText>(mRightPage, ui::kOwnScore)) {
        own->SetVisible(mUnplacedScore >= 0);
        KCTextVars* vars = mEngine ? mEngine->GetTextVars() : nullptr;
        if (mUnplacedScore >= 0 && vars)
            vars->Set(names::text_variable::kOwnScore, hi_score_rows::Decimal(mUnplacedScore));
    }
    // Cleared after use, so later showings hide the line.
    mUnplacedScore = -1;
    mLinks.pages->Turn(mBook, false, ScreenSlot::HiScores);
    if (Plix::WidgetManager* manager = mEngine ? mEngine->GetWidgetManager() : nullptr)
        manager->SetFocus(this);
    if (mEngine)
        mEngine->GetSoundManager()->Play(names::sound::kWindowOpen);
}

void KCBoard_HiScores::Deactivate()
{
    KCDialog::Deactivate();
    // The level's memory went back half a second after the leave, while this screen came in; the menu it turns
    // back to is the first screen that stays. On a thread, half a second on, like the leave's.
    if (std::exchange(mAfterSurvival, false) && mEngine)
        mEngine->ReturnLevelMemory();
}

void KCBoard_HiScores::OnButton(intptr_t id)
{
    if (mCloseButton && mCloseButton->GetId() == id) {
        mLinks.navigator->Back(*this);
        return;
    }
    KCDialog::OnButton(id);
}

void KCBoard_HiScores::OnTurnInStart(KCCandyWidget* book)
{
    BringPartToFront(book, ui::kIce);
    BringPartToFront(book, ui::kClose);
}

void KCBoard_HiScores::AddChild(const std::string& name, KCCandyWidget* child)
{
    KCDialog::AddChild(name, child);
    // Only the child its name resolves to is bound, so a later duplicate of a name is ignored.
    if (!child || FindChild(name) != child)
        return;
    if (name == ui::kClose) {
        mCloseButton = dynamic_cast<KCButton*>(child);
    } else if (name == ui::kHiscoresDlg) {
        mBook = child;
        // Either half may be null; FillTable skips a null page.
        mLeftPage = ChildAs(child, ui::kLeftPage);
        mRightPage = ChildAs(child, ui::kRightPage);
    }
}

void KCBoard_HiScores::RemoveChild(Plix::Widget* widget)
{
    mLinks.pages->Forget(widget);
    if (widget == mCloseButton)
        mCloseButton = nullptr;
    if (widget == mBook) {
        mBook = nullptr;
        mLeftPage = nullptr;
        mRightPage = nullptr;
    }
    KCDialog::RemoveChild(widget);
}
