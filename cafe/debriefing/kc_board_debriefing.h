#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cafe/debriefing/kc_set_ach_desc_task.h"
#include "cafe/tasks/level_tasks.h"
#include "engine/app/content_names.h"
#include "engine/ui/kc_dialog.h"

class CafeWorld;
class KCText;

// The screen after a career level: it names the level, café and day, reveals the awards the level earned one
// after another (and the hard mode's mark after them), shows an award's name and description while the mouse is
// over its icon, and goes on to the next level, replays this one or returns to the menu. Two exist: the success
// dialog (ui.xml "debriefing_dialog") and the fail dialog ("debriefing_dialog_fail"). Shown on the café's screen
// when a career level is finished; the board is paused while it is on screen.
class KCBoard_Debriefing : public KCDialog {
public:
    static constexpr int kAwards = LevelTasks::kAwards;

    // The award's three icons; any may be missing (null).
    struct AwardIcons {
        KCCandyWidget* active = nullptr;
        KCCandyWidget* inactive = nullptr;
        KCCandyWidget* ghost = nullptr;
    };

    // Builds the dialog from uiRoot's "debriefing_dialog" (or "debriefing_dialog_fail") and binds its awards. A
    // null root leaves an empty dialog whose awards are never revealed. Its buttons command the café's rules: on
    // through the career (or through the level's finish cutscene first), or back to the menu.
    KCBoard_Debriefing(CafeWorld& cafe, KCCandyWidget* parent, KCEngine* engine, XmlNode uiRoot, bool fail);
    ~KCBoard_Debriefing() override;

    static const char* DialogName(bool fail) { return fail ? names::dialog::kDebriefingDialogFail : names::dialog::kDebriefingDialog; }

    // Every award has its active and inactive icon: only then are the awards revealed.
    bool AreAwardsBound() const { return mAwardsBound; }
    const AwardIcons& GetAwardIcons(int award) const { return mAwards[static_cast<std::size_t>(award)]; }
    // The awards judged when the dialog was last shown, in award order.
    const std::vector<int>& GetEarnedAwards() const { return mEarned; }
    // How far the reveal has come: the awards on screen so far (past the earned count once it has ended).
    int GetRevealIndex() const { return mRevealIndex; }
    bool IsRevealDone() const { return mRevealIndex > static_cast<int>(mEarned.size()); }

    // The reveal, while visible.
    void Update() override;
    // Hidden, its update is the dialog's alone.
    bool UpdateIsIdle() const override;
    void OnButton(intptr_t id) override;
    // Judges the awards, sets the texts and pauses the board.
    void OnShow() override;
    // Nothing of it in the first frame drawn after its show: that frame carries the level's stop and the HUD's
    // going, and the updates caught up in it have already faded the dialog in a little. It comes in from the
    // next frame, at its fade's opacity then.
    void DrawTree(Plix::TraversalFlags& tf, Plix::Graphics& g) override;
    // The level is over and this dialog comes next: its texts are set now and their images made one a step
    // (PrepareAheadStep) while the board winds down, not in the frame that shows it. Each returns whether an
    // image remains to be made; what the show finds unmade, its draw makes.
    bool BeginPrepareAhead();
    bool PrepareAheadStep();
    // Resumes the board.
    void OnHide() override;
    // In front of its siblings, modal and with the keyboard focus.
    void Activate() override;
    // Behind its siblings, off the modal stack, the keys back to the board.
    void Deactivate() override;
    // A part leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;

private:
    void FindParts();
    void BindAwards();
    // The texts and the buttons the level's end shows (its mode, the finale, why it was lost, the level's own).
    void SetEndTexts();
    void SetLevelTexts();
    void RevealStep();
    void PlaySound(const char* name);
    // A button's caption, from the localised text of the id.
    void LabelButton(KCCandyWidget* button, const char* id);
    std::u16string Localised(const std::string& id) const;
    void SetTextVar(const std::string& name, const std::u16string& value);

    CafeWorld& mCafe;
    bool mFail;
    bool mAwardsBound = false;
    bool mHard = false;
    bool mPausedBoard = false;
    // Shown since the last frame drawn (DrawTree).
    bool mShownUndrawn = false;

    KCCandyWidget* mStart = nullptr;
    KCCandyWidget* mStartHard = nullptr;
    KCCandyWidget* mMenu = nullptr;
    KCCandyWidget* mReplay = nullptr;
    KCCandyWidget* mSanta = nullptr;
    KCText* mOutroText = nullptr;
    KCText* mTitleText = nullptr;
    KCText* mDescriptionText = nullptr;
    std::array<AwardIcons, kAwards> mAwards{};

    // Two per award (active, inactive) and the one that blanks the texts when the mouse leaves an icon. Each
    // dialog has its own: the texts they write are this dialog's.
    std::array<KCSetAchDescTask, 2 * kAwards> mDescriptionTasks;
    KCSetAchDescTask mBlankDescriptionTask;

    int mRevealTimerMs = 0;
    int mRevealIndex = 0;
    std::vector<int> mEarned;
    // The texts whose images are still to be made ahead of the show.
    std::vector<KCText*> mTextsAhead;
};
