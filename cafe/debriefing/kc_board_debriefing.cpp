#include "cafe/debriefing/kc_board_debriefing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>
#include <utility>

#include "board/level/career_layout.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_texts.h"
#include "cafe/world/cafe_view.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/effects/effect_constants.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_parts.h"
#include "framework/app/plix_app_base.h"
#include "framework/widgets/widget_manager.h"

namespace {

// Per award: its three icons in the dialog and the word of its three text ids (name, earned text, not earned
// text).
struct AwardParts {
    const char* active;
    const char* inactive;
    const char* ghost;
    // The award's word in its text ids (names::loc::kMn00AchievX and its earned and not earned texts).
    const char* textWord;
};

constexpr AwardParts kAwardParts[KCBoard_Debriefing::kAwards] = {
    {names::ui::kAchievFlashActive, names::ui::kAchievFlashInactive, names::ui::kAchievFlashActiveGhost, "flash"},
    {names::ui::kAchievCleanActive, names::ui::kAchievCleanInactive, names::ui::kAchievCleanActiveGhost, "clean"},
    {names::ui::kAchievExpertActive, names::ui::kAchievExpertInactive, names::ui::kAchievExpertActiveGhost,
     "expert"},
    {names::ui::kAchievMatchActive, names::ui::kAchievMatchInactive, names::ui::kAchievMatchActiveGhost, "mach"},
    {names::ui::kAchievMegaActive, names::ui::kAchievMegaInactive, names::ui::kAchievMegaActiveGhost, "mega"},
};

// Longer delays than this are held to it.
constexpr float kMaxDelaySeconds = 3600.0f;

// A delay from the effect file in whole milliseconds, counted down by the application's whole-millisecond steps:
// so the awards come exactly on their seconds, where a sum of float steps would fall a step behind at each. One
// that is not a number (which would hold the reveal for good) takes the default.
int DelayMs(float seconds, float fallback)
{
    if (!std::isfinite(seconds))
        seconds = fallback;
    return static_cast<int>(std::lround(std::clamp(seconds, 0.0f, kMaxDelaySeconds) * 1000.0f));
}

bool IsButton(const KCCandyWidget* widget, intptr_t id)
{
    const auto* button = dynamic_cast<const KCButton*>(widget);
    return button && button->GetId() == id;
}

}  // namespace

KCBoard_Debriefing::KCBoard_Debriefing(CafeWorld& cafe, KCCandyWidget* parent, KCEngine* engine, XmlNode uiRoot,
                                       bool fail)
    : KCDialog(parent, engine), mCafe(cafe), mFail(fail)
{
    LoadByName(uiRoot, DialogName(fail));
    FindParts();
    BindAwards();
}

KCBoard_Debriefing::~KCBoard_Debriefing()
{
    // The icons go with the dialog's tree after the tasks they point to.
    for (const AwardIcons& icons : mAwards) {
        for (KCCandyWidget* icon : {icons.active, icons.inactive}) {
            if (icon) {
                icon->mHoverEnterTask = nullptr;
                icon->mHoverLeaveTask = nullptr;
            }
        }
    }
}

void KCBoard_Debriefing::FindParts()
{
    mStart = FindChild(names::ui::kStart);
    mStartHard = FindChild(names::ui::kStartHard);
    mMenu = FindChild(names::ui::kMenu);
    mReplay = FindChild(names::ui::kReplay);
    mSanta = FindChild(names::ui::kSanta);
    mOutroText = ChildAs<KCText>(this, names::ui::kLevelOutroText);
}

void KCBoard_Debriefing::BindAwards()
{
    mTitleText = ChildAs<KCText>(this, names::ui::kLabelAchiev);
    mDescriptionText = ChildAs<KCText>(this, names::ui::kLabelAchievAbout);
    if (mTitleText && mDescriptionText) {
        for (int i = 0; i < kAwards; ++i) {
            const AwardParts& parts = kAwardParts[i];
            const std::string title = NameOf(names::loc::kMn00AchievX, parts.textWord);
            mDescriptionTasks[2 * i].Set(mCafe.Services(), mTitleText, mDescriptionText, title,
                                         NameOf(names::loc::kMn00AchievXActive, parts.textWord));
            mDescriptionTasks[2 * i + 1].Set(mCafe.Services(), mTitleText, mDescriptionText, title,
                                             NameOf(names::loc::kMn00AchievXInactive, parts.textWord));
        }
        mBlankDescriptionTask.Set(mCafe.Services(), mTitleText, mDescriptionText, "", "");
    }

    mAwardsBound = true;
    for (int i = 0; i < kAwards; ++i) {
        const AwardParts& parts = kAwardParts[i];
        AwardIcons& icons = mAwards[i];
        icons.active = FindChild(parts.active);
        icons.inactive = FindChild(parts.inactive);
        icons.ghost = FindChild(parts.ghost);
        const std::pair<KCCandyWidget*, const char*> variants[] = {{icons.active, parts.active},
                                                                   {icons.inactive, parts.inactive}};
        for (int j = 0; j < 2; ++j) {
            auto [icon, name] = variants[j];
            if (!icon) {
                LogMessage("WARNING: Can not find element '%s' in debriefing dialog", name);
                mAwardsBound = false;
                continue;
            }
            icon->mHoverEnterTask = &mDescriptionTasks[2 * i + j];
            icon->mHoverLeaveTask = &mBlankDescriptionTask;
        }
    }
}

