/*
 * Runs the café's in-level HUD: the goal panel, the career clock or survival stage face, lives,
 * splashes, bonus displays, tutorial dialogs and the task panel, each found by name as children
 * are added. Every found part is kept in a member slot together with the top-level child it came
 * in, so RemoveChild can null all slots of a child that leaves. SetMode lays the HUD out for a
 * level, the show methods answer the level's events, and Update polls money, clock, smiles and the
 * freeze timer each frame. Task icons are cells cut from the achievement sheet, measured once it
 * is loaded.
 */
#include "cafe/hud/kboard_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "board/world/board_world.h"
#include "cafe/rules/level_params.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_view.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/content_names.h"
#include "engine/app/kc_engine.h"
#include "engine/effects/effect_constants.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/widget_parts.h"

namespace {

// The scale the bonus displays are drawn at.
constexpr float kBonusDisplayScale = 5.12f;
// Slot positions beyond this are taken as a broken constant.
constexpr float kMaxSlotX = 32768.0f;

// Index by index the two sets match: background, text, value and the two money values, so
// ShowGoalSet can swap one set for the other whole.
const char* const kGoalSetNames[5] = {names::ui::kGoalBkg, names::ui::kGoalText, names::ui::kGoalValue, names::ui::kMoneyGoalValue,
                                      names::ui::kMoneyGoalValueGhost};
const char* const kExpertSetNames[5] = {names::ui::kExpertBkg, names::ui::kExpertText, names::ui::kExpertValue, names::ui::kMoneyExpertValue,
                                        names::ui::kMoneyExpertValueGhost};

// Shown with its effect, then every child shown.
void ShowWithChildren(KCCandyWidget* widget)
{
    if (!widget)
        return;
    widget->Show();
    widget->ShowChildren();
}

// Made invisible, and every child of it too.
void MakeInvisibleWithChildren(KCCandyWidget* widget)
{
    if (!widget)
        return;
    widget->SetVisible(false);
    // Only direct children are switched off; grandchildren keep their own visibility.
    for (Plix::Widget* child : widget->children)
        child->SetVisible(false);
}

void BringToFront(KCCandyWidget* widget)
{
    if (widget && widget->parent)
        widget->parent->BringChildToFront(widget);
}

// The frame of n for a progress of 0..1: floor((n - 1) * p), always an index into the n frames (n > 0).
int FrameAt(float progress, int count)
{
    if (!(progress > 0.0f))  // NaN too
        progress = 0.0f;
    progress = std::min(progress, 1.0f);
    // For example, with 12 frames and progress 0.5 this gives floor(11 * 0.5) = 5; only a full
    // progress of 1 reaches frame 11, the last.
    const int frame = static_cast<int>(std::floor(static_cast<float>(count - 1) * progress));
    return std::clamp(frame, 0, count - 1);
}

// The widget's first picture shows the image over the widget's whole size; a widget without a picture gets one.
void ShowImage(KCCandyWidget* widget, const ImageHandle& image)
{
    // Texture slot (0, 0) is reused; a widget without one gets a new texture, released to the
    // widget by AddTexture so that it is not freed here.
    KCTexture* texture = widget->GetTexture(0, 0);
    if (!texture) {
        auto added = std::make_unique<KCTexture>();
        texture = added.get();
        widget->AddTexture(0, added.release());
    }
    texture->ResetToImage(image);
    // The image is taken from its top-left corner over the widget's own width and height.
    texture->SetSrcRect(Rect(0, 0, widget->width, widget->height));
}

}  // namespace

KBoard_Hud::KBoard_Hud(CafeWorld& cafe, KCCandyWidget* parent, KCEngine* engine, XmlNode uiRoot)
    : KCDialog(parent, engine), mCafe(cafe), mFreezeTimer(cafe.Board().Clock(), true)
{
    // Frame ids are numbered textures; without an engine or registry both lists stay empty, and
    // UpdateClock then never changes a face.
    LoadFrames(names::texture::kHudWatchN, mClockFrames);
    LoadFrames(names::texture::kHudUpgradeN, mStageFrames);
    if (TextureRegistry* registry = mEngine ? mEngine->GetTextureRegistry() : nullptr)
        mSheet = registry->Find(names::texture::kAchievment);
    if (uiRoot)
        LoadByName(uiRoot, names::dialog::kHud);
    // Must come after LoadByName, since it looks the panel up among the children that loading
    // added; with a null root nothing is found and every task slot stays null.
    FindTaskPanel();
}

