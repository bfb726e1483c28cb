#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anm/kc_anim_controller.h"
#include "engine/anm/kc_anim_owner.h"
#include "engine/effects/kc_timer.h"
#include "tests/engine/anm/anm_test_files.h"
#include "tests/engine/app/scripted_random.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

using anmtest::AnmBytes;

// A record of `frames` frames, each one pixel wide at x = its number, so a frame shows which one it is.
std::string Record(const std::string& name, const char* mode, int fps, int frames) {
    std::string text = "record " + name + "\nimage sprites.png\nmode " + mode + "\nfps " + std::to_string(fps) + "\n";
    for (int i = 0; i < frames; ++i) text += "frame " + std::to_string(i) + " 0 1 1 0 0\n";
    return text;
}

// Records what the controller tells its part; may start another animation from the notification.
class RecordingOwner final : public KCAnimOwner {
public:
    std::string_view GetCurrentAnim() const override { return current; }
    void OnAnimEnd(std::string_view anim) override {
        ends.emplace_back(anim);
        if (controller && !playNext.empty()) {
            current = playNext;
            controller->PlayByName(playNext, false);
        }
    }

    std::string current = "walk";
    std::vector<std::string> ends;
    KCAnimController* controller = nullptr;
    std::string playNext;
};

using enginetest::ScopedCosmeticRandomSource;
using enginetest::ScriptedRandom;

class AnimControllerTest : public testing::Test {
protected:
    static constexpr float kStep = 0.1f;

    void LoadText(const std::string& text) {
        const std::string bytes = AnmBytes(text);
        ASSERT_TRUE(anim.LoadBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "test"));
    }

    // Frame index and done flag after each of n updates.
    std::vector<std::pair<int, bool>> Run(int n) {
        std::vector<std::pair<int, bool>> steps;
        for (int i = 0; i < n; ++i) {
            bool done = false;
            anim.Update(kStep, &done);
            steps.emplace_back(anim.GetFrameIndex(), done);
        }
        return steps;
    }

    RecordingOwner owner;
    KCAnimController anim{&owner};
};

using Steps = std::vector<std::pair<int, bool>>;

TEST_F(AnimControllerTest, OneShotsRunToTheirEndAndReportDoneOnce) {
    LoadText(Record("walk", "forward", 16, 8) + Record("back", "backward", 16, 8));
    ASSERT_TRUE(anim.PlayByName("walk", false));
    EXPECT_FLOAT_EQ(anim.GetDuration(), 0.5f);
    // 0.5 s in steps of 0.1: the range's entry shows frame 0 and its inside 1 on the first step; the exit
    // (t = 1) shows the last frame.
    EXPECT_EQ(Run(7), (Steps{{1, false}, {2, false}, {4, false}, {5, false}, {7, true}, {7, false}, {7, false}}));
    EXPECT_EQ(anim.GetState(), KCAnimController::kPlaying);  // an ended one-shot keeps showing its last frame
    EXPECT_EQ(anim.GetCurrentFrame()->x, 7);

    // Backward: from the last frame down to frame 0, done after the last step.
    ASSERT_TRUE(anim.PlayByName("back", false));
    EXPECT_EQ(Run(6), (Steps{{5, false}, {4, false}, {2, false}, {1, false}, {0, true}, {0, false}}));
}

TEST_F(AnimControllerTest, LoopsWrapAndNeverReportDone) {
    LoadText(Record("spin", "loop", 10, 5));
    ASSERT_TRUE(anim.PlayByName("spin", false));
    const Steps steps = Run(12);
    for (const auto& [frame, done] : steps) EXPECT_FALSE(done);
    EXPECT_EQ(steps[3].first, 3);
    EXPECT_EQ(steps[5].first, 0) << "wraps back to the first frame after its run of 0.5 s";
    EXPECT_EQ(steps[8].first, 3);
}

