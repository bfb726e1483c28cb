/*
 * Keeps survival's lives, stage upgrades and score. ReadStages lists the stages, and Start resets
 * the lives and the stage cursor. DayDone queues the upgrade of the stage at the cursor when its
 * day comes, and TakeQueuedUpgradeKind hands the kinds out in order. EnterScore asks the shell for
 * the high-score row.
 */
#include "cafe/rules/survival_run.h"

#include "cafe/upgrades/upgrade_entry.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_services.h"
#include "cafe/world/cafe_shell.h"
#include "cafe/world/cafe_view.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/content_names.h"
#include "engine/xml/xml_access.h"

namespace {

constexpr std::size_t kMaxStageName = 127;
// The survival high-score table's rows: a money entered below this row is shown there.
constexpr int kHiScoreRows = 14;

}  // namespace

void SurvivalRun::ReadStages(XmlNode level)
{
    ClearStages();
    XmlForEachNode(level, "stages/stage", [this](XmlNode element) {
        SurvivalUpgradeStage stage;
        stage.upgradeKind = UpgradeKindOf(XmlReadText(element, "upgrade", kMaxStageName));
        // Stages whose upgrade text gives kind 0 are dropped, so they take no place in the order
        // DayDone walks.
        if (stage.upgradeKind != 0) {
            XmlReadInt(element, "num", stage.num);
            mStages.push_back(stage);
        }
        return true;
    });
}

void SurvivalRun::ClearStages()
{
    mStages.clear();
    mStageCursor = 0;
}

void SurvivalRun::Start()
{
    mHiScoreRow = -1;
    mQueuedUpgradeKinds.clear();
    mStageCursor = 0;
    mLives = kLives;
    mCafe.View().ShowLives(mLives);
}

void SurvivalRun::LoseLife()
{
    --mLives;
    // At -1 the run is over and the view is not asked to show the count; from 3 lives, the fourth
    // loss ends it.
    if (mLives >= 0)
        mCafe.View().ShowLives(mLives);
    mCafe.Trace("lives %d", mLives);
}

void SurvivalRun::DayDone(int day)
{
    if (mStageCursor < mStages.size() && day == mStages[mStageCursor].num) {
        mQueuedUpgradeKinds.push_back(mStages[mStageCursor].upgradeKind);
        mCafe.View().ShowUpgradeButton(true);
        ++mStageCursor;
    }
}

int SurvivalRun::TakeQueuedUpgradeKind()
{
    if (mQueuedUpgradeKinds.empty())
        return 0;
    const int kind = mQueuedUpgradeKinds.front();
    mQueuedUpgradeKinds.erase(mQueuedUpgradeKinds.begin());
    if (mQueuedUpgradeKinds.empty())
        mCafe.View().ShowUpgradeButton(false);
    return kind;
}

void SurvivalRun::EnterScore(int money)
{
    CafeServices& services = mCafe.Services();
    mHiScoreRow = mCafe.Rules().GetShell().InsertHiScore(money);
    // Rows 0 to 13 show as places 1 to 14; a negative or lower row shows place 0 and the unplaced
    // text.
    const bool placed = mHiScoreRow >= 0 && mHiScoreRow < kHiScoreRows;
    services.SetTextInt(names::text_variable::kPlace, placed ? mHiScoreRow + 1 : 0);
    services.SetText(names::text_variable::kSurvPlace,
                     services.Text(placed ? names::loc::kHudSurvPlaced : names::loc::kHudSurvUnplaced));
    mCafe.Trace("level end survival money %d row %d", money, mHiScoreRow);
}