KBoard_Hud::~KBoard_Hud() = default;

void KBoard_Hud::LoadFrames(const char* format, std::vector<ImageHandle>& frames)
{
    TextureRegistry* registry = mEngine ? mEngine->GetTextureRegistry() : nullptr;
    if (!registry)
        return;
    // Ids come from the printf format with 0, 1, 2 and so on; the first id the registry lacks ends
    // the list, so a gap stops it, and at most kMaxFrames are taken.
    for (int i = 0; i < kMaxFrames; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, format, i);
        if (!registry->Has(id))
            break;
        frames.push_back(registry->Find(id));
    }
}

// The slot is recorded by its address, together with the top-level child the part lives under; a
// null part is stored but not recorded, since there is nothing to forget later.
void KBoard_Hud::Keep(KCCandyWidget*& slot, KCCandyWidget* part, const KCCandyWidget* top)
{
    slot = part;
    if (part)
        mParts.push_back({&slot, top});
}

void KBoard_Hud::AddChild(const std::string& name, KCCandyWidget* child)
{
    // Only a new name is bound: a null child, or one added under a name the dialog already has, is
    // passed to the base and nothing is kept.
    const bool named = child && !FindChild(name);
    KCDialog::AddChild(name, child);
    if (!named)
        return;
    // An empty inner name keeps the child itself; otherwise it keeps the part of that name found
    // in the child, which may be null.
    const auto keep = [this, child](KCCandyWidget*& slot, const std::string& inside) {
        Keep(slot, inside.empty() ? child : child->FindChild(inside), child);
    };

    if (name == names::ui::kRightPart) {
        keep(mRightPart, "");
        for (int i = 0; i < 5; ++i) {
            keep(mGoalSet[i], kGoalSetNames[i]);
            keep(mExpertSet[i], kExpertSetNames[i]);
        }
    } else if (name == names::ui::kMenuBtn) {
        keep(mMenuButton, "");
    } else if (name == names::ui::kLeftPart) {
        keep(mLeftPart, "");
        keep(mClock, names::ui::kClock);
        keep(mAlarm, names::ui::kAlarm);
        keep(mClosed, names::ui::kClosed);
    } else if (name == names::ui::kLeftSurvivalPart) {
        keep(mSurvivalPart, "");
        keep(mStageClock, names::ui::kClock);
        keep(mUpgradeBack, names::ui::kUpgradeBack);
        keep(mUpgradeButton, names::ui::kUpgradeBtn);
    } else if (name == names::ui::kGoalSplash) {
        keep(mGoalSplash, "");
    } else if (name == names::ui::kExpertSplash) {
        keep(mExpertSplash, "");
    } else if (name == names::ui::kSuccessSplash) {
        keep(mSuccessSplash, "");
    } else if (name == names::ui::kFailSplash) {
        keep(mFailSplash, "");
    } else if (name == names::ui::kSurvEndSplash) {
        keep(mSurvivalEndSplash, "");
    } else if (name == names::ui::kSurvEndBtn) {
        keep(mSurvivalEndButton, "");
    } else if (name == names::ui::kSkipTutorialDlg) {
        keep(mSkipDialog, "");
        // The skip button may come inside the skip panel or as a child of its own (see the next
        // branch); the one found first is kept.
        if (child->FindChild(names::ui::kSkip))
            keep(mSkipButton, names::ui::kSkip);
    } else if (name == names::ui::kSkip) {
        // A skip button that arrives on its own is kept only if the panel did not bring one.
        if (!mSkipButton)
            keep(mSkipButton, "");
    } else if (name == names::ui::kSurvivalLife) {
        keep(mLifePanel, "");
        // Lives are named life_0, life_1 and so on up to kLifePictures - 1; a picture the panel
        // lacks leaves its slot null.
        for (int i = 0; i < kLifePictures; ++i)
            keep(mLives[i], "life_" + std::to_string(i));
    } else if (name == names::ui::kGlobalclean) {
        keep(mGlobalClean, "");
        if (KCCandyWidget* cleaning = child->FindChild(names::ui::kGlobalcleaning)) {
            // The bonus pictures are scaled once, as they arrive; marking the transform dirty lets
            // the new scale take effect.
            cleaning->SetScale(kBonusDisplayScale);
            cleaning->MarkTransformDirty();
        }
    } else if (name == names::ui::kFreeze) {
        keep(mFreeze, "");
        for (const char* step : {"step_1", "step_2", "step_3"}) {
            if (KCCandyWidget* picture = child->FindChild(step)) {
                picture->SetScale(kBonusDisplayScale);
                picture->MarkTransformDirty();
            }
        }
    } else if (name.rfind("tutorial", 0) == 0) {
        // Only children that are dialogs count. They are kept by name for ShowTutorialDialog, and
        // in arrival order for the loops that hide, nudge and raise them.
        if (KCDialog* dialog = child->AsDialog()) {
            mTutorialDialogs.emplace(name, dialog);
            mTutorialOrder.push_back(dialog);
        }
    } else {
        // Any other name is tested against smile01, smile02 and so on up to kSmiles; for example,
        // i = 0 makes "smile01".
        for (int i = 0; i < kSmiles; ++i) {
            char smile[32];
            std::snprintf(smile, sizeof smile, "smile%02d", i + 1);
            if (name == smile)
                keep(mSmiles[i], "");
        }
    }
}