TEST_F(AnimControllerTest, SingleFramesAndZeroRatesNeverRun) {
    LoadText(Record("still", "forward", 12, 1) + Record("frozen", "loop", 0, 4) + Record("empty", "loop", 5, 0));
    const AnmFile* file = anim.GetFile();
    EXPECT_EQ(file->infos[file->records[0].info].fps, 0);  // a single frame loads with fps 0
    for (const char* name : {"still", "frozen", "empty"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(anim.PlayByName(name, false));
        EXPECT_EQ(anim.GetDuration(), 0.0f);
        EXPECT_FALSE(anim.GetTimer()->IsRunning());
        EXPECT_EQ(Run(3), (Steps{{0, false}, {0, false}, {0, false}}));
    }
    EXPECT_EQ(anim.GetCurrentFrame(), nullptr);  // "empty" has no frame to show
}

TEST_F(AnimControllerTest, NumberedVariantsArePickedAtRandomUpToTheFirstGap) {
    LoadText(Record("walk01", "loop", 10, 2) + Record("walk02", "loop", 10, 2) + Record("idle01", "loop", 10, 2) +
             Record("idle03", "loop", 10, 2));
    ScriptedRandom draws({0, 1, 0, 1, 1, 0, 2});
    ScopedCosmeticRandomSource scoped(&draws);
    enginetest::NoPlayDraws noPlay;
    ASSERT_TRUE(anim.PlayByName("walk", false));
    EXPECT_EQ(anim.GetCurrentRecord()->name, "walk01");
    ASSERT_TRUE(anim.PlayByName("walk", false));
    EXPECT_EQ(anim.GetCurrentRecord()->name, "walk02");
    // idle02 is missing, so idle03 is never listed.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(anim.PlayByName("idle", false));
        EXPECT_EQ(anim.GetCurrentRecord()->name, "idle01");
    }
    // Asked again after another name, the variants are the same.
    ASSERT_TRUE(anim.PlayByName("walk", false));
    EXPECT_EQ(anim.GetCurrentRecord()->name, "walk01");
    anim.PlayVariant("walk");
    EXPECT_EQ(anim.GetCurrentRecord()->name, "walk02");
    // A new file has variants of its own.
    LoadText(Record("run", "loop", 10, 2) + Record("walk01", "loop", 10, 2) + Record("walk02", "loop", 10, 2) +
             Record("walk03", "loop", 10, 2));
    ASSERT_TRUE(anim.PlayByName("walk", false));
    EXPECT_EQ(anim.GetCurrentRecord()->name, "walk02");
    ASSERT_TRUE(anim.PlayByName("walk", false));
    EXPECT_EQ(anim.GetCurrentRecord()->name, "walk01");
    ASSERT_TRUE(anim.PlayByName("walk", false));
    EXPECT_EQ(anim.GetCurrentRecord()->name, "walk03");
    ASSERT_TRUE(anim.PlayByName("run", false));
    // An exact name wins over variants; an unknown one changes nothing.
    ASSERT_TRUE(anim.PlayByName("walk02", false));
    EXPECT_FALSE(anim.PlayByName("idle", false));
    EXPECT_FALSE(anim.PlayByName("", false));
    EXPECT_EQ(anim.GetCurrentRecord()->name, "walk02");
    EXPECT_EQ(anim.GetState(), KCAnimController::kPlaying);
}

TEST_F(AnimControllerTest, KeepingThePhaseContinuesAtTheSameTime) {
    LoadText(Record("a", "loop", 8, 4) + Record("b", "loop", 8, 4) + Record("long", "loop", 20, 20) +
             Record("short", "loop", 4, 2));
    ASSERT_TRUE(anim.PlayByName("a", false));
    Run(3);
    ASSERT_TRUE(anim.PlayByName("b", true));
    EXPECT_NEAR(anim.GetTimer()->GetPosition(), 0.3, 1e-6);
    EXPECT_EQ(anim.GetCurrentRecord()->name, "b");
    EXPECT_EQ(Run(1), (Steps{{2, false}}));  // trunc(3 * 0.4 / 0.5)
    // Without keep it starts again.
    ASSERT_TRUE(anim.PlayByName("a", false));
    EXPECT_EQ(anim.GetTimer()->GetPosition(), 0.0);

    // Into a record with fewer frames: the old index is beyond it until the next update, and is not shown.
    ASSERT_TRUE(anim.PlayByName("long", false));
    Run(3);
    ASSERT_EQ(anim.GetFrameIndex(), 5);
    ASSERT_TRUE(anim.PlayByName("short", true));
    EXPECT_EQ(anim.GetCurrentFrame()->x, 1);
    // A phase beyond the new record's run starts it at 0.
    ASSERT_TRUE(anim.PlayByName("long", false));
    Run(8);
    ASSERT_TRUE(anim.PlayByName("short", true));
    EXPECT_EQ(anim.GetTimer()->GetPosition(), 0.0);
}

