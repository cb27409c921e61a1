// The touch-controls kit: joystick values, look-pad turns, button events.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchCollect.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchLookPad.h"
#include "support/WorldFixture.h"

namespace nw {

// Stands in for the movement component that reads the stick.
class StickProbe : public Component {
public:
    // Lies far outside the unit circle, so a value check can't pass before the stick has reported.
    Vec2 last{99, 99};
    // Counts calls to Grab, which tells a silent stick from one that keeps repeating the same
    // value.
    int reports = 0;
    int presses = 0, releases = 0;
    void Grab(Vec2 v) {
        last = v;
        ++reports;
    }
    void Pressed() { ++presses; }
    void Released() { ++releases; }
};
// Scene bindings find these operations by name; an op that isn't registered here, such as 'Jump'
// below, makes the load fail.
NW_COMPONENT(StickProbe) {
    NW_OPS(type, Pressed);
    NW_OPS(type, Released);
    NW_OPS(type, Grab);
}

namespace {

// On a 1280 x 720 screen (one reference pixel per pixel): the stick's base is
// centred at (200, 200) with a 100 px travel radius; the run button sits at
// (1100, 200); the look pad covers the right half of the screen above y 360.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "Player", "components": [ { "type": "StickProbe" } ],
      "children": [ { "name": "Head" } ] },
    { "name": "TouchControls", "children": [
      { "name": "Stick", "components": [ { "type": "TouchJoystick", "position": [200, 200], "size": [200, 200],
          "horizontalAxis": "TouchX", "verticalAxis": "TouchY",
          "onMove": [ { "target": "Player", "component": "StickProbe", "op": "Grab" } ] } ] },
      { "name": "Look", "components": [ { "type": "TouchLookPad", "anchor": [0.75, 0.75], "size": [640, 360],
          "yawTarget": "Player", "pitchTarget": "Player/Head" } ] },
      { "name": "Run", "components": [ { "type": "TouchButton", "position": [1100, 200], "size": [120, 120],
          "key": "LeftShift", "label": "RUN",
          "onPress": [ { "target": "Player", "component": "StickProbe", "op": "Pressed" } ],
          "onRelease": [ { "target": "Player", "component": "StickProbe", "op": "Released" } ] } ] }
    ] }
  ]
})";

class TouchControlsTest : public test::WorldFixture {
protected:
    void SetUp() override {
        Load(kScene);
        Frames(1);
        probe = Obj("Player")->GetComponent<StickProbe>();
        stick = Obj("TouchControls/Stick")->GetComponent<TouchJoystick>();
    }
    // Without a button argument the pointer just moves and the button keeps its state, which is
    // how a drag is written.
    void Mouse(Vec2 p, std::optional<bool> button = std::nullopt) {
        MouseTo(p);
        if (button) MouseButton(*button);
    }
    StickProbe* probe = nullptr;
    TouchJoystick* stick = nullptr;
};

TEST_F(TouchControlsTest, StickValueIsTheKnobOffsetClampedToTheUnitCircle) {
    // The finger has to land on the base first; the Moved events below reuse its id and so keep
    // hold of the stick.
    Finger(1, {200, 200}, TouchPhase::Began);
    Frames(1);
    EXPECT_NEAR(probe->last.Magnitude(), 0, 1e-5f) << "touching the centre";
    const float d = 0.70710678f;
    struct Case {
        Vec2 finger, value;
    };
    // The value is the offset from (200, 200) divided by 100, shortened to length 1 if longer.
    // (250, 200) gives 0.5. (300, 300) gives (1, 1), length 1.414, so both parts become 0.7071.
    // (1200, 700) gives (10, 5), length 11.18, so (0.8944, 0.4472).
    const Case cases[] = {
        {{250, 200}, {0.5f, 0}}, {{200, 300}, {0, 1}},  {{100, 200}, {-1, 0}},     {{400, 200}, {1, 0}},
        {{200, 0}, {0, -1}},     {{300, 300}, {d, d}},  {{1200, 700}, {0.8944f, 0.4472f}},
    };
    for (const Case& c : cases) {
        Finger(1, c.finger, TouchPhase::Moved);
        Frames(1);
        // The tolerance is wider than elsewhere because the expected values are rounded to four
        // digits.
        EXPECT_NEAR(probe->last.x, c.value.x, 1e-3f) << c.finger.x << ", " << c.finger.y;
        EXPECT_NEAR(probe->last.y, c.value.y, 1e-3f) << c.finger.x << ", " << c.finger.y;
        EXPECT_LE(probe->last.Magnitude(), 1.0f + 1e-5f);
        EXPECT_EQ(stick->Value(), probe->last);
    }
}