void KBoard_Hud::FindTaskPanel()
{
    KCCandyWidget* panel = FindChild(names::ui::kAchievments);
    // The panel is its own top, so removing it clears every task slot kept below it.
    Keep(mTaskPanel, panel, panel);
    if (!panel)
        return;
    // Task types are numbered from 1 in the names but from 0 in mTasks; the count and progress
    // cells are looked up in the icon and in the ghost alike.
    for (int n = 1; n <= kTaskTypes; ++n) {
        HudTaskRecord& task = mTasks[n - 1];
        Keep(task.icon, panel->FindChild(NameOf(names::ui::kAchievN, n)), panel);
        Keep(task.ghost, panel->FindChild(NameOf(names::ui::kAchievNGhost, n)), panel);
        Keep(task.iconCount, ChildAs(task.icon, names::ui::kAchievNm), panel);
        Keep(task.iconProgress, ChildAs(task.icon, names::ui::kAchievPr), panel);
        Keep(task.ghostCount, ChildAs(task.ghost, names::ui::kAchievNm), panel);
        Keep(task.ghostProgress, ChildAs(task.ghost, names::ui::kAchievPr), panel);
    }
}

void KBoard_Hud::RemoveChild(Plix::Widget* widget)
{
    // The parts found in or below the child leave with it. Only addresses are compared: the parts below a
    // child that is being deleted are gone already.
    std::erase_if(mParts, [widget](const KeptPart& part) {
        if (part.top != widget)
            return false;
        *part.slot = nullptr;
        return true;
    });
    // Tutorial dialogs are dropped from both the map and the order, so the loops over them never
    // reach a removed dialog.
    for (auto it = mTutorialDialogs.begin(); it != mTutorialDialogs.end();)
        it = static_cast<Plix::Widget*>(it->second) == widget ? mTutorialDialogs.erase(it) : std::next(it);
    std::erase_if(mTutorialOrder,
                  [widget](KCDialog* dialog) { return static_cast<Plix::Widget*>(dialog) == widget; });
    // The base removal comes last, after every slot that pointed into the child has been cleared.
    KCDialog::RemoveChild(widget);
}

Plix::Widget* KBoard_Hud::FindNamed(const std::string& name) const
{
    const auto it = mChildrenByName.find(name);
    return it == mChildrenByName.end() ? nullptr : it->second;
}