TEST_F(AnimControllerTest, GotoFrameHoldsAtThatFrame) {
    LoadText(Record("walk", "loop", 16, 8) + Record("odd", "loop", 11, 20));
    anim.GotoFrame(2);  // nothing played yet: refused
    ASSERT_TRUE(anim.PlayByName("walk", false));
    for (int refused : {8, 9, -1}) anim.GotoFrame(refused);
    EXPECT_EQ(Run(8).back(), (std::pair<int, bool>{4, false})) << "never held";
    EXPECT_EQ(anim.GetState(), KCAnimController::kPlaying);

    // The hold point lies at frame / fps; 13 / 11 in float times 11 lands just below 13.
    const struct {
        const char* name;
        int frame;
        int steps;
    } cases[] = {{"walk", 3, 2}, {"walk", 7, 5}, {"walk", 0, 1}, {"odd", 13, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.frame));
        ASSERT_TRUE(anim.PlayByName(c.name, false));
        anim.GotoFrame(c.frame);
        const Steps steps = Run(c.steps + 2);
        for (int i = 0; i < c.steps - 1; ++i) EXPECT_FALSE(steps[i].second) << i;
        EXPECT_EQ(steps[c.steps - 1], (std::pair<int, bool>{c.frame, true}));
        EXPECT_EQ(anim.GetState(), KCAnimController::kHeld);
        EXPECT_EQ(anim.GetCurrentFrame()->x, c.frame);
        EXPECT_FALSE(anim.GetTimer()->IsRunning());
        // Held: later updates leave everything, the done flag included, alone.
        EXPECT_EQ(steps.back(), (std::pair<int, bool>{c.frame, false}));
    }
    // A hold can be cancelled before it is reached.
    ASSERT_TRUE(anim.PlayByName("walk", false));
    anim.GotoFrame(3);
    anim.CancelGoto();
    Run(3);
    EXPECT_EQ(anim.GetState(), KCAnimController::kPlaying);
}

TEST_F(AnimControllerTest, StopFinishesItsWorkBeforeTellingTheOwner) {
    LoadText(Record("walk", "loop", 10, 4) + Record("wave", "forward", 10, 4) + Record("still", "loop", 0, 2));
    owner.controller = &anim;
    EXPECT_FALSE(anim.Stop());  // nothing played yet

    ASSERT_TRUE(anim.PlayByName("walk", false));
    Run(2);
    // The owner starts another animation from the notification; that one must survive the stop.
    owner.playNext = "wave";
    ASSERT_TRUE(anim.Stop());
    EXPECT_EQ(owner.ends, (std::vector<std::string>{"walk"}));
    EXPECT_EQ(anim.GetState(), KCAnimController::kPlaying);
    EXPECT_EQ(anim.GetCurrentRecord()->name, "wave");
    EXPECT_TRUE(anim.GetTimer()->IsRunning());
    EXPECT_EQ(Run(1), (Steps{{0, false}}));

    // A stop of an animation whose timer does not run tells nobody.
    owner.playNext.clear();
    ASSERT_TRUE(anim.PlayByName("still", false));
    owner.ends.clear();
    ASSERT_TRUE(anim.Stop());
    EXPECT_TRUE(owner.ends.empty());
    EXPECT_EQ(anim.GetState(), KCAnimController::kStopped);
    EXPECT_EQ(anim.GetCurrentRecord(), nullptr);
    EXPECT_EQ(anim.GetCurrentFrame(), nullptr);
    bool done = true;
    anim.Update(kStep, &done);
    EXPECT_TRUE(done) << "not playing: the out flag is left alone";
}

