/*
 * Implements the dialog that opens a level over the café board. The constructor loads its layout,
 * AddChild binds the start button and the three texts by name as parts arrive, and RemoveChild
 * unbinds them. OnShow fills the texts, the text variables and the picture for the board's current
 * level and mode, and pauses the board once. OnHide lifts that pause. Activate and Deactivate
 * raise or lower the dialog among its siblings and move the focus. ForEachPicture adds the level's
 * picture to the dialog's own.
 */
#include "shell/screens/kc_board_briefing.h"

#include <string>

#include "cafe/board/kc_board_game3.h"
#include "cafe/world/cafe_texts.h"
#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "engine/textures/image_handle.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_parts.h"
#include "framework/widgets/widget_manager.h"

namespace {

// The parts the briefing fills, by name.
constexpr const char* kBriefingStart = names::ui::kStart;
// This array is indexed alongside mGoalText, mExpertText and mSettingsText in the constructor, in
// AddChild and in OnShow, so the three orders must match.
constexpr const char* kBriefingTexts[] = {names::ui::kGoalText, names::ui::kExpertText, names::ui::kSettingsText};
constexpr const char* kBriefingPicture = names::ui::kPicture;
constexpr const char* kBriefingFallbackPicture = names::texture::kBriefing00;

// What a career level and a survival café say in the three texts.
constexpr const char* kBriefingCareerTextIds[] = {names::loc::kMn04Goal, names::loc::kMn04Expert,
                                                  names::loc::kMn04Ready};
// These ids follow the same goal, expert and ready order as kBriefingTexts.
constexpr const char* kBriefingSurvivalTextIds[] = {names::loc::kMn04EndlessGoal, names::loc::kMn04EndlessExpert,
                                                    names::loc::kMn04EndlessReady};

}  // namespace

KCBoard_Briefing::KCBoard_Briefing(KCBoard_Game3* board, KCEngine* engine, XmlNode uiRoot)
    : KCDialog(board, engine), mBoard(board)
{
    // The checks below only log. A missing part leaves its pointer null, and each later use tests
    // it.
    LoadByName(uiRoot, names::dialog::kBriefingDialog);
    // It holds the input while it is open, whatever its description says.
    mModal = true;
    if (!mStartButton)
        LogMessage("WARNING: Can not find element '%s' in briefing dialog", kBriefingStart);
    KCText* const* texts[] = {&mGoalText, &mExpertText, &mSettingsText};
    for (int i = 0; i < 3; ++i)
        if (!*texts[i])
            LogMessage("WARNING: Can not find element '%s' in briefing dialog", kBriefingTexts[i]);
}

KCBoard_Briefing::~KCBoard_Briefing() = default;

// --- parts ---

void KCBoard_Briefing::AddChild(const std::string& name, KCCandyWidget* child)
{
    KCDialog::AddChild(name, child);
    // A later child of a taken name is not found by it, nor bound.
    if (!child || FindChild(name) != child)
        return;
    // dynamic_cast leaves mStartButton null when the part named start is not a button, so OnButton
    // then never matches an id.
    if (name == kBriefingStart)
        mStartButton = dynamic_cast<KCButton*>(child);
    // AsText can give null for a part that is not a text; OnShow skips null texts.
    KCText** texts[] = {&mGoalText, &mExpertText, &mSettingsText};
    for (int i = 0; i < 3; ++i)
        if (name == kBriefingTexts[i])
            *texts[i] = child->AsText();
}

void KCBoard_Briefing::RemoveChild(Plix::Widget* widget)
{
    // The pointers are cleared before the base removes the widget, so no member is left pointing
    // at a part that has left the tree.
    if (mStartButton && static_cast<Plix::Widget*>(mStartButton) == widget)
        mStartButton = nullptr;
    for (KCText** text : {&mGoalText, &mExpertText, &mSettingsText})
        if (*text && static_cast<Plix::Widget*>(*text) == widget)
            *text = nullptr;
    KCDialog::RemoveChild(widget);
}

// --- on screen ---

std::string KCBoard_Briefing::PictureForLevel() const
{
    // The level and the mode are read from the board at call time, so the picture follows the
    // board's current level. Without a board, the level is 0 and survival is off.
    const int level = mBoard ? mBoard->GetLevel() : 0;
    const bool survival = mBoard && mBoard->IsSurvival();
    const std::string picture = NameOf(survival ? names::texture::kEbriefingN : names::texture::kBriefingN, level);
    const TextureRegistry* registry = mEngine ? mEngine->GetTextureRegistry() : nullptr;
    // A level without a registered picture, or a call made without a registry, gets the fallback
    // name.
    return registry && registry->Has(picture) ? picture : kBriefingFallbackPicture;
}