const HudTaskRecord* KBoard_Hud::GetTaskRecord(int type) const
{
    // The type is 0-based here; anything out of range gives null rather than reading past mTasks.
    return type >= 0 && type < kTaskTypes ? &mTasks[type] : nullptr;
}

void KBoard_Hud::PlaySound(const char* name)
{
    mCafe.Services().PlaySound(name);
}

// --- what the board and the rules call ---

void KBoard_Hud::SetMode(bool survival)
{
    // Every splash and the survival end button go, and the menu button comes back, since a level's
    // end may have changed them.
    for (KCCandyWidget* splash : {mGoalSplash, mExpertSplash, mSuccessSplash, mFailSplash, mSurvivalEndSplash})
        SetPartVisible(splash, false);
    SetPartVisible(mSurvivalEndButton, false);
    SetPartVisible(mMenuButton, true);
    mSurvival = survival;
    // -1 matches no frame, so the first UpdateClock draws a face; the alarm may ring once more in
    // this level.
    mLastClockFrame = -1;
    mAlarmPending = true;
    ShowGoalSet(true);
    ShowPart(mRightPart);
    if (survival) {
        ShowPart(mLifePanel);
        ShowPart(mSurvivalPart);
        SetPartVisible(mLeftPart, false);
    } else {
        ShowPart(mLeftPart);
        SetPartVisible(mSurvivalPart, false);
        SetPartVisible(mLifePanel, false);
    }
    SetupTaskPanel();
    for (KCCandyWidget* smile : mSmiles)
        SetPartVisible(smile, false);
    mSmileDelay = 0.0f;
}

// Everything is switched off by visibility alone. The splashes' children go too, since
// ShowWithChildren had made them visible.
void KBoard_Hud::HideAll()
{
    for (KCCandyWidget* life : mLives)
        SetPartVisible(life, false);
    SetPartVisible(mLeftPart, false);
    SetPartVisible(mSurvivalPart, false);
    for (KCCandyWidget* splash : {mGoalSplash, mExpertSplash, mSuccessSplash, mFailSplash, mSurvivalEndSplash})
        MakeInvisibleWithChildren(splash);
    SetPartVisible(mSurvivalEndButton, false);
    for (auto* set : {&mGoalSet, &mExpertSet})
        for (KCCandyWidget* part : *set)
            SetPartVisible(part, false);
    mExpertSetShown = false;
    SetPartVisible(mLifePanel, false);
    SetPartVisible(mUpgradeButton, false);
    SetPartVisible(mUpgradeBack, false);
    SetPartVisible(mRightPart, false);
    for (KCDialog* dialog : mTutorialOrder)
        dialog->SetVisible(false);
    mLivesShown = 0;
}

// The goal set (goal true) or the expert set in the goal panel, the other one hidden.
void KBoard_Hud::ShowGoalSet(bool goal)
{
    // mExpertSetShown records which set is up; Update uses it to notice money falling back below
    // the goal.
    for (KCCandyWidget* part : goal ? mExpertSet : mGoalSet)
        HidePart(part);
    for (KCCandyWidget* part : goal ? mGoalSet : mExpertSet)
        ShowPart(part);
    mExpertSetShown = !goal;
}

void KBoard_Hud::ShowGoalReached()
{
    ShowWithChildren(mGoalSplash);
    PlaySound(names::sound::kGoal);
    // In survival the goal set stays; only a career level swaps it for the expert set.
    if (!mSurvival)
        ShowGoalSet(false);
}

std::vector<KCCandyWidget*> KBoard_Hud::LaterParts() const
{
    std::vector<KCCandyWidget*> parts;
    // Only the parts that were found are listed; a part the HUD lacks is left out rather than
    // given as null.
    for (KCCandyWidget* part : {mClosed, mGoalSplash, mExpertSplash, mSuccessSplash, mFailSplash, mSurvivalEndSplash,
                                mSurvivalEndButton, mUpgradeBack, mUpgradeButton})
        if (part)
            parts.push_back(part);
    return parts;
}

void KBoard_Hud::ShowExpertReached()
{
    ShowWithChildren(mExpertSplash);
    PlaySound(names::sound::kExpert);
}