TEST_F(AnimControllerTest, PositionDrivenModeMovesToThePointOfTheRun) {
    LoadText(Record("work", "loop", 10, 11));  // 1.1 s, frame = trunc(10 * t)
    ASSERT_TRUE(anim.PlayByName("work", false));
    anim.SetPositionDriven(true);
    EXPECT_TRUE(anim.IsPositionDriven());
    anim.SetPositionFraction(0.5f);
    EXPECT_EQ(Run(2), (Steps{{5, false}, {5, false}}));
    anim.SetPositionFraction(0.25f);  // behind the position: forward through the end
    EXPECT_EQ(Run(1), (Steps{{2, false}}));
    anim.SetPositionFraction(7.0f);  // held to the end of the run
    Run(1);
    EXPECT_NEAR(anim.GetTimer()->GetPosition(), 0.0, 1e-6);

    // A one-shot driven to its end reports it once and stops there; standing still changes nothing.
    LoadText(Record("fill", "forward", 10, 11));
    ASSERT_TRUE(anim.PlayByName("fill", false));
    anim.SetPositionDriven(true);
    for (const auto& [fraction, frame] : {std::pair{0.3f, 3}, std::pair{0.3f, 3}, std::pair{0.95f, 9}}) {
        anim.SetPositionFraction(fraction);
        EXPECT_EQ(Run(1), (Steps{{frame, false}})) << fraction;
    }
    anim.SetPositionFraction(1.0f);
    const Steps atEnd = Run(3);
    EXPECT_EQ(std::count(atEnd.begin(), atEnd.end(), std::pair{10, true}), 1);
    EXPECT_EQ(std::count(atEnd.begin(), atEnd.end(), std::pair{10, false}), 2);
    EXPECT_TRUE(anim.GetTimer()->IsFinished());
}

// A run driven by a position set every step coasts while the position moves on within the range (or round a
// loop's end); the same positions with every step taken in full (the reference forgets its shortcut first) show
// the same.
TEST_F(AnimControllerTest, PositionDrivenStepsShowWhatTheFullStepsShow) {
    const std::string records = Record("ring", "loop", 12, 24) + Record("fill", "forward", 10, 11);
    struct Case {
        const char* name;
        std::function<float(int)> fraction;  // the position asked for before step i
        int leastCoasting;                   // of 300 steps, at least this many leave the run coasting
    };
    const Case cases[] = {
        {"ring", [](int i) { return std::fmod(0.0057f * static_cast<float>(i), 1.0f); }, 290},  // a cook's work
        {"ring", [](int i) { return i < 50 ? 0.4f : i < 60 ? 0.2f : 0.9f; }, 290},  // still, back, ahead, still
        {"fill", [](int i) { return std::min(0.013f * static_cast<float>(i), 1.0f); }, 70},  // to the end, held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOwner refOwner;
        KCAnimController ref(&refOwner);
        LoadText(records);
        const std::string bytes = AnmBytes(records);
        ASSERT_TRUE(ref.LoadBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "ref"));
        int coasting = 0;
        for (KCAnimController* each : {&anim, &ref}) {
            ASSERT_TRUE(each->PlayByName(c.name, false));
            each->SetPositionDriven(true);
        }
        owner.ends.clear();
        for (int i = 0; i < 300; ++i) {
            anim.SetPositionFraction(c.fraction(i));
            ref.SetPositionFraction(c.fraction(i));
            // As the items' walk takes it: a coasting step when it may, else the update (every other step here,
            // so that the update's own coasting is played too).
            bool done = false;
            if (i % 2 != 0 || !anim.Coast(0.01f))
                anim.Update(0.01f, &done);
            bool refDone = false;
            ref.GetTimer()->SetPosition(ref.GetTimer()->GetPosition());
            ref.Update(0.01f, &refDone);
            ASSERT_EQ(anim.GetFrameIndex(), ref.GetFrameIndex()) << i;
            ASSERT_EQ(done, refDone) << i;
            ASSERT_EQ(anim.GetState(), ref.GetState()) << i;
            ASSERT_EQ(anim.GetTimer()->GetPosition(), ref.GetTimer()->GetPosition()) << i;
            ASSERT_EQ(anim.GetTimer()->IsFinished(), ref.GetTimer()->IsFinished()) << i;
            // A step of no length coasts only while a limit stands, and changes nothing.
            if (anim.GetTimer()->Coast(0.0))
                ++coasting;
        }
        EXPECT_EQ(refOwner.ends, owner.ends);
        EXPECT_GE(coasting, c.leastCoasting);
    }
}