void KCBoard_Briefing::ForEachPicture(const std::function<void(ImageHandle&)>& visit)
{
    KCDialog::ForEachPicture(visit);
    // The level picture is visited only when a registry exists. Its handle is a local, found
    // afresh on each call.
    if (TextureRegistry* registry = mEngine ? mEngine->GetTextureRegistry() : nullptr) {
        ImageHandle picture = registry->Find(PictureForLevel());
        visit(picture);
    }
}

void KCBoard_Briefing::OnShow()
{
    const int level = mBoard ? mBoard->GetLevel() : 0;
    const bool survival = mBoard && mBoard->IsSurvival();

    // The briefing text depends on both the level and the mode, while the three fixed texts depend
    // only on the mode.
    const std::string briefingId = NameOf(survival ? names::loc::kEbreifTextLN : names::loc::kBreifTextLN, level);
    const char* const* textIds = survival ? kBriefingSurvivalTextIds : kBriefingCareerTextIds;
    KCText* const texts[] = {mGoalText, mExpertText, mSettingsText};
    for (int i = 0; i < 3; ++i)
        if (texts[i])
            texts[i]->SetText(Localised(textIds[i]));
    SetTextVar(names::text_variable::kLevelBriefing, Localised(briefingId));

    TextureRegistry* registry = mEngine ? mEngine->GetTextureRegistry() : nullptr;
    // The name is stored before it is used, so GetPictureName reports the last shown picture even
    // when the picture part is missing.
    mPictureName = PictureForLevel();
    if (KCText* shown = ChildAs<KCText>(this, kBriefingPicture); shown && registry)
        shown->SetImageAll(registry->Find(mPictureName));

    SetCafeDayTextVariables(mEngine, level, survival);

    // Shown again while open, it still holds the board's one pause: one hide lifts it.
    if (mBoard && !mPausedBoard) {
        // mPausedBoard pairs this Pause with exactly one Resume in OnHide.
        mBoard->Pause();
        mPausedBoard = true;
    }
    if (mBoard)
        mBoard->GetCafeWorld().Trace("briefing %s%d %s", survival ? "survival " : "", level, mPictureName.c_str());
}

void KCBoard_Briefing::OnHide()
{
    // Only a pause this briefing took is lifted, so a hide without an earlier show leaves the
    // board as it is.
    if (mPausedBoard && mBoard)
        mBoard->Resume();
    mPausedBoard = false;
}

void KCBoard_Briefing::OnButton(intptr_t id)
{
    // Any other id is ignored; the base's OnButton is not called.
    if (mStartButton && id == mStartButton->GetId()) {
        if (mBoard)
            mBoard->GetCafeWorld().Trace("briefing start");
        // The trace is written before Hide, so it is logged while the dialog is still up.
        Hide();
    }
}

void KCBoard_Briefing::Activate()
{
    // The base runs first. The dialog then goes to the front of its parent and takes the focus, so
    // input reaches it while it is open.
    KCDialog::Activate();
    if (parent)
        parent->BringChildToFront(this);
    if (Plix::WidgetManager* manager = Manager())
        manager->SetFocus(this);
}

void KCBoard_Briefing::Deactivate()
{
    // After the base deactivates, the dialog drops behind its siblings.
    KCDialog::Deactivate();
    if (parent)
        parent->SendChildToBack(this);
    // Only a focus the briefing holds goes back to the board.
    Plix::WidgetManager* manager = Manager();
    if (manager && manager->focusWidget == this)
        manager->SetFocus(mBoard);
}

// --- helpers ---

Plix::WidgetManager* KCBoard_Briefing::Manager() const
{
    // Returns null without an engine, and Activate and Deactivate then skip the focus handling.
    return mEngine ? mEngine->GetWidgetManager() : nullptr;
}

std::u16string KCBoard_Briefing::Localised(const std::string& id) const
{
    return LocalisedText(mEngine, id);
}

void KCBoard_Briefing::SetTextVar(const std::string& name, const std::u16string& value)
{
    SetTextVariable(mEngine, name, value);
}
