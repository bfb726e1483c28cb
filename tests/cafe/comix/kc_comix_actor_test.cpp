/*
 * Tests the actors that change picture properties over an episode's time. Each test parses a
 * cutscene from OneEpisode into the player and takes the actor from episode 0 with Actor. It then
 * calls Apply, Skip or Stop at chosen times and reads the pictures' current state. The log capture
 * checks the exact warnings written for actors rejected when parsed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cafe/comix/kc_comix_actor.h"
#include "cafe/comix/kc_comix_object_pic.h"
#include "tests/cafe/comix/comix_test_support.h"

namespace kc_comix_actor_test {

namespace {

using comixtest::ComixTest;

// Two pictures and a group of both; the actors under test in episode 0.
std::string OneEpisode(const std::string& actors)
{
    // Both pictures start at alpha 0.25, so a value that is still 0.25 shows an actor has not
    // written it.
    return R"(<comix name="t"><objects>
      <object type="pic" name="a" alpha="0.25"/>
      <object type="pic" name="b" alpha="0.25"/>
    </objects>
    <objectGroups><group name="both"><object name="a"/><object name="b"/></group></objectGroups>
    <episodes><episode>)" +
           actors + "</episode></episodes></comix>";
}

TEST_F(ComixTest, ChangeActorMovesOverItsSpanThenHoldsItsEndValue)
{
    Parse(OneEpisode(R"(<actor action="change_alpha" object="a" val1="0" val2="1" t1="1" t2="3" rule="lerp"/>)"));
    KCComixActor& actor = Actor(0, 0);
    float& alpha = Pic("a").Current().alpha;
    EXPECT_FLOAT_EQ(alpha, 0.25f);  // applied at 0 when the episode started: before t1 nothing happens
    actor.Apply(0.5f);
    EXPECT_FLOAT_EQ(alpha, 0.25f);
    actor.Apply(1.0f);
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    actor.Apply(2.0f);
    // Time 2 lies halfway through the span from 1 to 3, so lerp gives halfway from 0 to 1.
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    EXPECT_FALSE(actor.IsDone());
    // At t2 exactly the end value (not the start value once more).
    actor.Apply(3.0f);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    EXPECT_TRUE(actor.IsDone());
    // Once done, the actor no longer writes: applying an earlier time leaves this hand-set 0.7 in
    // place.
    alpha = 0.7f;
    actor.Apply(2.0f);
    EXPECT_FLOAT_EQ(alpha, 0.7f);
    EXPECT_FLOAT_EQ(actor.GetEndTime(), 3.0f);
}

TEST_F(ComixTest, LoopingActorRepeatsItsSpanAndNeverEnds)
{
    Parse(OneEpisode(R"(<actor action="change_alpha" object="a" val1="0" val2="1" t1="1" t2="3" loop="1"/>)"));
    KCComixActor& actor = Actor(0, 0);
    float& alpha = Pic("a").Current().alpha;
    const struct {
        float time;
        float alpha;
    } cases[] = {{2.0f, 0.5f}, {3.0f, 0.0f}, {4.0f, 0.5f}, {6.5f, 0.75f}, {1001.0f, 0.0f}};
    for (const auto& c : cases) {
        actor.Apply(c.time);
        EXPECT_FLOAT_EQ(alpha, c.alpha) << c.time;
        EXPECT_FALSE(actor.IsDone());
    }
}

TEST_F(ComixTest, SkipJumpsToTheEndUnlessAGlobalLoopHasRunPastIt)
{
    const struct {
        const char* flags;
        float skipAt;
        float alpha;
        bool done;
    } cases[] = {
        {"", 2.0f, 1.0f, true},                       // within the span
        {"", 5.0f, 1.0f, true},                       // a local actor always ends
        {"loop=\"1\"", 5.0f, 1.0f, true},             // local and looping: ends too
        {"loop=\"1\" local=\"0\"", 2.0f, 1.0f, true},  // not past t2 yet
        {"loop=\"1\" local=\"0\"", 5.0f, 0.25f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flags) + " at " + std::to_string(c.skipAt));
        // Each case parses afresh, so Actor and Pic refer to the new actor and a picture back at
        // alpha 0.25.
        Parse(OneEpisode(std::string(R"(<actor action="change_alpha" object="a" val1="0" val2="1" t1="1" t2="3" )") +
                         c.flags + "/>"));
        Actor(0, 0).Skip(c.skipAt);
        EXPECT_FLOAT_EQ(Pic("a").Current().alpha, c.alpha);
        EXPECT_EQ(Actor(0, 0).IsDone(), c.done);
    }
}

TEST_F(ComixTest, StopEndsOnlyLocalActors)
{
    Parse(OneEpisode(R"(<actor action="change_pos_x" object="a" val1="0" val2="10" t1="0" t2="1"/>
                        <actor action="change_pos_y" object="a" val1="0" val2="10" t1="0" t2="1" local="0"/>)"));
    // Without a local attribute an actor counts as local, so the first actor ends on Stop and the
    // one marked local="0" keeps running.
    Actor(0, 0).Stop();
    Actor(0, 1).Stop();
    EXPECT_TRUE(Actor(0, 0).IsDone());
    EXPECT_FALSE(Actor(0, 1).IsDone());
    Actor(0, 0).Apply(0.5f);
    Actor(0, 1).Apply(0.5f);
    EXPECT_FLOAT_EQ(Pic("a").Current().pos.x, 0.0f);
    // Only the global actor still writes: halfway through 0 to 10 gives y of 5, while the stopped
    // actor leaves x at 0.
    EXPECT_FLOAT_EQ(Pic("a").Current().pos.y, 5.0f);
}

TEST_F(ComixTest, SetActorActsOnceAtItsTime)
{
    // A group target makes one actor set both pictures at once.
    Parse(OneEpisode(R"(<actor action="set_visible" group="both" val="0" t="2"/>)"));
    KCComixActor& actor = Actor(0, 0);
    actor.Apply(1.9f);
    EXPECT_TRUE(Pic("a").Current().visible);
    actor.Apply(2.0f);
    EXPECT_FALSE(Pic("a").Current().visible);
    EXPECT_FALSE(Pic("b").Current().visible);
    Pic("a").Current().visible = true;
    // After firing once, neither a later Apply nor a Skip sets visible again, so the hand-set
    // value survives.
    actor.Apply(3.0f);
    actor.Skip(3.0f);
    EXPECT_TRUE(Pic("a").Current().visible);
}

TEST_F(ComixTest, AnActorWithoutASpanSetsItsEndValueAtItsStart)
{
    comixtest::LogCapture log;
    Parse(OneEpisode(R"(<actor action="change_scale" object="a" val1="0" val2="2" t1="1" t2="1"/>
                        <actor action="change_angle" object="a" val1="0" val2="90" t1="2" t2="1" loop="1"/>)"));
    KCComixObjectPic& pic = Pic("a");
    Actor(0, 0).Apply(0.99f);
    Actor(0, 1).Apply(1.5f);
    EXPECT_FLOAT_EQ(pic.Current().scale, 1.0f);
    EXPECT_FLOAT_EQ(pic.Current().angle, 0.0f);
    // When t2 is not after t1, the end value is written at t1 itself: scale 2 and angle 90.
    Actor(0, 0).Apply(1.0f);
    Actor(0, 1).Apply(2.0f);
    EXPECT_FLOAT_EQ(pic.Current().scale, 2.0f);
    EXPECT_FLOAT_EQ(pic.Current().angle, 90.0f);
    EXPECT_TRUE(Actor(0, 0).IsDone());
    EXPECT_TRUE(Actor(0, 1).IsDone());
    EXPECT_TRUE(log.Has("WARNING: KSComixActorChangeValue - t2 1 is not after t1 1: the value is set at t1"));
}

TEST_F(ComixTest, ActorTargetsAndTheirFaults)
{
    comixtest::LogCapture log;
    Parse(OneEpisode(R"(
      <actor action="set_pos" object="a" group="both" val="5;6" t="0"/>
      <actor action="set_pos_x" group="both" val="7" t="0"/>
      <actor action="set_pos_x" object="zz" val="1" t="0"/>
      <actor action="set_pos_x" group="zz" val="1" t="0"/>
      <actor action="set_pos_x" val="1" t="0"/>
      <actor action="set_pos_x" object="a" t="0"/>
      <actor action="set_pos_x" object="a" val="1"/>
      <actor action="change_pos" object="a" val1="1;1" t1="0" t2="1"/>
      <actor action="change_pos" object="a" val1="1;1" val2="x" t1="0" t2="1"/>
      <actor action="change_pos_x" object="a" val1="1" val2="2" t2="1"/>
      <actor action="change_pos_x" object="a" val1="1" val2="2" t1="0"/>
      <actor action="change_pos_x" object="a" val1="1" val2="2" t1="0" t2="1" rule="wobble"/>
      <actor action="change_visible" object="a" val1="1" val2="2" t1="0" t2="1"/>
      <actor object="a" val="1" t="0"/>)"));
    // Of the fourteen actors only the first two are created; every other one fails on a missing or
    // bad attribute, target, rule or action and is dropped.
    ASSERT_EQ(comix_->GetEpisode(0).actors.size(), 2u);
    EXPECT_EQ(Actor(0, 0).GetTargets(), std::vector<KCComixObject*>{comix_->FindObject("a")});
    EXPECT_EQ(Actor(0, 1).GetTargets().size(), 2u);
    // y of 6 comes from the first actor's "5;6", while x is overwritten by the second actor's 7.
    EXPECT_FLOAT_EQ(Pic("a").Current().pos.y, 6.0f);
    EXPECT_FLOAT_EQ(Pic("a").Current().pos.x, 7.0f);
    EXPECT_FLOAT_EQ(Pic("b").Current().pos.x, 7.0f);
    // Each expected warning is matched as a whole log line, spelling included.
    for (const char* line : {
             "WARNING: KCComixActor - group 'both' and object 'a' in single actor not supported.",
             "WARNING: KCComixActor - object 'zz' does not exist",
             "WARNING: KCComixActor - group 'zz' does not exist",
             "WARNING: KCComixActor - no atributes 'object' or 'group'",
             "WARNING: KCComixActorSetValue - bad atribute 'val'",
             "WARNING: KCComixActorSetValue - bad atribute 't'",
             "WARNING: KSComixActorChangeValue - bad atribute 'val2'",
             "WARNING: KSComixActorChangeValue - bad atribute 't1'",
             "WARNING: KSComixActorChangeValue - bad atribute 't2'",
             "WARNING: KSComixActorChangeValue - rule 'wobble' is unknown.",
             "WARNING: Can not create actor for action 'change_visible'",
             "WARNING: Can not create actor for action ''",
         })
        EXPECT_TRUE(log.Has(line)) << line;
}

TEST_F(ComixTest, ValuesFromTheFileStayFiniteAndInRange)
{
    // 1e999 does not fit a float and -99999999999 lies far out of range; both end up at the value
    // limit with their signs kept.
    Parse(OneEpisode(R"(<actor action="change_pos" object="a" val1="1e999;-99999999999" val2="0;0" t1="0" t2="1"/>
                        <actor action="change_alpha" object="b" val1="0" val2="1" t1="-1000000000000000000000000000000000000000000000"
                               t2="1000000000000000000000000000000000000000000000"/>)"));
    Actor(0, 0).Apply(0.0f);
    const PlixVector2 pos = Pic("a").Current().pos;
    EXPECT_FLOAT_EQ(pos.x, kComixValueLimit);
    EXPECT_FLOAT_EQ(pos.y, -kComixValueLimit);
    Actor(0, 1).Apply(0.0f);
    EXPECT_TRUE(std::isfinite(Pic("b").Current().alpha));
    // The span's ends are huge but sit on either side of 0, so time 0 is still its midpoint and
    // alpha 0.5.
    EXPECT_FLOAT_EQ(Pic("b").Current().alpha, 0.5f);
}

}  // namespace

}  // namespace kc_comix_actor_test
