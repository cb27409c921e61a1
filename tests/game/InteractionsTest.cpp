// The interaction engine and the reticle: reach, enemies, the action input of
// each scheme, gaze dwell, the reticle's placement, looks, label and hints.
#include <gtest/gtest.h>

#include "InteractionFixture.h"
#include "equipment/Gun.h"
#include "story/CamRaycastEvent.h"
#include "platform/render/SpriteRenderer.h"

namespace nw::test {
namespace {

// Places boxes, enemies and walls at measured distances before the camera, steps frames and
// compares what the engine recognised with what the reticle, the label and the hints show. The
// boxes' action events raise a counter, which tells a target that was merely recognised from one
// that acted. LoadGallery builds the room anew, so component pointers taken before it must be
// fetched again. Where a test arms the player by hand, Deselect follows, so that the target is
// recognised afresh with the gun in hand. GazeTest uses the same rooms with the VR setting, where
// a steady aim acts in place of a key.
class InteractionsTest : public InteractionFixture {};

TEST_F(InteractionsTest, ReachIsInclusiveAndAFarInteractableIsNotAnEnemy) {
    struct Case {
        float distance;
        bool recognised;
    };
    // The distances bracket the reach: 1.84 is still recognised and 1.9 no longer is. Box adds 0.2
    // to the centre, half the box's depth, so these numbers are those of the near face.
    for (const Case c : {Case{1.0f, true}, Case{1.84f, true}, Case{1.9f, false}, Case{3.0f, false}}) {
        LoadGallery(Box("Chest", c.distance));
        EXPECT_EQ(Engine()->target, c.recognised ? "Chest" : "") << c.distance;
        // The distance is measured even for a box out of reach; at 3.0 the target is empty, yet
        // hitDistance is still 3.0.
        EXPECT_NEAR(Engine()->hitDistance, c.distance, 1e-3f);
        Press();
        EXPECT_EQ(Count(), c.recognised ? 1 : 0) << c.distance;
    }
}

TEST_F(InteractionsTest, AnEnemyIsRecognisedWithinRangeAndUnarmedGetsThePositiveLook) {
    const std::string enemy = R"(, {"name": "Zombie", "tag": "Enemy", "position": [0, 1.6, %Z%],
        "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]})";
    // Converts the wanted near face to the centre that the scene needs: a face at 14.9 gives a
    // centre at 15.1, since the collider is 0.4 deep.
    auto at = [&](float face) {
        std::string s = enemy;
        s.replace(s.find("%Z%"), 3, std::to_string(face + 0.2f));
        return s;
    };
    LoadGallery(at(14.9f));
    EXPECT_EQ(Engine()->target, "Zombie");
    EXPECT_EQ(Mark()->look, "positive") << "the gun is not in hand";
    LoadGallery(at(15.2f));
    EXPECT_EQ(Engine()->target, "");
    EXPECT_EQ(Mark()->look, "idle");
}

TEST_F(InteractionsTest, AnArmedPlayerAimsAtAnEnemyWithTheNegativeLookAndShoots) {
    LoadGallery(R"(, {"name": "Zombie", "tag": "Enemy", "position": [0, 1.6, 5],
        "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]})");
    RightHand* hand = PlayerObject()->GetComponentInChildren<RightHand>(true);
    hand->armed = true;
    // The zombie was recognised while the player was unarmed. Dropping the target makes the next
    // frame choose the look again, now with the gun armed.
    Engine()->Deselect();
    Frames(1);
    EXPECT_EQ(Mark()->look, "negative");
    EXPECT_TRUE(hand->_TargetPosition == hand->_OriginalPosition) << "the gun hand rises";
    // The count is read just before the press, so the check holds for whatever ammunition the gun
    // starts with.
    const int before = hand->_Gun->GetAmmo();
    Press();
    EXPECT_EQ(hand->_Gun->GetAmmo(), before - 1);
}

TEST_F(InteractionsTest, LookingAwayDeselectsHidesTheLabelAndGoesIdle) {
    LoadGallery(Box("Chest", 1.0f));
    EXPECT_TRUE(Label()->Shown());
    // Yaw 90 turns the view from +z to +x, where this room has no box.
    Face(90);
    Frames(1);
    EXPECT_EQ(Engine()->target, "");
    EXPECT_FALSE(Label()->Shown());
    EXPECT_EQ(Mark()->look, "idle");
}

// Action inputs per scheme: the table in interaction/ActionInput.h.
TEST_F(InteractionsTest, TouchUseButtonActsOncePerPress) {
    LoadGallery(Box("Chest", 1.0f), "", true);  // phone play: the touch scheme
    EXPECT_EQ(Engine()->InputMode, ControlScheme::Touchscreen);
    // The Use button sits 110 px left of the right edge and 100 px up.
    const Vec2 use{1280 - 110, 100};
    Finger(0, use, TouchPhase::Began);
    // The finger rests for three frames, so a button that acted once a frame would count 3 here.
    Frames(3);
    Finger(0, use, TouchPhase::Ended);
    Frames(2);
    EXPECT_EQ(Count(), 1);
}

TEST_F(InteractionsTest, ScreenTapInAViewerRepeatsWhileHeld) {
    LoadGallery(Box("Chest", 1.0f), R"("useVR": true, "useVRTouch": true)", true);
    EXPECT_EQ(Engine()->InputMode, ControlScheme::VRTouch);
    MouseButton(true);
    Frames(4);
    MouseButton(false);
    Frames(1);
    EXPECT_EQ(Count(), 4) << "once a frame while held";
}

TEST_F(InteractionsTest, GamepadSchemeActsOnTheSettingsKey) {
    LoadGallery(Box("Chest", 1.0f), R"("useVR": true, "useController": true, "btnFire1": "JoystickButton0")", true);
    EXPECT_EQ(Engine()->InputMode, ControlScheme::VRGamepad);
    Press();  // E is not the gamepad's key
    EXPECT_EQ(Count(), 0);
    Key(KeyCode::JoystickButton0, true);
    Frames(1);
    Key(KeyCode::JoystickButton0, false);
    Frames(1);
    EXPECT_EQ(Count(), 1);
}

// Head gaze ----------------------------------------------------------------

class GazeTest : public InteractionFixture {
protected:
    // VR without a controller or the screen tap is the scheme in which the aim alone acts.
    void LoadGaze(const std::string& objects) { LoadGallery(objects, R"("useVR": true)", true); }
};

TEST_F(GazeTest, ATargetActsOnceAfterItsDwellAndTheRingFills) {
    LoadGaze(Box("Chest", 1.0f));
    ASSERT_EQ(Engine()->InputMode, ControlScheme::VR);
    EXPECT_TRUE(Engine()->VRAutoClick);
    // Half of the 1.3 s dwell: 0.65 / 1.3 = 0.5. The ring has then lit about 6 of its marks.
    Seconds(0.65);
    EXPECT_NEAR(Engine()->autoClickProgress, 0.5f, 0.05f);
    EXPECT_NEAR(Mark()->_DwellLit, 6, 1);
    // The two checks stand on either side of the dwell's end at 1.3 s: nothing at 1.2 s, one
    // action at 1.35 s.
    Seconds(0.55);  // 1.2 s
    EXPECT_EQ(Count(), 0);
    Seconds(0.15);  // 1.35 s
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(log.Contains("AutoClick!"));
    EXPECT_EQ(Mark()->_DwellLit, 0);
    Seconds(3.0);
    EXPECT_EQ(Count(), 1) << "still aimed at: no second action";
}

TEST_F(GazeTest, LookingAwayCancelsTheDwellAndComingBackStartsItAfresh) {
    LoadGaze(Box("Chest", 1.0f));
    Seconds(1.0);
    Face(90);
    EXPECT_EQ(Engine()->autoClickProgress, 0.0f);
    Seconds(1.0);
    Face(0);
    // The aim has now rested on the chest for about 2 s in two parts, well over one dwell. A count
    // of 0 shows that the first second was dropped and not added.
    Seconds(1.0);
    EXPECT_EQ(Count(), 0) << "1 s after coming back";
    Seconds(0.4);
    EXPECT_EQ(Count(), 1);
}

TEST_F(GazeTest, ALockedTargetNeverActs) {
    // The chest keeps its action event, so an action let through by the lock would show in the
    // counter. Four seconds is about three dwells.
    LoadGaze(Box("Chest", 1.0f, R"("locked": true)"));
    Seconds(4.0);
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(log.Contains("AutoClick!"));
}

TEST_F(GazeTest, AnEnemyIsFiredAtAboutEveryThirdOfASecond) {
    LoadGaze(R"(, {"name": "Zombie", "tag": "Enemy", "position": [0, 1.6, 5],
        "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]})");
    RightHand* hand = PlayerObject()->GetComponentInChildren<RightHand>(true);
    hand->armed = true;
    // Enough rounds for the whole run, so an empty gun cannot cut the series short.
    hand->_Gun->_Ammo = 8;
    Engine()->Deselect();
    // Shots fall near 0.37, 0.73 and 1.10 s; the fourth would come near 1.46 s, after the check.
    Seconds(1.2);  // 1.3 / 3.55 = 0.366 s a shot, and one frame to recognise afresh
    EXPECT_EQ(log.Count("AutoClick!"), 3);
}

TEST_F(GazeTest, TheBlendsRunAtAThirdAndAHalfOfTheirRate) {
    // At 3.0 the chest is out of reach, so the mark is not held on a target while its blend speed
    // is read.
    LoadGaze(Box("Chest", 3.0f));
    EXPECT_NEAR(Mark()->speed, 8.0f / 3.5f, 1e-4f);
}

// The reticle -------------------------------------------------------------

TEST_F(InteractionsTest, TheMarkSitsOnTheSurfaceScaledByDistanceAndHidesNearAWall) {
    const std::string wall = R"(, {"name": "Wall", "position": [0, 1.6, %Z%],
        "components": [{"type": "BoxCollider", "size": [4, 4, 0.2]}]})";
    // The wall is 0.2 thick, so its centre lies 0.1 behind the wanted face.
    auto at = [&](float face) {
        std::string s = wall;
        s.replace(s.find("%Z%"), 3, std::to_string(face + 0.1f));
        return s;
    };
    LoadGallery("");
    Reticle* reticle = Placement();
    // Copied by value, because the object it comes from goes with the first room while the number
    // is still needed for the second.
    const Vec3 idle = reticle->_IdleScale;
    EXPECT_NEAR(reticle->GetTransform().LocalPosition().z, reticle->_MaxRayDistance, 1e-4f) << "open space";
    EXPECT_NEAR(reticle->GetTransform().LocalScale().x, idle.x * reticle->_MaxRayDistance, 1e-4f);