void KBoard_Hud::ShowResultSplash(const std::string& name)
{
    // Only the three result splashes are shown this way; any other name does nothing.
    KCCandyWidget* splash = name == names::ui::kSuccessSplash ? mSuccessSplash
                            : name == names::ui::kFailSplash  ? mFailSplash
                            : name == names::ui::kSurvEndSplash ? mSurvivalEndSplash
                                                        : nullptr;
    if (!splash)
        return;
    // Switched off first, so that Show finds it hidden even when it was left up, and then raised
    // above its siblings.
    splash->SetVisible(false);
    BringToFront(splash);
    ShowWithChildren(splash);
}

void KBoard_Hud::PrepareResultSplashes()
{
    // The splashes' text images are made now, so that the frame that shows a result does not have
    // to make them.
    for (KCCandyWidget* splash : {mSuccessSplash, mFailSplash})
        if (splash)
            splash->MakeTextImagesAheadInTree();
}

bool KBoard_Hud::ShowSurvivalEnd()
{
    // Returns false and changes nothing when either part is missing.
    if (!mSurvivalEndSplash || !mSurvivalEndButton)
        return false;
    // The level stopped and took the HUD with it: the page comes back as it stood, not stamped in again, without
    // the menu button of a level that no longer runs.
    SetVisible(true);
    SetPartVisible(mMenuButton, false);
    mSurvivalEndSplash->SetVisible(true);
    for (Plix::Widget* child : mSurvivalEndSplash->children)
        child->SetVisible(true);
    BringToFront(mSurvivalEndSplash);
    // Only the button gets Show. Both the splash and the button are raised above the rest of the
    // HUD.
    mSurvivalEndButton->Show();
    BringToFront(mSurvivalEndButton);
    return true;
}

bool KBoard_Hud::IsSurvivalEndShown() const
{
    // The page counts as shown only while the HUD itself and the button are both visible.
    return visible && mSurvivalEndButton && mSurvivalEndButton->visible;
}

void KBoard_Hud::GoOnFromSurvivalEnd()
{
    SetPartVisible(mSurvivalEndButton, false);
    // The button is hidden first, and then the rules are told to leave the survival end.
    mCafe.Rules().LeaveSurvivalEnd();
}

void KBoard_Hud::ShowGlobalClean()
{
    ShowWithChildren(mGlobalClean);
}

void KBoard_Hud::ShowFreeze(float seconds)
{
    // Update hides the display, with its children, once this timer is no longer pending.
    mFreezeTimer.Start(seconds);
    ShowWithChildren(mFreeze);
}

void KBoard_Hud::ShowUpgradeButton(bool on)
{
    for (KCCandyWidget* part : {mUpgradeButton, mUpgradeBack})
        on ? ShowPart(part) : HidePart(part);
}

void KBoard_Hud::SetLives(int lives)
{
    // The count is clamped to the pictures there are: with 4 pictures, 7 lives shows picture 3 and
    // -1 shows picture 0.
    lives = std::clamp(lives, 0, kLifePictures - 1);
    if (lives == mLivesShown)
        return;
    // Only the picture last shown is hidden; the others are taken to be hidden already.
    HidePart(mLives[mLivesShown]);
    ShowPart(mLives[lives]);
    mLivesShown = lives;
}

void KBoard_Hud::ShowTutorialDialog(const std::string& name, bool on)
{
    const auto it = mTutorialDialogs.find(name);
    // A name that never arrived as a tutorial dialog, or that has left since, is ignored.
    if (it == mTutorialDialogs.end())
        return;
    on ? it->second->Show() : it->second->Hide();
}

void KBoard_Hud::NudgeTutorialDialogs()
{
    // A dialog whose effect has no shake ignores the message.
    for (KCDialog* dialog : mTutorialOrder)
        if (dialog->visible)
            dialog->SendEffectMessage(names::message::kOnnudge);
}

void KBoard_Hud::HideTutorialDialogs()
{
    for (KCDialog* dialog : mTutorialOrder)
        dialog->Hide();
}

void KBoard_Hud::RaiseTutorialDialogs()
{
    // Raised in arrival order, so the tutorial dialog added last ends up on top.
    for (KCDialog* dialog : mTutorialOrder)
        BringToFront(dialog);
}

