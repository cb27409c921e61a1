/*
 * Puts the player through hits, death, regeneration, teleports, control set-ups and walking, and
 * checks what the rest of the scene shows for it. A test loads a room or a level and lets at least
 * one frame run before it touches the player. It then calls the player directly, advances time
 * with Frames or Seconds, and reads the outcome from components and child objects found by path.
 * Whether a settings object was loaded matters throughout: it decides how hard a hit lands and
 * whether the game counts as phone play. Many waits stop just before and just after an expected
 * moment, so the timings belong to what is tested.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"

#include "PlayerFixture.h"
#include "input/ControllerMovement.h"
#include "input/EditorMouseLook.h"
#include "input/TouchMovement.h"
#include "input/VRMovement.h"
#include "interaction/Interactions.h"
#include "interaction/ReticleSprite.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/PostEffectSettings.h"
#include "platform/ui/UiImage.h"
#include "platform/vr/ScreenFade.h"
#include "player/ImageFade.h"
#include "settings/Settings.h"

namespace nw::test {
namespace {

class PlayerTest : public PlayerFixture {
protected:
    // Reads the alpha of one damage image, 0 for hidden and 1 for opaque. The object and its image
    // are dereferenced unchecked, so n must be one of the numbers in the player's hierarchy, 1 to
    // 3 in these tests.
    float Overlay(int n) {
        return PlayerObject()->Find("Body/UpperBody/Head/Camera/FXCanvas/Damage" + std::to_string(n))
            ->GetComponent<UiImage>()->color.a;
    }
    AudioSource* Heartbeat() { return ThePlayer()->_Heartbeat.Get(); }
    // The result can be null when the child is no longer under the interface. The control set-up
    // test depends on that to look for the VR menu elsewhere.
    SceneObject* Interface(const std::string& child) { return PlayerObject()->Find("Interface/" + child); }
};

// Hard adds one to the strength and easy takes one off with a floor of 1. On hard a hit of 2 costs
// 3 points, so 4 becomes 1; on easy a hit of 1 still costs 1, so 4 becomes 3. No row brings the
// player to 0, which matters because the rows share one living player.
TEST_F(PlayerTest, DamageFollowsTheDifficulty) {
    struct Case {
        int difficulty;
        int strength;
        int hpAfter;
    };
    const Case cases[] = {
        {2, 1, 3}, {2, 2, 2},            // medium: as hit
        {3, 1, 2}, {3, 2, 1},            // hard: one more
        {1, 1, 3}, {1, 2, 3}, {1, 3, 2},  // easy: one less, but never below 1
    };
    LoadRoom(SettingsObject());
    Frames(1);
    for (const Case& c : cases) {
        // The value changes on the live settings object after the player has started, so GetHit
        // has to look the difficulty up at each hit.
        Settings::Instance()->difficulty = c.difficulty;
        // Back to full health, so that a row's result does not depend on the rows before it.
        ThePlayer()->HP = 4;
        ThePlayer()->GetHit(c.strength);
        EXPECT_EQ(ThePlayer()->HP, c.hpAfter) << "difficulty " << c.difficulty << ", strength " << c.strength;
    }
}

// With no settings object there is no difficulty to apply, and 4 minus 2 leaves 2. The easy rule
// would leave 3 and the hard rule 1, so the result tells the three apart.
TEST_F(PlayerTest, WithoutSettingsTheHitIsTakenAsItIs) {
    LoadRoom();
    Frames(1);
    ThePlayer()->GetHit(2);
    EXPECT_EQ(ThePlayer()->HP, 2);
}

// Difficulty 2 is fixed here so that a strength of 1 costs exactly one point and the player passes
// through 3, 2 and 1 in turn.
TEST_F(PlayerTest, AHitToThreeShowsTheLightOverlayAndStartsTheHeartbeat) {
    LoadRoom(SettingsObject("\"difficulty\": 2"));
    Frames(1);
    ThePlayer()->GetHit(1);
    // The overlay fades in over time, so the test waits half a second and accepts an alpha close
    // to 1.
    Seconds(0.5);
    EXPECT_EQ(ThePlayer()->HP, 3);
    EXPECT_GT(Overlay(1), 0.9f);
    EXPECT_FLOAT_EQ(Overlay(2), 0.0f);
    EXPECT_TRUE(Heartbeat()->IsPlaying());
    EXPECT_FLOAT_EQ(Heartbeat()->Volume(), 0.4f);
    // Each further point lost shows the next overlay and raises the heartbeat.
    ThePlayer()->GetHit(1);
    // Both hits land with no frame between them. Each must still start its own overlay: the one
    // for 2 points may not be lost because the player reaches 1 straight away.
    ThePlayer()->GetHit(1);
    Seconds(0.5);
    EXPECT_EQ(ThePlayer()->HP, 1);
    EXPECT_GT(Overlay(2), 0.9f);
    EXPECT_GT(Overlay(3), 0.9f);
    EXPECT_NEAR(Heartbeat()->Volume(), 0.8f, 1e-5f);
}

// On hard a strength of 1 costs two points, so health goes from 4 to 2 without stopping at 3. The
// first overlay and the start of the heartbeat belong to landing on exactly 3, while the volume is
// set for the health reached: 0.6 at 2 points, between the 0.4 at 3 and the 0.8 at 1.
TEST_F(PlayerTest, AHitThatSkipsThreeShowsOnlyTheOverlayReachedAndDoesNotStartTheHeartbeat) {
    LoadRoom(SettingsObject("\"difficulty\": 3"));
    Frames(1);
    ThePlayer()->GetHit(1);
    Seconds(0.5);
    EXPECT_EQ(ThePlayer()->HP, 2);
    EXPECT_FLOAT_EQ(Overlay(1), 0.0f);
    EXPECT_GT(Overlay(2), 0.9f);
    EXPECT_FALSE(Heartbeat()->IsPlaying());
    EXPECT_NEAR(Heartbeat()->Volume(), 0.6f, 1e-5f);
}

TEST_F(PlayerTest, DeathHappensOnceWithEveryOverlayOpaque) {
    LoadRoom(SettingsObject());
    Seconds(2.1);
    ThePlayer()->HP = 1;
    ThePlayer()->GetHit(1);
    EXPECT_FALSE(ThePlayer()->alive);
    // The bound is "at most 0" because the cost depends on the difficulty: from 1 point, easy and
    // medium give 0 and hard gives -1.
    EXPECT_LE(ThePlayer()->HP, 0);
    // No frame has run since the hit, so death must set the overlays opaque outright instead of
    // fading them in as a lesser hit does.
    for (int n = 1; n <= 3; ++n) EXPECT_FLOAT_EQ(Overlay(n), 1.0f) << "Damage" << n;
    EXPECT_TRUE(ThePlayer()->_Voice->IsPlaying());  // the death cry
    EXPECT_FALSE(Heartbeat()->IsPlaying());
    EXPECT_FALSE(Mover()->active);
    EXPECT_TRUE(Interface("")->ActiveSelf());  // the interface stays
    ScreenFade* view = PlayerObject()->GetComponentInChildren<ScreenFade>(true);
    EXPECT_FALSE(view->IsOpen());
    EXPECT_FLOAT_EQ(view->fadeTime, 1.0f);
    EXPECT_TRUE(log.Contains("Player: no Stages on the object tagged Management; no death sequence"));

    // Health may have ended below 0, so the value itself is kept for the comparison at the end.
    const int hp = ThePlayer()->HP;
    ThePlayer()->GetHit(3);
    ThePlayer()->EnableControls();
    // Eleven seconds is longer than the ten-second regeneration step, so a living player would
    // have gained a point by now.
    Seconds(11);
    EXPECT_EQ(ThePlayer()->HP, hp);  // neither hits nor regeneration touch a dead body
}

// Starting from the menu gives both phone play and a level with a director, which the plain room
// lacks. The menu is due two seconds after death: it must still be hidden at 1.9 s and be open at
// 2.1 s.
TEST_F(PlayerTest, DeathInPhonePlayRunsTheDeathSequence) {
    StartFromMenu("Level_1");
    Seconds(2.1);
    ThePlayer()->HP = 1;
    ThePlayer()->GetHit(1);
    Seconds(1.9);
    EXPECT_FALSE(Interface("TouchMenu/Canvas/DeathMenu")->ActiveSelf());
    Frames(12);  // 0.2 s of frames: the menu freezes game time, so count frames, not game seconds
    EXPECT_TRUE(Interface("TouchMenu/Canvas/DeathMenu")->ActiveSelf());
}

// Counted from the hit, health is still 1 at 9.9 s, 2 at 10.1 s, 3 at 20.1 s and 4 at 30.1 s. The
// last wait runs to 45.1 s, more than one further step, to show that 4 is the ceiling.
TEST_F(PlayerTest, RegenerationGivesAPointEveryTenSecondsUpToFour) {
    LoadRoom(SettingsObject("\"difficulty\": 3"));
    Frames(1);
    ThePlayer()->GetHit(2);  // hard: 3 points, down to 1
    Seconds(1);
    ASSERT_EQ(ThePlayer()->HP, 1);
    EXPECT_GT(Overlay(3), 0.9f);
    Seconds(8.9);
    EXPECT_EQ(ThePlayer()->HP, 1);
    Seconds(0.2);
    EXPECT_EQ(ThePlayer()->HP, 2);
    Seconds(1);
    // Regaining the second point takes the third overlay away again, by a fade, hence the extra
    // second and the small tolerance.
    EXPECT_LT(Overlay(3), 0.01f);
    // The volume on the way up differs from the one on the way down: 2 points reached by healing
    // give 0.4, while a hit down to 2 gives 0.6.
    EXPECT_NEAR(Heartbeat()->Volume(), 0.4f, 1e-5f);
    Seconds(9);
    EXPECT_EQ(ThePlayer()->HP, 3);
    EXPECT_NEAR(Heartbeat()->Volume(), 0.2f, 1e-5f);
    Seconds(10);
    EXPECT_EQ(ThePlayer()->HP, 4);
    EXPECT_FALSE(Heartbeat()->IsPlaying());
    Seconds(15);
    EXPECT_EQ(ThePlayer()->HP, 4);
}

// The first hit starts the wait at 0 s and the second comes at 5 s, leaving 2 points. At 10.2 s
// one point is back; had the second hit restarted the wait, health would stay at 2 until 15 s.
TEST_F(PlayerTest, AHitDuringTheWaitDoesNotRestartIt) {
    LoadRoom(SettingsObject("\"difficulty\": 2"));
    Frames(1);
    ThePlayer()->GetHit(1);
    Seconds(5);
    ThePlayer()->GetHit(1);
    EXPECT_EQ(ThePlayer()->HP, 2);
    Seconds(5.2);  // ten seconds after the first hit
    EXPECT_EQ(ThePlayer()->HP, 3);
}

// The first point is for standing and the second for crouching, and the player's present posture
// picks which one applies. Both calls pass the same arguments, so the change from crouching to
// standing comes from the player's own state.
TEST_F(PlayerTest, CrouchTeleportEndsCrouchedAtTheCrouchPointWithControlsBackAfterTwoSeconds) {
    LoadRoom();
    Seconds(2.1);
    const float height = Position().y;
    // The head's standing height is noted before the first teleport, because crouching lowers the
    // head to 0.4 and standing up must restore this value.
    const float headHeight = ThePlayer()->_InitialYHeadPosition;
    ThePlayer()->CrouchTeleport({5, 3, 5}, {3, 0.2f, -4}, true, false);
    EXPECT_FALSE(Mover()->active);
    EXPECT_FALSE(PlayerObject()->GetComponentInChildren<ScreenFade>(true)->IsOpen());
    // The move is due at one second, while the view is closed. The player is still at x 0 at 0.98
    // s and has arrived at 1.02 s.
    Seconds(0.98);
    EXPECT_NEAR(Position().x, 0, 1e-3f);
    Seconds(0.04);
    EXPECT_NEAR(Position().x, 3, 1e-3f);
    EXPECT_NEAR(Position().z, -4, 1e-3f);
    EXPECT_NEAR(Position().y, height, 1e-3f);  // its former height
    EXPECT_FALSE(ThePlayer()->_IsStanding);
    EXPECT_FLOAT_EQ(Capsule()->height, 0.4f);
    EXPECT_FLOAT_EQ(ThePlayer()->_HeadTransform->transform.LocalPosition().y, 0.4f);
    EXPECT_TRUE(PlayerObject()->GetComponentInChildren<ScreenFade>(true)->IsOpen());
    // The view opens with the move but the controls return a second later: still off at 1.97 s, on
    // at 2.02 s.
    Seconds(0.95);
    EXPECT_FALSE(Mover()->active);
    Seconds(0.05);
    EXPECT_TRUE(Mover()->active);
    // The second one stands the player up at the stand point, height included.
    ThePlayer()->CrouchTeleport({5, 3, 5}, {3, 0.2f, -4}, true, false);
    Seconds(1.02);
    EXPECT_TRUE(ThePlayer()->_IsStanding);
    EXPECT_NEAR(Position().y, 3, 1e-3f);
    EXPECT_FLOAT_EQ(Capsule()->height, 1.8f);
    EXPECT_FLOAT_EQ(ThePlayer()->_HeadTransform->transform.LocalPosition().y, headHeight);
}

// Both targets have a height of 7, so the flag alone decides whether it is used. With false, x and
// z change and y keeps its earlier value.
TEST_F(PlayerTest, SetNewPositionKeepsTheHeightUnlessToldToChangeIt) {
    LoadRoom();
    Frames(1);
    const float y = Position().y;
    ThePlayer()->SetNewPosition({2, 7, -3}, false);
    EXPECT_EQ(Position(), Vec3(2, y, -3));
    ThePlayer()->SetNewPosition({1, 7, 1}, true);
    EXPECT_EQ(Position(), Vec3(1, 7, 1));
}

TEST_F(PlayerTest, ControlsOffAndOnAgain) {
    LoadRoom();
    Frames(1);
    // Set by hand so that there is a movement to interrupt. Switching the controls off must clear
    // the flag and switching them on must bring it back.
    ThePlayer()->isMoving = true;
    ThePlayer()->DisableControls(true);
    EXPECT_FALSE(Interface("")->ActiveSelf());
    EXPECT_FALSE(Mover()->active);
    EXPECT_FALSE(ThePlayer()->isMoving);
    ThePlayer()->EnableControls();
    EXPECT_TRUE(Interface("")->ActiveSelf());
    EXPECT_TRUE(Mover()->active);
    EXPECT_TRUE(ThePlayer()->isMoving);
    // The argument decides whether the interface is hidden along with the controls; with false it
    // stays visible.
    ThePlayer()->DisableControls(false);
    EXPECT_TRUE(Interface("")->ActiveSelf());
}

TEST_F(PlayerTest, WakeEndShowsTheTouchControlsOnlyInPhonePlay) {
    LoadRoom();
    Frames(1);
    ThePlayer()->WakeEnd();
    EXPECT_FALSE(Interface("TouchControls")->ActiveSelf());
    // The same call is repeated in a room with a settings object, whose defaults count as phone
    // play.
    LoadRoom(SettingsObject());
    Frames(1);
    ThePlayer()->WakeEnd();
    EXPECT_TRUE(Interface("TouchControls")->ActiveSelf());
}

// One row per control set-up.
TEST_F(PlayerTest, EachControlSetUpAppliesItsRow) {
    struct Row {
        const char* name;
        // A pointer to a member function, so that one loop can call whichever set-up the row
        // names.
        void (Player::*setUp)();
        bool removesPostProcessing;
        ControlScheme inputMode;
        const char* movement;  // enabled on the player
        const char* shown;     // interface child shown; null: none
        bool damped;
    };
    const Row rows[] = {
        {"Developer", &Player::InitControlsDeveloper, true, ControlScheme::Developer, "ControllerMovement", nullptr, false},
        {"Touchscreen", &Player::InitControlsTouchscreen, false, ControlScheme::Touchscreen, "TouchMovement", "TouchControls",
         false},
        {"VR", &Player::InitControlsVR, true, ControlScheme::VR, "VRMovement", "VRMenu", false},
        {"VRTouch", &Player::InitControlsVRTouch, true, ControlScheme::VRTouch, "VRMovement", "VRMenu", false},
        {"VRGamepad", &Player::InitControlsVRGamepad, true, ControlScheme::VRGamepad, "ControllerMovement", "VRMenu", true},
        {"OculusVR", &Player::InitControlsOculusVR, true, ControlScheme::OculusVR, "OculusMovement", "VRMenu", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a new room because the set-ups alter the player for good. Otherwise the
        // touchscreen row would find the post-processing already removed by the developer row.
        LoadRoom(SettingsObject());
        Frames(1);
        // Switched on beforehand so that the VR and VRTouch rows can show that their set-up
        // switches it off.
        PlayerObject()->GetComponent<VRMovement>()->UseTouchButton = true;
        (ThePlayer()->*row.setUp)();
        // Gives removals and newly shown objects a frame to take effect before they are looked up.
        Frames(1);
        EXPECT_EQ(PlayerObject()->GetComponentInChildren<PostEffectSettings>(true) == nullptr, row.removesPostProcessing);
        EXPECT_EQ(PlayerObject()->GetComponentInChildren<Interactions>(true)->InputMode, row.inputMode);
        // All four kinds of movement are checked, so a set-up that enables its own but leaves
        // another running fails too.
        for (const char* type : {"ControllerMovement", "TouchMovement", "VRMovement", "OculusMovement"}) {
            const bool on = row.movement && std::string(type) == row.movement;
            EXPECT_EQ(PlayerObject()->GetComponent(type)->Enabled(), on) << type;
        }
        for (const char* child : {"TouchControls", "VRMenu"}) {
            const bool on = row.shown && std::string(child) == row.shown;
            // The VR pause menu leaves the interface once it starts, to follow the player on its own.
            SceneObject* shown = Interface(child) ? Interface(child) : world.Find(child);
            ASSERT_NE(shown, nullptr) << child;
            EXPECT_EQ(shown->ActiveSelf(), on) << child;
        }
        EXPECT_EQ(Mover()->_dampXMovement, row.damped);
        const bool developer = row.inputMode == ControlScheme::Developer;
        EXPECT_EQ(ThePlayer()->_HeadTransform->GetComponent<EditorMouseLook>() != nullptr, developer);
        if (row.inputMode == ControlScheme::VR || row.inputMode == ControlScheme::VRTouch) {
            EXPECT_FALSE(PlayerObject()->GetComponent<VRMovement>()->UseTouchButton);
        }
        const float reticleSpeed = PlayerObject()->GetComponentInChildren<ReticleSprite>(true)->speed;
        // The reticle runs slower in plain VR, 8 / 3.5 or about 2.29, and at 8 in the other rows.
        EXPECT_FLOAT_EQ(reticleSpeed, row.inputMode == ControlScheme::VR ? 8.0f / 3.5f : 8.0f);
    }
}

// Axes and direction keys exclude each other: while the settings name both axes, the pad takes the
// axes and its direction keys are left alone. The fire buttons are copied either way.
TEST_F(PlayerTest, TheGamepadSetUpCopiesAxesOrKeysFromTheSettings) {
    LoadRoom(SettingsObject(R"("xAxis": "Horizontal", "yAxis": "Vertical", "yAxisInv": true,
                               "btnUp": "UpArrow", "btnFire1": "JoystickButton0", "btnFire2": "JoystickButton1")"));
    Frames(1);
    ThePlayer()->InitControlsVRGamepad();
    auto* pad = PlayerObject()->GetComponent<ControllerMovement>();
    EXPECT_TRUE(pad->useAxis);
    EXPECT_EQ(pad->xAxis, "Horizontal");
    EXPECT_EQ(pad->yAxis, "Vertical");
    EXPECT_TRUE(pad->yAxisInv);
    EXPECT_EQ(pad->btnUp, KeyCode::W);  // keys stay as the scene had them
    EXPECT_EQ(pad->btnFire1, KeyCode::JoystickButton0);
    EXPECT_EQ(pad->btnFire2, KeyCode::JoystickButton1);

    // Changing one axis is enough to move the pad from axes to keys, although the other is still
    // "Horizontal".
    Settings::Instance()->yAxis = "";
    Settings::Instance()->btnFire2 = KeyCode::JoystickButton5;
    ThePlayer()->InitControlsVRGamepad();
    EXPECT_FALSE(pad->useAxis);
    EXPECT_EQ(pad->btnUp, KeyCode::UpArrow);
    // The settings gave no key for left, and that absence is copied too, replacing whatever the
    // pad had.
    EXPECT_EQ(pad->btnLeft, KeyCode::None);
    EXPECT_EQ(pad->btnFire2, KeyCode::JoystickButton5);
}

TEST_F(PlayerTest, WalkingCrossFadesTheBodyAndTheCameraSway) {
    LoadRoom(SettingsObject());  // phone play: the body's controller is used only with VR off
    Frames(1);
    Animator* body = PlayerObject()->Find("Body")->GetComponent<Animator>();
    Animator* sway = PlayerObject()->Find("Body/UpperBody")->GetComponent<Animator>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(sway, nullptr);
    // The state an animator is in, or fading into (its playback speed follows the walking speed).
    auto heading = [](Animator* a) { return a->IsInTransition() ? a->Player().NextStateName() : a->CurrentStateName(); };
    ThePlayer()->StartMoving();
    // No frame has run since StartMoving, so the animator may still be in its old state with the
    // cross-fade just begun. That is why the target of the fade is compared.
    EXPECT_EQ(heading(body), "Motion");
    EXPECT_EQ(heading(sway), "Motion");
    ThePlayer()->StopMoving();
    EXPECT_EQ(heading(body), "Idle");
}

}  // namespace
}  // namespace nw::test
