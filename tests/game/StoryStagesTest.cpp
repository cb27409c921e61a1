// Stages 2 to 10 in their own scenes: each script's effects, checked just
// before and just after the times its step list gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/StageTimeline.h"
#include "platform/vr/ScreenFade.h"
#include "player/Player.h"
#include "player/RBCharacterController.h"
#include "settings/Management.h"
#include "settings/Settings.h"
#include "world/objDoor.h"

namespace nw::test {
namespace {

// The helpers look everything up at each call and keep no pointers, because a stage can replace
// the scene while its steps are being checked, as stage 4 does with Level_2.
class StoryStagesTest : public StageTimelineTest {
protected:
    World& W() { return world; }
    SceneObject* Find(const std::string& path) { return world.Find(path); }
    SceneObject* PlayerObject() { return world.FindWithTag("Playr"); }
    Player* ThePlayer() { return PlayerObject()->GetComponent<Player>(); }
    bool CanMove() { return PlayerObject()->GetComponent<RBCharacterController>()->active; }
    bool HudShown() { return ThePlayer()->_Interface.Get()->ActiveSelf(); }
    // Asks the first of the player's fades only, and takes it to speak for the view.
    bool EyesOpen() { return ThePlayer()->_ScreenFades.front().Get()->IsOpen(); }
    Vec3 At() { return PlayerObject()->transform.Position(); }
    SceneObject* Zombie() { return world.FindWithTag("Objects")->Find("Enable/Zombie_Animated_Punching_1"); }
};

// Where the scripts put the player down in stage 2 and in stage 3. Near allows 0.05 units, so a
// small settling after the move does not fail the check.
const Vec3 kLanding2{-16.16f, -10.344f, -66.2f}, kLanding3{-16.1f, -24.76f, -107.3f};
bool Near(Vec3 a, Vec3 b) { return Vec3::Distance(a, b) < 0.05f; }

TEST_F(StoryStagesTest, EachStageDoesWhatItsStepsSayAtTheirTimes) {
    struct Case {
        const char* name;
        StageStart start;  // the opening stage runs 1 s first
        std::vector<Step> steps;
    };
    // The steps come in pairs around a change: eyes open at 1.05 s and closing at 1.15 s place the
    // black-out near 1.1 s. The conditions are lambdas because they must be evaluated when their
    // time comes, not when the table is built.
    const Case cases[] = {
        {"stage 2: the punch, the black-out, the carriage", {"Level_1", 2, 1.0},
         {{0.01, "controls off, the HUD stays", [&] { return !CanMove() && HudShown() && EyesOpen(); }},
          {1.05, "eyes still open", [&] { return EyesOpen(); }},
          {1.15, "eyes closing, HUD hidden", [&] { return !EyesOpen() && !HudShown(); }},
          {3.05, "still where the punch landed", [&] { return !Near(At(), kLanding2); }},
          {3.15, "in the carriage, eyes opening", [&] { return Near(At(), kLanding2) && EyesOpen() && !CanMove(); }},
          {4.2, "controls and HUD back", [&] { return CanMove() && HudShown(); }}}},
        {"stage 3: music change, then the boom", {"Level_1", 3, 1.0},
         {{0.05, "the landscape moves off", [&] { return Find("LandscapeCanvas")->transform.Position().z < -0.1f; }},
          {0.95, "no second music yet", [&] { return !Playing("Music2"); }},
          {1.05, "the second music fades in", [&] { return Playing("Music2"); }},
          {4.1, "the first has stopped", [&] { return !Playing("Music1"); }},
          {9.95, "not moved yet", [&] { return !Near(At(), kLanding3) && !Playing("FX_Boom"); }},
          {10.05, "placed, the boom, the third music", [&] {
               // Checked together because the move, the boom and the change of music belong to the
               // same moment; one of them coming late fails the step.
               return Near(At(), kLanding3) && Playing("FX_Boom") && Playing("Music3") && !Playing("Music2");
           }}}},
        {"stage 4: black-out, then Level_2", {"Level_1", 4, 1.0},
         {{0.05, "controls off, eyes closing", [&] { return !CanMove() && !EyesOpen(); }},
          {2.95, "still in Level_1", [&] { return W().ActiveSceneName() == "Level_1"; }},
          {3.1, "Level_2 has loaded", [&] { return W().ActiveSceneName() == "Level_2"; }}}},
        {"stage 8: the radio, then stage 9 opens Door_2", {"Level_2", 8, 1.0},
         {{0.05, "the voice starts", [&] { return Playing("Radio_Voice"); }},
          {14.95, "still stage 8, the door shut", [&] {
               // Both the stage number and the door are checked, so a door that opens early fails
               // even if the stage changes on time.
               return Manager()->Stage == 8 && Find("Door_2")->GetComponent<objDoor>()->doorStatus == 0;
           }},
          {15.05, "stage 9: the door opens", [&] {
               return Manager()->Stage == 9 && Find("Door_2")->GetComponent<objDoor>()->doorStatus == 1;
           }}}},
        {"stage 10: eyes close, the radio fades, the level ends", {"Level_2", 10, 1.0},
         {{0.05, "eyes closing, the voice still on", [&] { return !EyesOpen(); }},
          {2.05, "the voice is off", [&] { return !Playing("Radio_Voice"); }}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.start, c.steps);
    }
}

TEST_F(StoryStagesTest, TheZombieStepsInFrontOfTheBodyCloserOnAPhoneThanInAViewer) {
    for (const bool vr : {false, true}) {
        SCOPED_TRACE(vr ? "viewer" : "phone");
        StartFromMenu("Level_1");
        // Has to be set before GoToStage below, which places the zombie by it.
        Settings::Instance()->useVR = vr;
        Seconds(0.5);
        SceneObject* body = PlayerObject()->FindChild("Body");
        // A turn of 30 degrees keeps the direction off the axes, so that both x and z of the
        // placement are tested.
        body->transform.SetEulerAngles({0, 30, 0});
        const float height = Zombie()->transform.Position().y;
        Manager()->GoToStage(2);
        // Read straight after GoToStage with no frame between, so the zombie must be placed within
        // that call, before its animation or the player can move.
        const Vec3 z = Zombie()->transform.Position(), p = PlayerObject()->transform.Position();
        const Vec3 ahead = body->transform.Forward();
        const float d = vr ? 1.3f : 1.1f;
        EXPECT_NEAR(z.x, p.x + ahead.x * d, 1e-3f);
        EXPECT_NEAR(z.z, p.z + ahead.z * d, 1e-3f);
        EXPECT_FLOAT_EQ(z.y, height);  // its own height
        const Vec3 facing = Zombie()->transform.Forward();
        EXPECT_NEAR(facing.y, 0.0f, 1e-4f);  // upright
        // A dot product below -0.99 allows about 8 degrees away from directly facing the player.
        EXPECT_LT(Vec3::Dot(facing, ahead), -0.99f);  // turned to the player
    }
}

TEST_F(StoryStagesTest, TheTelevisionFlickersFourTimesAndTheStoryMovesOn) {
    ASSERT_EQ(world.LoadSceneNow("Level_2"), "");
    Frames(1);
    SceneObject* tv = world.FindWithTag("Objects")->Find("Enable/TV_Asylum");
    EXPECT_TRUE(Playing("Wakeup"));
    EXPECT_TRUE(Playing("Music1"));
    Seconds(6.95);
    EXPECT_FALSE(tv->ActiveSelf());
    Seconds(0.1);
    EXPECT_TRUE(tv->ActiveSelf());  // the first flicker at 7 s
    // Changes are counted by looking every 0.05 s, so a flicker shorter than that would be missed.
    int switches = 0;
    bool was = true;
    double t = 7.05;
    // The limit of 61 s ends the loop if the story never moves on; the stage check below then
    // reports it.
    while (Manager()->Stage == 5 && t < 61) {
        Seconds(0.05);
        t += 0.05;
        if (tv->ActiveSelf() != was) ++switches, was = !was;
    }
    EXPECT_EQ(Manager()->Stage, 6);
    // The script's waits vary, so the end is checked against the shortest and longest total, with
    // 0.1 s of slack for the sampling.
    EXPECT_GE(t, 46.6 - 0.1);
    EXPECT_LE(t, 60.0 + 0.1);
    // Six on and off pairs make 12 changes, less the one seen before the loop. An odd count from
    // on also ends at off, which the next check confirms.
    EXPECT_EQ(switches, 11);  // on off on off, on off, on off on off, on off: the first "on" was before the loop
    EXPECT_FALSE(tv->ActiveSelf());

    // Without the television the script only waits: 45 s.
    ASSERT_EQ(world.LoadSceneNow("Level_2"), "");
    Frames(1);
    // Removed in the first frame, well before the first flicker at 7 s, so that the script finds
    // no television when it looks for one.
    world.Destroy(world.FindWithTag("Objects")->Find("Enable/TV_Asylum"));
    Seconds(44.9);
    EXPECT_EQ(Manager()->Stage, 5);
    Seconds(0.2);
    EXPECT_EQ(Manager()->Stage, 6);
}

}  // namespace
}  // namespace nw::test