void KCBoard_Debriefing::RemoveChild(Plix::Widget* widget)
{
    // The texts still owed their images may lie anywhere under it: the show's draw makes what is left.
    mTextsAhead.clear();
    for (KCCandyWidget** part : {&mStart, &mStartHard, &mMenu, &mReplay, &mSanta})
        if (*part == widget)
            *part = nullptr;
    for (KCText** text : {&mOutroText, &mTitleText, &mDescriptionText}) {
        if (*text && static_cast<Plix::Widget*>(*text) == widget) {
            for (KCSetAchDescTask& task : mDescriptionTasks)
                task.Forget(*text);
            mBlankDescriptionTask.Forget(*text);
            *text = nullptr;
        }
    }
    for (AwardIcons& icons : mAwards) {
        for (KCCandyWidget** icon : {&icons.active, &icons.inactive, &icons.ghost}) {
            if (*icon == widget) {
                // Without an icon an award cannot be revealed.
                if (icon != &icons.ghost)
                    mAwardsBound = false;
                *icon = nullptr;
            }
        }
    }
    KCDialog::RemoveChild(widget);
}

// --- on screen ---

void KCBoard_Debriefing::OnShow()
{
    const EffectConstants defaults;
    mRevealTimerMs =
        DelayMs(GetEffectConstants().DebriefingFirstAchievementDelay, defaults.DebriefingFirstAchievementDelay);
    CafeRules& rules = mCafe.Rules();
    mHard = rules.IsHardMode();

    mEarned.clear();
    std::string earnedNames;
    for (int i = 0; i < kAwards; ++i) {
        if (rules.IsAwardEarned(i)) {
            mEarned.push_back(i);
            earnedNames += std::string(" ") + LevelTasks::AwardName(i);
        }
    }

    mTextsAhead.clear();
    mShownUndrawn = true;
    SetPartVisible(mSanta, false);
    mRevealIndex = 0;
    for (const AwardIcons& icons : mAwards) {
        SetPartVisible(icons.active, false);
        SetPartVisible(icons.ghost, false);
        SetPartVisible(icons.inactive, true);
    }
    SetEndTexts();

    if (!mPausedBoard) {
        rules.Pause();
        mPausedBoard = true;
    }
    PlaySound(mFail ? names::sound::kBadDebriefingShow : names::sound::kGoodDebriefingShow);
    // A level that ends in a cutscene goes on through it: the success dialog offers no way around it.
    if (mMenu)
        mMenu->SetDisabled(!mFail && !rules.GetFinishCutscene().empty());
    mCafe.Trace("debriefing %s awards%s", mFail ? "fail" : "success",
              earnedNames.empty() ? " none" : earnedNames.c_str());
    // The way on its first button leads: the next day after a won one, the same day again after a lost one.
    rules.PrepareContinueCareer(mFail);
}

void KCBoard_Debriefing::DrawTree(Plix::TraversalFlags& tf, Plix::Graphics& g)
{
    if (std::exchange(mShownUndrawn, false))
        return;
    KCDialog::DrawTree(tf, g);
}

bool KCBoard_Debriefing::BeginPrepareAhead()
{
    SetEndTexts();
    mTextsAhead.clear();
    AddTextsShownInTree(mTextsAhead);
    return !mTextsAhead.empty();
}

bool KCBoard_Debriefing::PrepareAheadStep()
{
    if (mTextsAhead.empty())
        return false;
    mTextsAhead.back()->MakeImageAhead();
    mTextsAhead.pop_back();
    return !mTextsAhead.empty();
}

void KCBoard_Debriefing::SetEndTexts()
{
    CafeRules& rules = mCafe.Rules();
    const bool hard = rules.IsHardMode();
    if (mStart && mStartHard) {
        mStart->SetVisible(!hard);
        mStartHard->SetVisible(hard);
    }
    // The career's last day goes on to its finale, not to another day.
    const bool finale = !mFail && !rules.IsSurvival() && rules.GetLevel() >= career::kLastLevel;
    LabelButton(mStart, finale ? names::loc::kMn11Finale : names::loc::kMn11Next);
    LabelButton(mStartHard, finale ? names::loc::kMn11Finale : names::loc::kMn11NextHard);
    // Only the fail dialog tells why the day was lost: a success dialog that has the text keeps its own.
    if (mOutroText && mFail) {
        const bool vipLost = rules.IsVipLost();
        mOutroText->SetText(Localised(vipLost ? names::loc::kMn00DebriefFailVip : names::loc::kMn00DebriefFailGoal));
    }
    SetLevelTexts();
}