// --- the task panel ---

void KBoard_Hud::SetupTaskPanel()
{
    if (mSurvival) {
        // Survival has no task panel, so the layout below is skipped.
        SetPartVisible(mTaskPanel, false);
        return;
    }
    SetPartVisible(mTaskPanel, true);
    // Slots are spaced by the first icon's width, starting at Match3PosX; a missing first icon
    // gives a width of 0 and stacks every slot on the origin.
    const int width = mTasks[0].icon ? static_cast<int>(mTasks[0].icon->width) : 0;
    float origin = GetEffectConstants().Match3PosX;
    // A NaN or infinite constant falls back to the default's Match3PosX. Each slot is then clamped
    // to ±kMaxSlotX, so the cast to int stays in range.
    if (!std::isfinite(origin))
        origin = EffectConstants{}.Match3PosX;
    int slotX[kTaskTypes];
    for (int i = 0; i < kTaskTypes; ++i)
        slotX[i] = static_cast<int>(std::clamp(static_cast<float>(width) * i + origin, -kMaxSlotX, kMaxSlotX));

    const LevelTasks& tasks = mCafe.State().tasks;
    bool shown[kTaskTypes];
    for (int i = 0; i < kTaskTypes; ++i) {
        // A type is shown only if the level requires some of it; all ghosts start hidden.
        shown[i] = tasks.required[i] > 0;
        SetPartVisible(mTasks[i].icon, shown[i]);
        SetPartVisible(mTasks[i].ghost, false);
    }
    // Packed to the right: a shown icon moves into the rightmost slot that an unshown one left free.
    int freeSlot = -1;
    // Example with 4 types where only 0 and 2 are shown. At i = 3, which is unshown, freeSlot
    // becomes 3. At i = 2, the icon moves to slot 3 and freeSlot becomes 2. At i = 1, which is
    // unshown, freeSlot is already set. At i = 0, the icon moves to slot 2. The shown icons end up
    // in slots 2 and 3.
    for (int i = kTaskTypes - 1; i >= 0; --i) {
        int slot = i;
        if (shown[i] && freeSlot >= 0)
            slot = freeSlot--;
        else if (!shown[i] && freeSlot < 0)
            freeSlot = i;
        if (!shown[i])
            continue;
        // The ghost flashes over its icon, so it goes along.
        for (KCCandyWidget* part : {mTasks[i].icon, mTasks[i].ghost})
            if (part)
                part->Move(slotX[slot], 0);
    }
    RefreshTaskIcons();
}

void KBoard_Hud::MeasureSheet()
{
    // A non-negative column count means the sheet is measured already; an empty sheet is never
    // measured.
    if (mSheetColumns >= 0 || mSheet.IsEmpty())
        return;
    // On both paths the sheet is unlocked again unless it was locked before the call, so an
    // earlier lock is left as it was.
    const bool wasLocked = mSheet.IsLocked();
    if (!mSheet.GetImage()) {
        if (!wasLocked)
            mSheet.Unlock();
        return;  // not loaded: measured when it is
    }
    const Rect size = mSheet.GetRect();
    // Only whole cells count: a sheet 100 pixels wide with cells 32 wide gives 3 columns.
    mSheetColumns = std::max(0, size.width / kCellWidth);
    mSheetRows = std::max(0, size.height / kCellHeight);
    if (!wasLocked)
        mSheet.Unlock();
}

void KBoard_Hud::SetCell(KCCandyWidget* cell, int column, int row)
{
    // Nothing is drawn until the sheet has at least one whole cell each way; a cell outside the
    // sheet is clamped to its last row or column.
    if (!cell || mSheetColumns <= 0 || mSheetRows <= 0)
        return;
    column = std::clamp(column, 0, mSheetColumns - 1);
    row = std::clamp(row, 0, mSheetRows - 1);
    KCTexture* texture = cell->GetTexture(0, 0);
    if (!texture) {
        auto added = std::make_unique<KCTexture>();
        texture = added.get();
        cell->AddTexture(0, added.release());
    }
    texture->ResetToImage(mSheet);
    texture->SetSrcRect(Rect(column * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight));
}