    LoadGallery(at(0.6f));
    // The earlier pointer belongs to the room that was just replaced.
    reticle = Placement();
    EXPECT_TRUE(Mark()->Shown());
    EXPECT_NEAR(reticle->GetTransform().LocalPosition().z, 0.6f, 1e-3f);
    // The scale grows in step with the distance, which keeps the mark the same size on the screen:
    // 0.6 away means 0.6 times the idle scale.
    EXPECT_NEAR(reticle->GetTransform().LocalScale().x, idle.x * 0.6f, 1e-3f);

    LoadGallery(at(0.4f));
    EXPECT_FALSE(Mark()->Shown());
    EXPECT_EQ(Mark()->look, "hidden");
}

TEST_F(InteractionsTest, LooksBlendWithEaseOutAndTheIdleSpriteWaitsForTheShrink) {
    LoadGallery(Box("Chest", 1.0f) + R"(, {"name": "Far", "position": [0, 1.6, -30]})");
    ReticleSprite* mark = Mark();
    const Vec3 idle = mark->_IdleScale;
    EXPECT_EQ(mark->look, "positive");
    // Long enough for the blend, which closes a share of the remaining gap each frame, to come
    // within the tolerance of its end.
    Seconds(1.0);
    EXPECT_NEAR(mark->GetTransform().LocalScale().x, mark->_ActiveReticleScale.x, 1e-4f);
    const SpriteRenderer* r = mark->_Renderer.Get();
    EXPECT_EQ(r->texture, mark->_ActiveSprite);

    // Face runs one frame itself, so the scale below is that of the first shrinking frame.
    Face(180);
    EXPECT_EQ(mark->look, "idle");
    // One frame closes frame-time x 8 of the gap: about 13 %.
    const float gap = mark->_ActiveReticleScale.x - idle.x;
    // After one frame at 60 a second, 1 - 8/60 = 0.867 of the gap is left. The sprite must not
    // change yet, or the idle picture would appear at the large size.
    EXPECT_NEAR(mark->GetTransform().LocalScale().x - idle.x, gap * (1 - 8.0f / 60.0f), gap * 0.03f);
    EXPECT_EQ(r->texture, mark->_ActiveSprite) << "still shrinking";
    Seconds(1.0);
    EXPECT_EQ(r->texture, mark->_IdleSprite);
}