TEST_F(AnimControllerTest, LoadReadsTheArchiveAndKeepsWhatItHadOnFailure) {
    testing_support::TempDir dir;
    pak_test::CurrentDir here(dir.path());
    EXPECT_FALSE(anim.Load("cook"));
    EXPECT_FALSE(anim.HasFile());

    dir.write("anm/cook.anm", AnmBytes(Record("walk", "loop", 10, 3)));
    ASSERT_TRUE(anim.Load("cook"));
    ASSERT_TRUE(anim.PlayByName("walk", false));
    Run(1);

    // A damaged file changes nothing; a good one replaces the records and replays the current index.
    std::string damaged = AnmBytes(Record("walk", "loop", 10, 3) + Record("wave", "loop", 10, 3));
    anmtest::Put32(damaged, anmtest::kCountAt, 5);
    dir.write("anm/cook.anm", damaged);
    EXPECT_FALSE(anim.Load("cook"));
    EXPECT_EQ(anim.GetFile()->records.size(), 1u);
    EXPECT_FALSE(anim.Load(std::string(300, 'x')));

    dir.write("anm/cook.anm", AnmBytes(Record("walk01", "loop", 5, 6) + Record("walk02", "loop", 5, 6)));
    ASSERT_TRUE(anim.Load("cook"));
    EXPECT_EQ(anim.GetCurrentRecord()->name, "walk01");
    EXPECT_EQ(anim.GetFrameIndex(), 0);
    EXPECT_FLOAT_EQ(anim.GetDuration(), 1.2f);
}

TEST_F(AnimControllerTest, PlayingARecordHoldsItsImageUntilTheNextLoad) {
    testing_support::TempDir dir;
    pak_test::CurrentDir here(dir.path());
    enginetest::WritePicture(dir, "sprites.png", 4, 2, 0xFF102030);
    enginetest::PictureApp app;
    LoadText(Record("walk", "loop", 10, 4) + Record("wave", "loop", 10, 4));
    EXPECT_FALSE(anim.GetImageSlot(1)) << "made on first play only";
    ASSERT_TRUE(anim.PlayByName("wave", false));
    const Plix::SharedImageHandle* slot = anim.GetImageSlot(1);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->GetImage(), nullptr);
    EXPECT_EQ(slot->GetImage()->GetWidth(), 4);
    Plix::SharedImageEntry* entry = slot->GetEntry();
    EXPECT_EQ(entry->refCount.load(), 1);
    // The new file's handles replace the old ones: the replayed record holds the one reference.
    LoadText(Record("walk", "loop", 10, 4) + Record("wave", "loop", 10, 4));
    EXPECT_EQ(anim.GetImageSlot(1)->GetEntry(), entry);
    EXPECT_EQ(entry->refCount.load(), 1);
    LoadText(Record("walk", "loop", 10, 4));
    EXPECT_EQ(anim.GetCurrentRecord(), nullptr) << "the played index is gone from the new file";
    EXPECT_EQ(anim.GetState(), KCAnimController::kIdle);
    EXPECT_EQ(entry->refCount.load(), 0);
}

// Loading ahead by a key walks the records once; a released picture or a new file makes the key walk again.
TEST_F(AnimControllerTest, ImagesLoadedByAKeyAreLoadedAgainAfterARelease) {
    LoadText(Record("walk_b", "loop", 10, 2) + Record("idle_b", "loop", 10, 2) + Record("walk_f", "loop", 10, 2));
    anim.LoadImagesContaining("_b");
    EXPECT_TRUE(anim.GetImageSlot(0));
    EXPECT_TRUE(anim.GetImageSlot(1));
    EXPECT_FALSE(anim.GetImageSlot(2));
    EXPECT_TRUE(anim.ReleaseImage(1));
    anim.LoadImagesContaining("_b");
    EXPECT_TRUE(anim.GetImageSlot(1)) << "released, then asked for again";
    LoadText(Record("walk_b", "loop", 10, 2) + Record("idle_b", "loop", 10, 2));
    EXPECT_FALSE(anim.GetImageSlot(0)) << "a new file holds no pictures yet";
    anim.LoadImagesContaining("_b");
    EXPECT_TRUE(anim.GetImageSlot(0));
    EXPECT_TRUE(anim.GetImageSlot(1));
}