void KBoard_Hud::RefreshTaskIcons()
{
    MeasureSheet();
    const LevelTasks& tasks = mCafe.State().tasks;
    for (int t = 0; t < kTaskTypes; ++t) {
        const int required = tasks.required[t];
        // Types the level does not require keep whatever cells they had.
        if (required <= 0)
            continue;
        const int remaining = std::clamp(tasks.remaining[t], 0, required);
        // Fifths rounded to the nearest, offset by 2: rows run from 2 (none remaining) to 7 (all
        // remaining). For example, 3 of 5 gives floor(3 + 0.5) + 2 = 5, and 1 of 3 gives
        // floor(1.667 + 0.5) + 2 = 4.
        const int progressRow =
            static_cast<int>(std::floor(static_cast<double>(remaining) * 5.0 / required + 0.5)) + 2;
        // The count cell is column remaining - 1 in row 1, so 3 remaining shows column 2; nothing
        // remaining shows column 0 of row 8.
        const int countColumn = remaining > 0 ? remaining - 1 : 0;
        const int countRow = remaining > 0 ? 1 : 8;
        const HudTaskRecord& task = mTasks[t];
        SetCell(task.iconProgress, t, progressRow);
        SetCell(task.ghostProgress, t, progressRow);
        SetCell(task.iconCount, countColumn, countRow);
        SetCell(task.ghostCount, countColumn, countRow);
    }
}

// --- the widget's own ---

void KBoard_Hud::OnShow()
{
    if (parent)
        parent->BringChildToFront(this);
}

void KBoard_Hud::Activate()
{
    KCDialog::Activate();
    // Only the frames of the current mode are locked. The task panel is hidden in survival, and
    // the closed sign in a career level.
    if (mSurvival) {
        for (ImageHandle& frame : mStageFrames)
            frame.Lock();
        SetPartVisible(mTaskPanel, false);
    } else {
        for (ImageHandle& frame : mClockFrames)
            frame.Lock();
        SetPartVisible(mClosed, false);
    }
}

std::vector<ImageHandle> KBoard_Hud::PicturesOfTheStart(bool survival)
{
    std::vector<ImageHandle> pictures;
    AddPicturesInTree(pictures, Below::Shown);
    // What SetMode shows (the parts hidden as the last level closed); a picture taken twice is decoded once.
    std::vector<KCCandyWidget*> shown(mGoalSet.begin(), mGoalSet.end());
    shown.push_back(mRightPart);
    if (survival) {
        shown.push_back(mLifePanel);
        shown.push_back(mSurvivalPart);
    } else {
        shown.push_back(mLeftPart);
        shown.push_back(mTaskPanel);
    }
    for (KCCandyWidget* part : shown)
        if (part)
            part->AddPicturesInTree(pictures, Below::Shown);
    // The frames, and in a career level the task sheet, are added by their description, whether or
    // not they are loaded.
    for (const ImageHandle& frame : survival ? mStageFrames : mClockFrames)
        pictures.emplace_back(frame.GetDesc());
    if (!survival && !mSheet.IsEmpty())
        pictures.emplace_back(mSheet.GetDesc());
    return pictures;
}

void KBoard_Hud::Deactivate()
{
    KCDialog::Deactivate();
    // Every frame of both modes and the sheet are unlocked, whichever mode was active.
    for (auto* frames : {&mClockFrames, &mStageFrames})
        for (ImageHandle& frame : *frames)
            frame.Unlock();
    mSheet.Unlock();
}

// Besides the dialog's own pictures, the visitor also sees every clock and stage frame and the
// sheet, which the HUD holds as members.
void KBoard_Hud::ForEachPicture(const std::function<void(ImageHandle&)>& visit)
{
    KCDialog::ForEachPicture(visit);
    for (auto* frames : {&mClockFrames, &mStageFrames})
        for (ImageHandle& frame : *frames)
            visit(frame);
    visit(mSheet);
}