// The level's briefing, its café and its day as text variables.
void KCBoard_Debriefing::SetLevelTexts()
{
    const int level = mCafe.Rules().GetLevel();
    const bool survival = mCafe.Rules().IsSurvival();
    const std::string id = NameOf(survival ? names::loc::kEbreifTextLN : names::loc::kBreifLN, level);
    SetTextVar(names::text_variable::kLevelBriefing, Localised(id));

    SetCafeDayTextVariables(mEngine, level, survival);
}

void KCBoard_Debriefing::OnHide()
{
    if (mPausedBoard)
        mCafe.Rules().Resume();
    mPausedBoard = false;
}

void KCBoard_Debriefing::Activate()
{
    mModal = true;
    KCDialog::Activate();
    if (parent)
        parent->BringChildToFront(this);
    if (Plix::WidgetManager* manager = mEngine ? mEngine->GetWidgetManager() : nullptr)
        manager->SetFocus(this);
}

void KCBoard_Debriefing::Deactivate()
{
    KCDialog::Deactivate();
    if (parent)
        parent->SendChildToBack(this);
    // Only a focus this dialog holds goes back.
    Plix::WidgetManager* manager = mEngine ? mEngine->GetWidgetManager() : nullptr;
    if (manager && manager->focusWidget == this)
        mCafe.Rules().TakeKeys();
}

// --- the reveal ---

void KCBoard_Debriefing::Update()
{
    KCDialog::Update();
    if (visible && mAwardsBound)
        RevealStep();
}

bool KCBoard_Debriefing::UpdateIsIdle() const
{
    return IsOfExactly(typeid(KCBoard_Debriefing)) && !visible && UpdateRests();
}

// Each earned award in turn after its delay, then in hard mode the hard mode's mark after one more.
void KCBoard_Debriefing::RevealStep()
{
    const int earned = static_cast<int>(mEarned.size());
    if (mRevealIndex > earned)
        return;
    if (mRevealIndex == earned && !mHard) {
        ++mRevealIndex;
        return;
    }
    mRevealTimerMs -= mCafe.Services().StepMs();
    if (mRevealTimerMs > 0)
        return;
    if (mRevealIndex == earned) {
        if (mSanta)
            mSanta->Show();
        mCafe.Trace("reveal santa");
        ++mRevealIndex;
        return;
    }
    PlaySound(names::sound::kDebriefingAwards);
    const int award = mEarned[static_cast<std::size_t>(mRevealIndex)];
    const AwardIcons& icons = mAwards[static_cast<std::size_t>(award)];
    if (icons.active)
        icons.active->Show();
    if (icons.ghost)
        icons.ghost->Show();
    const EffectConstants defaults;
    mRevealTimerMs =
        DelayMs(GetEffectConstants().DebriefingNextAchievementDelay, defaults.DebriefingNextAchievementDelay);
    ++mRevealIndex;
    mCafe.Trace("reveal %s", LevelTasks::AwardName(award));
}

// --- where it leads ---

void KCBoard_Debriefing::OnButton(intptr_t id)
{
    const bool replay = IsButton(mReplay, id);
    if (replay || IsButton(mStart, id) || IsButton(mStartHard, id)) {
        Hide();
        const std::string cutscene = mCafe.Rules().GetFinishCutscene();
        if (mFail || cutscene.empty())
            mCafe.Rules().ContinueCareer(replay);
        else
            mCafe.View().PlayFinishCutscene(cutscene);
        return;
    }
    if (IsButton(mMenu, id)) {
        Hide();
        mCafe.Rules().ReturnToMenu();
        return;
    }
    KCDialog::OnButton(id);
}

// --- helpers ---

void KCBoard_Debriefing::LabelButton(KCCandyWidget* button, const char* id)
{
    if (auto* labelled = dynamic_cast<KCButton*>(button))
        labelled->SetLabel(Localised(id));
}

void KCBoard_Debriefing::PlaySound(const char* name)
{
    mCafe.Services().PlaySound(name);
}

std::u16string KCBoard_Debriefing::Localised(const std::string& id) const
{
    return LocalisedText(mEngine, id);
}

void KCBoard_Debriefing::SetTextVar(const std::string& name, const std::u16string& value)
{
    SetTextVariable(mEngine, name, value);
}