// Playing a still record over itself leaves it as a fresh play would: at its first frame, playing, even after a
// kept phase of a longer record or a pause.
TEST_F(AnimControllerTest, AStillRecordPlayedAgainStandsAsAFreshPlay) {
    LoadText(Record("walk", "loop", 10, 4) + Record("still", "loop", 10, 1));
    ASSERT_TRUE(anim.PlayByName("walk", false));
    Run(2);
    ASSERT_TRUE(anim.PlayByName("still", true));
    EXPECT_GT(anim.GetFrameIndex(), 0) << "a kept phase leaves the index until an update";
    ASSERT_TRUE(anim.PlayByName("still", false));
    EXPECT_EQ(anim.GetFrameIndex(), 0);
    EXPECT_EQ(anim.GetCurrentRecord()->name, "still");
    ASSERT_TRUE(anim.PlayByName("still", false));
    EXPECT_EQ(anim.GetState(), KCAnimController::kPlaying);
    ASSERT_TRUE(anim.Pause());
    ASSERT_TRUE(anim.PlayByName("still", false));
    EXPECT_EQ(anim.GetState(), KCAnimController::kPlaying);
    EXPECT_EQ(Run(2), (Steps{{0, false}, {0, false}}));
    EXPECT_TRUE(owner.ends.empty()) << "a still record never ran";
}

// A step that only moves the run on, within its frame range or round a loop's end, is taken without the controls'
// decisions (Coast); the same steps with every decision taken (the reference forgets its shortcut before each)
// must show the same frames, report the same ends and holds, and leave the timer at the same position to the bit.
TEST_F(AnimControllerTest, CoastingStepsShowWhatTheFullStepsShow) {
    const std::string records = Record("loop", "loop", 12, 8) + Record("once", "forward", 10, 20) +
                                Record("odd", "loop", 11, 20) + Record("short", "loop", 7, 3) +
                                Record("back", "backward", 16, 8) + Record("even", "loop", 4, 2);
    const struct {
        const char* name;
        float dt;
        int steps;
        int holdAt;     // the step at which the run is to hold ...
        int holdFrame;  // ... at this frame (-1: never)
        int mostFull;   // at most this many steps are not coasted (-1: not counted)
    } cases[] = {{"loop", 0.01f, 300, -1, -1, 1},  {"once", 0.01f, 250, -1, -1, -1}, {"odd", 0.01f, 400, 30, 13, -1},
                 {"odd", 0.01f, 400, -1, -1, 1},   {"short", 0.016f, 200, 100, 0, -1}, {"loop", 0.1f, 40, -1, -1, 1},
                 {"short", 0.016f, 200, -1, -1, 1}, {"back", 0.01f, 100, -1, -1, -1}, {"odd", 0.0f, 5, -1, -1, -1},
                 // steps that come round exactly onto the start, where a full step shows the last frame
                 {"even", 0.125f, 40, -1, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.dt));
        RecordingOwner refOwner;
        KCAnimController ref(&refOwner);
        LoadText(records);
        const std::string bytes = AnmBytes(records);
        ASSERT_TRUE(ref.LoadBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "ref"));
        ASSERT_TRUE(anim.PlayByName(c.name, false));
        ASSERT_TRUE(ref.PlayByName(c.name, false));
        int coasted = 0;
        for (int i = 0; i < c.steps; ++i) {
            if (i == c.holdAt) {
                anim.GotoFrame(c.holdFrame);
                ref.GotoFrame(c.holdFrame);
            }
            bool done = false;
            if (anim.Coast(c.dt))
                ++coasted;
            else
                anim.Update(c.dt, &done);
            bool refDone = false;
            ref.GetTimer()->SetPosition(ref.GetTimer()->GetPosition());
            ref.Update(c.dt, &refDone);
            ASSERT_EQ(anim.GetFrameIndex(), ref.GetFrameIndex()) << i;
            ASSERT_EQ(done, refDone) << i;
            ASSERT_EQ(anim.GetState(), ref.GetState()) << i;
            ASSERT_EQ(anim.GetTimer()->GetPosition(), ref.GetTimer()->GetPosition()) << i;
            ASSERT_EQ(anim.GetTimer()->IsFinished(), ref.GetTimer()->IsFinished()) << i;
        }
        if (c.mostFull >= 0) {
            EXPECT_LE(c.steps - coasted, c.mostFull) << "a loop's steps coast from frame to frame and round its end";
        }
    }
}

}  // namespace