TEST_F(TouchControlsTest, StickReportsEveryFrameWhileHeldAndZeroOnRelease) {
    Finger(1, {150, 200}, TouchPhase::Began);
    Frames(1);
    const int first = probe->reports;
    EXPECT_EQ(first, 1);
    Frames(5);  // held still, off centre
    EXPECT_EQ(probe->reports, first + 5);
    EXPECT_NEAR(probe->last.x, -0.5f, 1e-5f);

    // The release frame still has to deliver a zero. Without it a listener that stores the last
    // value would keep moving.
    Finger(1, {150, 200}, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(probe->last, (Vec2{0, 0}));
    EXPECT_EQ(stick->Value(), (Vec2{0, 0}));
    const int afterRelease = probe->reports;
    Frames(5);
    EXPECT_EQ(probe->reports, afterRelease) << "silent while untouched";
}

TEST_F(TouchControlsTest, StickWritesItsNamedAxesFromTheNextFrame) {
    // The offset (50, -50) gives (0.5, -0.5), whose length of 0.707 is inside the circle, so
    // nothing is clamped.
    Finger(1, {250, 150}, TouchPhase::Began);
    Frames(1);
    // The first frame handles the touch; the axes can be read after the second.
    Frames(1);
    EXPECT_NEAR(world.GetInput().GetAxis("TouchX"), 0.5f, 1e-5f);
    EXPECT_NEAR(world.GetInput().GetAxis("TouchY"), -0.5f, 1e-5f);
    Finger(1, {250, 150}, TouchPhase::Ended);
    // Again two frames: one to handle the release, one for the axis to fall back to zero.
    Frames(2);
    EXPECT_EQ(world.GetInput().GetAxis("TouchX"), 0.0f);
}

TEST_F(TouchControlsTest, AFingerThatStartsOutsideTheBaseDoesNotMoveTheStick) {
    // The base spans x 100 to 300, so this touch begins well outside it. A stick is claimed by
    // where a finger starts, not by what it later crosses; otherwise the move below would report
    // 0.2.
    Finger(1, {600, 200}, TouchPhase::Began);
    Frames(1);
    Finger(1, {220, 200}, TouchPhase::Moved);  // slides over the base
    Frames(2);
    EXPECT_EQ(probe->reports, 0);
}

TEST_F(TouchControlsTest, TheMouseStandsInForAFinger) {
    Mouse({300, 200}, true);
    Frames(1);
    EXPECT_NEAR(probe->last.x, 1.0f, 1e-5f);
    // The button is still down, so this drags the knob: 50 px above the centre is 0.5.
    Mouse({200, 250});
    Frames(1);
    EXPECT_NEAR(probe->last.y, 0.5f, 1e-5f);
    Mouse({200, 250}, false);
    Frames(1);
    EXPECT_EQ(probe->last, (Vec2{0, 0}));
}

TEST_F(TouchControlsTest, StickAndButtonWorkWithTwoFingersAtOnce) {
    // Both fingers go down before the same frame, and neither may take the other's control. The
    // first is exactly 100 px above the stick's centre, so the value is (0, 1) without clamping.
    Finger(1, {200, 300}, TouchPhase::Began);
    Finger(2, {1100, 200}, TouchPhase::Began);
    Frames(1);
    EXPECT_EQ(probe->last, (Vec2{0, 1}));
    EXPECT_EQ(probe->presses, 1);
    EXPECT_TRUE(Obj("TouchControls/Run")->GetComponent<TouchButton>()->Held());
}

TEST_F(TouchControlsTest, ButtonPressAndReleaseEvents) {
    auto* run = Obj("TouchControls/Run")->GetComponent<TouchButton>();
    Finger(7, {1100, 200}, TouchPhase::Began);
    Frames(1);
    EXPECT_EQ(probe->presses, 1);
    EXPECT_TRUE(run->Held());
    Frames(1);
    EXPECT_TRUE(world.GetInput().GetKey(KeyCode::LeftShift)) << "the bound key is held from the next frame";
    // The point is outside the button's x range of 1040 to 1160 and over the look pad, yet the
    // finger stays with the button it started on.
    Finger(7, {700, 500}, TouchPhase::Moved);  // wandering off does not release it
    Frames(3);
    EXPECT_EQ(probe->releases, 0);
    Finger(7, {700, 500}, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(probe->presses, 1);
    EXPECT_EQ(probe->releases, 1);
    EXPECT_FALSE(run->Held());
    Frames(1);
    EXPECT_FALSE(world.GetInput().GetKey(KeyCode::LeftShift));

    // A tap within one frame presses and releases.
    Finger(8, {1100, 200}, TouchPhase::Began);
    // Both events are queued before a frame runs, so the button must handle them in order rather
    // than look at the finger's final state. The counts of 2 include the earlier press.
    Finger(8, {1100, 200}, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(probe->presses, 2);
    EXPECT_EQ(probe->releases, 2);
}

TEST_F(TouchControlsTest, HidingAHeldButtonReleasesIt) {
    Finger(7, {1100, 200}, TouchPhase::Began);
    Frames(1);
    SceneObject* runObject = Obj("TouchControls/Run");
    runObject->SetActive(false);
    // No frame has run since SetActive, so the release comes from the deactivation itself. Waiting
    // for the finger would leave the listener held while the button is hidden.
    EXPECT_EQ(probe->releases, 1);
    // The finger lifts while the button is hidden; showing it again must not produce a second
    // release.
    Finger(7, {1100, 200}, TouchPhase::Ended);
    Frames(1);
    runObject->SetActive(true);
    Frames(1);
    EXPECT_EQ(probe->releases, 1) << "released once only";
}

TEST_F(TouchControlsTest, LookPadTurnsByDegreesPerReferencePixel) {
    Transform& body = Obj("Player")->transform;
    Transform& head = Obj("Player/Head")->transform;
    Finger(2, {900, 500}, TouchPhase::Began);
    Frames(1);
    EXPECT_NEAR(body.EulerAngles().y, 0, 1e-3f) << "touching down turns nothing";
    Finger(2, {950, 500}, TouchPhase::Moved);
    Frames(1);
    EXPECT_NEAR(body.EulerAngles().y, 10, 1e-3f) << "50 px at 0.2 degrees per pixel";
    // Screen y grows upwards, so this moves -50 px, and at 0.2 degrees per pixel the pitch becomes
    // +10, which looks down.
    Finger(2, {950, 450}, TouchPhase::Moved);  // dragged down: look down
    Frames(1);
    EXPECT_NEAR(head.LocalEulerAngles().x, 10, 1e-3f);
    // Unlimited, the 1550 px would turn the pitch by -310 degrees, from 10 to -300.
    Finger(2, {950, 2000}, TouchPhase::Moved);  // far up: pitch stops at the limit
    Frames(1);
    // DeltaAngle makes the angle signed, so a pitch reported as 280 also counts as -80.
    EXPECT_NEAR(mathf::DeltaAngle(0, head.LocalEulerAngles().x), -80, 1e-3f);
}

TEST_F(TouchControlsTest, LookPadScalesWithTheScreen) {
    // The start point (1800, 1000) corresponds to (900, 500) at reference size. The 100 px drag is
    // 50 reference pixels, hence 10 degrees as in the unscaled test.
    world.GetInput().SetScreenSize(2560, 1440);  // two screen pixels per reference pixel
    Transform& body = Obj("Player")->transform;
    Finger(2, {1800, 1000}, TouchPhase::Began);
    Frames(1);
    Finger(2, {1900, 1000}, TouchPhase::Moved);
    Frames(1);
    EXPECT_NEAR(body.EulerAngles().y, 10, 1e-3f);
}

TEST_F(TouchControlsTest, LookPadWithoutTargetsPushesAViewTurn) {
    auto* pad = Obj("TouchControls/Look")->GetComponent<TouchLookPad>();
    // With neither target set the pad has no transform to turn, so the turn goes to the input's
    // look delta instead.
    pad->yawTarget.Reset();
    pad->pitchTarget.Reset();
    Finger(2, {900, 500}, TouchPhase::Began);
    Frames(1);
    Finger(2, {880, 530}, TouchPhase::Moved);
    Frames(1);
    // The drag of (-20, 30) at 0.2 degrees per pixel gives -4 and -6; the y sign flips because
    // dragging up lowers the pitch.
    EXPECT_NEAR(pad->LookDelta().x, -4, 1e-4f);
    EXPECT_NEAR(pad->LookDelta().y, -6, 1e-4f);
    // The input shows the turn one frame after the pad computed it, by which time the pad's own
    // delta is back to zero.
    Frames(1);
    EXPECT_NEAR(world.GetInput().LookDelta().x, -4, 1e-4f);
    EXPECT_NEAR(world.GetInput().LookDelta().y, -6, 1e-4f);
    EXPECT_EQ(pad->LookDelta(), (Vec2{0, 0})) << "a finger held still turns nothing";
}

TEST_F(TouchControlsTest, ControlsDrawThemselvesAndTheKnobFollowsTheValue) {
    Finger(1, {300, 200}, TouchPhase::Began);
    Frames(1);
    std::vector<UiElement> out;
    CollectTouchControls(world, out, {1280, 720});
    // Stick base and knob, then the invisible look pad (nothing), then the run button and its label.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].rect, (UiRect{100, 100, 200, 200}));
    // Compares the knob's centre, so its size doesn't matter: value 1 times the 100 px radius puts
    // it at x 300.
    EXPECT_NEAR(out[1].rect.x + out[1].rect.width * 0.5f, 300, 1e-3f);
    EXPECT_EQ(out[3].text, "RUN");

    // Hiding the parent must hide the controls below it too, though none of them was deactivated
    // directly.
    Obj("TouchControls")->SetActive(false);
    out.clear();
    CollectTouchControls(world, out, {1280, 720});
    EXPECT_TRUE(out.empty());
}

TEST_F(TouchControlsTest, SceneBindingsAreCheckedAtLoad) {
    struct Case {
        const char* binding;
        const char* message;
    };
    // One bad binding for each check: an operation the component lacks, a component type that
    // isn't registered, and a plain number where Grab takes a vector.
    const Case cases[] = {
        {R"({ "target": "P", "component": "StickProbe", "op": "Jump" })", "StickProbe has no operation 'Jump'"},
        {R"({ "target": "P", "component": "Nope", "op": "Grab" })", "unknown component type 'Nope'"},
        {R"({ "target": "P", "component": "StickProbe", "op": "Grab", "arg": 1 })", "takes a vector2 argument"},
    };
    for (const Case& c : cases) {
        // The binding is pasted into a joystick's onMove list on object P, which also holds the
        // StickProbe, so the target exists and the binding's own mistake is what fails.
        const std::string err = LoadError(std::string(R"({"objects": [ { "name": "P", "components": [ { "type": "StickProbe" },
            { "type": "TouchJoystick", "onMove": [ )") + c.binding + "] } ] } ]}");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace nw