TEST_F(InteractionsTest, TheLabelStaysReadableOnSmallAndLargeScreens) {
    LoadGallery(Box("Chest", 1.0f));
    struct Case {
        int w, h;
        float pixels;
    };
    // The size follows the screen height, 26 pixels at 720. A height of 360 would give 13 and is
    // held at 18; a height of 1600 gives about 57.8.
    for (const Case c : {Case{1280, 720, 26}, Case{640, 360, 18}, Case{1440, 1600, 26 * 1600 / 720.0f}}) {
        world.GetInput().SetScreenSize(c.w, c.h);
        Frames(1);
        EXPECT_NEAR(Label()->_PixelSize, c.pixels, 0.01f) << c.w << "x" << c.h;
    }
}

TEST_F(InteractionsTest, AHintShowsNearbyAndStepsAsideWhileAimedAt) {
    const std::string hint = R"(, {"name": "Hint", "tag": "InteractionHint", "components": [
          {"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true}, {"type": "InteractionHint"}],
        "children": [{"name": "Icon", "position": [0, 0.4, 0],
          "components": [{"type": "SpriteRenderer", "size": [0.3, 0.3], "color": [1, 1, 1, 0.5]}]}]})";
    // The hint text begins with a comma and a space for use in a list of objects. Dropping these
    // two characters makes it the first entry of the children array.
    LoadGallery(R"(, {"name": "Far", "position": [0, 1.6, 9],
        "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "Interactable"}],
        "children": [)" + hint.substr(2) + "]}");
    SceneObject* icon = Obj("Far/Hint")->FindChild("Icon");
    Frames(2);
    EXPECT_FALSE(icon->ActiveSelf()) << "the player is far away";
    // The hint's trigger reaches from z 7 to z 11, so 7.5 is inside it. The near face of Far, at
    // 8.8, is then 1.3 ahead and within reach.
    ThePlayer()->SetNewPosition({0, 0.9f, 7.5f}, false);
    Seconds(0.3);
    EXPECT_EQ(Engine()->target, "Far");
    EXPECT_FALSE(icon->ActiveSelf()) << "aimed at: the reticle's ring and the label speak for it, no second ring";
    Face(60);  // the aim moves on
    Seconds(0.3);
    EXPECT_NE(Engine()->target, "Far");
    EXPECT_TRUE(icon->ActiveSelf()) << "still near: the hint is back";
}

