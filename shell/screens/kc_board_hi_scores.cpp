#include "shell/screens/kc_board_hi_scores.h"

#include <string>

#include "engine/app/engine_log.h"
#include "engine/audio/sound_manager.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_parts.h"
#include "framework/widgets/widget_manager.h"
#include "shell/app/kc_engine3.h"
#include "shell/save/prefs_file.h"

namespace {
namespace hi_score_rows {

constexpr const char* kDialogName = "hiscores";
constexpr const char* kBookName = "hiscores_dlg";

std::u16string Decimal(int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// One table into its page: row r in "line<t><r>" and "score<t><r>" (t the table's digit, r unpadded).
void FillTable(KCCandyWidget* page, char table, const HiScoreTable& rows, const std::u16string* player)
{
    if (!page)
        return;
    for (int row = 0; row < HiScoreEntry::kRows; ++row) {
        const std::string suffix = std::string(1, table) + std::to_string(row);
        const HiScoreEntry& entry = rows[row];
        const std::u16string name = entry.name.Get();
        if (KCText* line = ChildAs<KCText>(page, "line" + suffix)) {
            line->SetText(name);
            line->SetDisabled(!player || name != *player);
        }
        if (KCText* score = ChildAs<KCText>(page, "score" + suffix))
            score->SetText(name.empty() ? std::u16string() : Decimal(entry.score));
    }
}

}  // namespace hi_score_rows
}  // namespace

KCBoard_HiScores::KCBoard_HiScores(KCEngine3* app, XmlNode uiRoot) : KCDialog(nullptr, app), mApp(app)
{
    LoadByName(uiRoot, hi_score_rows::kDialogName);
    if (!mBook)
        LogMessage("WARNING: high scores '%s' have no page '%s'", hi_score_rows::kDialogName, hi_score_rows::kBookName);
}

void KCBoard_HiScores::FillRows()
{
    const PrefsFile& prefs = mApp->GetPrefs();
    // Without a profile nobody's rows stand out.
    const std::u16string player = prefs.GetProfile().name.Get();
    const std::u16string* current = prefs.IsProfileLoaded() ? &player : nullptr;
    hi_score_rows::FillTable(mRightPage, '1', prefs.GetHiScoreTable(true), current);
    hi_score_rows::FillTable(mLeftPage, '0', prefs.GetHiScoreTable(false), current);
}

void KCBoard_HiScores::OnShow()
{
    FillRows();
    mApp->GetPageTurner().Turn(mBook, false, ScreenSlot::HiScores);
    if (Plix::WidgetManager* manager = mApp ? mApp->GetWidgetManager() : nullptr)
        manager->SetFocus(this);
    if (mEngine)
        mEngine->GetSoundManager()->Play("window_open");
}

void KCBoard_HiScores::OnButton(intptr_t id)
{
    if (mCloseButton && mCloseButton->GetId() == id) {
        mApp->GetNavigator().Back(*this);
        return;
    }
    KCDialog::OnButton(id);
}

void KCBoard_HiScores::OnTurnInStart(KCCandyWidget* book)
{
    BringPartToFront(book, "ice");
    BringPartToFront(book, "close");
}

void KCBoard_HiScores::AddChild(const std::string& name, KCCandyWidget* child)
{
    KCDialog::AddChild(name, child);
    if (!child || FindChild(name) != child)
        return;
    if (name == "close") {
        mCloseButton = dynamic_cast<KCButton*>(child);
    } else if (name == hi_score_rows::kBookName) {
        mBook = child;
        mLeftPage = ChildAs(child, "left_page");
        mRightPage = ChildAs(child, "right_page");
    }
}

void KCBoard_HiScores::RemoveChild(Plix::Widget* widget)
{
    mApp->GetPageTurner().Forget(widget);
    if (widget == mCloseButton)
        mCloseButton = nullptr;
    if (widget == mBook) {
        mBook = nullptr;
        mLeftPage = nullptr;
        mRightPage = nullptr;
    }
    KCDialog::RemoveChild(widget);
}
