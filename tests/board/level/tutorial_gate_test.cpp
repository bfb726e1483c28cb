#include "board/level/tutorial_gate.h"

#include <gtest/gtest.h>

#include "engine/effects/deadline.h"
#include "engine/effects/game_clock.h"
#include "engine/ui/kc_tutorial_dialog.h"

namespace {

class NullSink : public KCTutorialButtonSink {
public:
    void NotifyTutorialButton() override {}
};

// Runs one 1 s step of the game clock and returns what a pausable 5 s deadline has left afterwards.
float RemainingAfterAStep()
{
    Deadline deadline(true);
    deadline.Start(5.0f);
    FrameTime = 1.0f;
    AdvanceGameClock();
    FrameTime = 0.0f;
    return deadline.Remaining();
}

// One call puts the tutorial's hold on the board's questions, the game clock and the tutorial dialogs, and one
// takes it off all three.
TEST(TutorialGate, InstallAndRemoveReachTheBoardTheClockAndTheDialogs)
{
    bool everythingAllowed = false;
    NullSink sink;
    InstallTutorialHooks([&everythingAllowed](int action) {
        return action == TutorialGate::kEverything ? everythingAllowed : action != 5;
    }, &sink);
    EXPECT_FALSE(IsTutorialActionAllowed(5));
    EXPECT_TRUE(IsTutorialActionAllowed(2));
    EXPECT_FLOAT_EQ(RemainingAfterAStep(), 5.0f);  // every action locked: the deadline is held
    everythingAllowed = true;
    EXPECT_FLOAT_EQ(RemainingAfterAStep(), 4.0f);
    EXPECT_EQ(KCTutorialDialog::GetButtonSink(), &sink);

    everythingAllowed = false;
    RemoveTutorialHooks();
    EXPECT_TRUE(IsTutorialActionAllowed(5));
    EXPECT_TRUE(IsTutorialActionAllowed(TutorialGate::kEverything));
    EXPECT_FLOAT_EQ(RemainingAfterAStep(), 4.0f);
    EXPECT_EQ(KCTutorialDialog::GetButtonSink(), nullptr);
}

}  // namespace