TEST_F(InteractionsTest, AHintHidesWhileTheAimRestsOnAnEnemy) {
    // The red reticle on a zombie: a nearby object's ring beside it would read as a second mark.
    LoadGallery(R"(, {"name": "Zombie", "tag": "Enemy", "position": [0, 1.6, 5],
        "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]},
      {"name": "Chest", "position": [3, 1.6, 0],
        "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "Interactable"}],
        "children": [{"name": "Hint", "tag": "InteractionHint", "components": [
          {"type": "BoxCollider", "size": [8, 8, 8], "isTrigger": true}, {"type": "InteractionHint"}],
          "children": [{"name": "Icon", "components": [{"type": "SpriteRenderer", "size": [0.3, 0.3]}]}]}]})");
    PlayerObject()->GetComponentInChildren<RightHand>(true)->armed = true;
    Engine()->Deselect();
    Frames(1);
    SceneObject* icon = Obj("Chest/Hint")->FindChild("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(Mark()->look, "negative");
    EXPECT_FALSE(icon->ActiveSelf()) << "aimed at the zombie";
    // The chest's trigger spans x from -1 to 7, so the player stands in it the whole time; what
    // changes here is just the aim.
    Face(180);
    Seconds(0.2);
    EXPECT_TRUE(icon->ActiveSelf()) << "the aim moved off the zombie";
}

TEST_F(InteractionsTest, AHintWithoutIconSwitchesItselfOff) {
    LoadGallery(R"(, {"name": "Chest", "components": [{"type": "BoxCollider"}, {"type": "Interactable"}],
        "children": [{"name": "Hint", "components": [{"type": "InteractionHint"}]}]})");
    // The message names the full path, which lets a scene's author find the hint that has no Icon
    // child.
    EXPECT_TRUE(log.Contains("Icon & Text missing on: Chest/Hint"));
    EXPECT_FALSE(Obj("Chest")->FindChild("Hint")->ActiveSelf());
}

TEST_F(InteractionsTest, TheCameraGazeTriggerSwitchesOnAndOff) {
    LoadGallery(R"(, {"name": "Sign", "tag": "EventRaycast", "position": [0, 1.6, 6],
        "components": [{"type": "BoxCollider", "size": [1, 1, 0.2]}]})");
    auto* gaze = world.FindWithTag("MainCamera")->GetComponent<CamRaycastEvent>();
    ASSERT_NE(gaze, nullptr);
    EXPECT_TRUE(gaze->_Activated);
    // The sign is one unit wide and straight ahead, so a quarter turn takes the ray well off it.
    Face(90);
    EXPECT_FALSE(gaze->_Activated);
}

}  // namespace
}  // namespace nw::test