void KBoard_Hud::OnButton(intptr_t id)
{
    // A part is matched by its button id. A missing part, or one that is not a KCButton, never
    // matches, and unmatched ids go to the dialog.
    const auto is = [id](KCCandyWidget* widget) {
        const auto* button = dynamic_cast<KCButton*>(widget);
        return button && button->GetId() == id;
    };
    if (is(mMenuButton)) {
        mCafe.View().ShowPauseMenu();
    } else if (is(mUpgradeButton)) {
        mCafe.View().ShowUpgradePicker();
    } else if (is(mSkipButton)) {
        mCafe.State().tutorial.Skip();
    } else if (is(mSurvivalEndButton)) {
        GoOnFromSurvivalEnd();
    } else {
        KCDialog::OnButton(id);
    }
}

void KBoard_Hud::Update()
{
    // The base update runs even while the HUD is hidden; the HUD's own checks run only while it is
    // visible.
    KCDialog::Update();
    if (!visible)
        return;

    // The money fell below the goal again: back to the goal, which can then be reached once more.
    CafeRules& rules = mCafe.Rules();
    if (mExpertSetShown && rules.GetMoney() < rules.GetLevelParams().goal) {
        ShowGoalSet(true);
        rules.ClearGoalReached();
    }
    UpdateSmiles();
    UpdateClock();
    // The freeze display goes once its timer is no longer pending, together with the children that
    // ShowWithChildren showed.
    if (mFreeze && mFreeze->visible && !mFreezeTimer.IsPending()) {
        mFreeze->HideChildren();
        mFreeze->Hide();
    }
}

void KBoard_Hud::UpdateSmiles()
{
    if (mSmileDelay > 0.0f) {
        // The delay counts down by the board clock's step on each update.
        mSmileDelay -= mCafe.Board().Clock().Step();
        // Also at exactly 0: a delay that a whole number of steps uses up would otherwise never show them.
        if (mSmileDelay <= 0.0f) {
            for (KCCandyWidget* smile : mSmiles) {
                if (smile) {
                    // Each smile's animation starts over as it appears.
                    smile->RestartTextures();
                    smile->Show();
                }
            }
            mSmileDelay = 0.0f;
        }
        return;
    }
    // With no delay pending, a smile whose animations have all stopped is switched off.
    for (KCCandyWidget* smile : mSmiles)
        if (smile && smile->visible && !smile->IsAnyTexturePlaying())
            smile->SetVisible(false);
}

void KBoard_Hud::UpdateClock()
{
    // The clock is left alone while its widget exists but is hidden; a HUD without a clock still
    // runs the frame logic.
    if (mClock && !mClock->visible)
        return;
    const float progress = mCafe.Rules().GetLevelProgress();
    if (mSurvival) {
        // The stage's face keeps going while an upgrade waits beside it to be picked.
        if (!mStageClock || mStageFrames.empty())
            return;
        // The stage face changes only when the frame index changes; survival has no alarm.
        const int frame = FrameAt(progress, static_cast<int>(mStageFrames.size()));
        if (frame != mLastClockFrame) {
            ShowImage(mStageClock, mStageFrames[frame]);
            mStageClock->SetVisible(true);
            mLastClockFrame = frame;
        }
        return;
    }
    // Without frames the clock never changes and has no last frame to ring at.
    if (mClockFrames.empty())
        return;
    // For example, with 8 frames, last is 7, which only a progress of 1 reaches (floor(7 * 1));
    // progress 0.99 gives frame 6 and keeps the alarm hidden.
    const int last = static_cast<int>(mClockFrames.size()) - 1;
    const int frame = FrameAt(progress, last + 1);
    if (frame != mLastClockFrame) {
        if (mClock)
            ShowImage(mClock, mClockFrames[frame]);
        mLastClockFrame = frame;
    }
    // On the last frame the alarm and the closed sign show once per level, until SetMode sets
    // mAlarmPending again; off the last frame only the alarm is hidden, and the closed sign stays.
    if (frame == last) {
        if (mAlarmPending) {
            ShowPart(mAlarm);
            ShowPart(mClosed);
            mAlarmPending = false;
        }
    } else {
        HidePart(mAlarm);
    }
}
