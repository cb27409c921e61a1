// Clicking screen-space buttons with the mouse and with fingers.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiButton.h"
#include "support/WorldFixture.h"

namespace nw {

// Receives the buttons' call lists.
class ClickProbe : public Component {
public:
    int total = 0;
    void Add(int amount) { total += amount; }
};
NW_COMPONENT(ClickProbe) { NW_OPS(type, Add); }

namespace {

// 1280 x 720 canvas on a 1280 x 720 screen: canvas pixels are screen pixels.
// "Play" fills x 540..740, y 320..400; "Top" overlaps its right half (x 640..840)
// and comes later, so it is drawn over it; "Quit" sits on a second, lower canvas
// that is drawn above the first.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "Probe", "components": [ { "type": "ClickProbe" } ] },
    { "name": "Menu", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
      "children": [
        { "name": "Panel", "children": [
          { "name": "Play", "components": [
              { "type": "RectTransform", "size": [200, 80], "position": [0, 0] },
              { "type": "UiImage", "color": [0.2, 0.2, 0.2, 1] },
              { "type": "UiButton", "onClick": [ { "target": "Probe", "component": "ClickProbe", "op": "Add", "arg": 1 } ] } ] },
          { "name": "Top", "components": [
              { "type": "RectTransform", "size": [200, 80], "position": [100, 0] },
              { "type": "UiButton", "onClick": [ { "target": "Probe", "component": "ClickProbe", "op": "Add", "arg": 10 } ] } ] }
        ] }
      ] },
    { "name": "Overlay", "components": [ { "type": "Canvas", "sortingOrder": 5 } ],
      "children": [
        { "name": "Quit", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [545, 325], "size": [20, 20] },
            { "type": "UiButton", "onClick": [ { "target": "Probe", "component": "ClickProbe", "op": "Add", "arg": 100 } ] } ] }
      ] }
  ]
})";

class UiButtonTest : public test::WorldFixture {
protected:
    void SetUp() override {
        Load(kScene);
        Frames(1);
    }
    int Total() { return Obj("Probe")->GetComponent<ClickProbe>()->total; }

    // Press at one point, release at another, a frame apart.
    void Click(Vec2 press, Vec2 release) {
        MouseTo(press);
        MouseButton(true);
        Frames(1);
        MouseTo(release);
        MouseButton(false);
        Frames(1);
    }
};

TEST_F(UiButtonTest, ClickRunsTheCallListOfTheButtonReleasedOn) {
    struct Case {
        const char* what;
        Vec2 press, release;
        int expected;
    };
    const Case cases[] = {
        {"press and release inside", {560, 360}, {570, 370}, 1},
        {"release outside the pressed button", {560, 360}, {100, 100}, 0},
        {"press outside, release inside", {100, 100}, {560, 360}, 0},
        {"press on one button, release on another", {560, 360}, {800, 360}, 0},
        {"on the exact edge", {540, 320}, {540, 320}, 1},
        {"just outside the edge", {539, 360}, {539, 360}, 0},
    };
    for (const Case& c : cases) {
        const int before = Total();
        Click(c.press, c.release);
        EXPECT_EQ(Total() - before, c.expected) << c.what;
    }
}

TEST_F(UiButtonTest, ClickFiresOnReleaseNotOnPress) {
    MouseTo({560, 360});
    MouseButton(true);
    Frames(3);
    EXPECT_EQ(Total(), 0);
    EXPECT_TRUE(Obj("Menu/Panel/Play")->GetComponent<UiButton>()->Pressed());
    MouseButton(false);
    Frames(1);
    EXPECT_EQ(Total(), 1);
    EXPECT_FALSE(Obj("Menu/Panel/Play")->GetComponent<UiButton>()->Pressed());
}

TEST_F(UiButtonTest, TopmostButtonTakesTheClick) {
    Click({700, 360}, {700, 360});  // Play and Top overlap: Top is later, so on top
    EXPECT_EQ(Total(), 10);
    Click({555, 335}, {555, 335});  // over Play too, but Quit's canvas sorts above the menu
    EXPECT_EQ(Total(), 110);
}

TEST_F(UiButtonTest, HiddenOrInactiveButtonsDoNotClick) {
    auto* play = Obj("Menu/Panel/Play")->GetComponent<UiButton>();
    play->interactable = false;
    Click({560, 360}, {560, 360});
    EXPECT_EQ(Total(), 0) << "not interactable";
    play->interactable = true;

    play->SetEnabled(false);
    Click({560, 360}, {560, 360});
    EXPECT_EQ(Total(), 0) << "component disabled";
    play->SetEnabled(true);

    SceneObject* panel = Obj("Menu/Panel");  // Find sees active objects only
    panel->SetActive(false);
    Click({560, 360}, {560, 360});
    EXPECT_EQ(Total(), 0) << "panel hidden";
    panel->SetActive(true);

    Click({560, 360}, {560, 360});
    EXPECT_EQ(Total(), 1) << "shown again";
}

TEST_F(UiButtonTest, PanelHiddenBetweenPressAndReleaseCancelsTheClick) {
    MouseTo({560, 360});
    MouseButton(true);
    Frames(1);
    SceneObject* panel = Obj("Menu/Panel");
    panel->SetActive(false);
    Frames(1);
    panel->SetActive(true);
    MouseButton(false);
    Frames(1);
    EXPECT_EQ(Total(), 0);
}

TEST_F(UiButtonTest, FingersTapButtons) {
    Finger(3, {560, 360}, TouchPhase::Began);
    Frames(1);
    EXPECT_EQ(Total(), 0);
    Finger(3, {565, 362}, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Total(), 1);

    // A tap that begins and ends within one frame still clicks.
    Finger(4, {560, 360}, TouchPhase::Began);
    Finger(4, {560, 360}, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Total(), 2);

    // Two fingers on two buttons, released in turn.
    Finger(5, {560, 360}, TouchPhase::Began);
    Finger(6, {820, 360}, TouchPhase::Began);
    Frames(1);
    Finger(6, {820, 360}, TouchPhase::Ended);
    Frames(1);
    Finger(5, {560, 360}, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Total(), 13);
}

TEST_F(UiButtonTest, SlidingOffWithAFingerCancels) {
    Finger(1, {560, 360}, TouchPhase::Began);
    Frames(1);
    Finger(1, {100, 100}, TouchPhase::Moved);
    Frames(1);
    Finger(1, {100, 100}, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Total(), 0);
}

TEST_F(UiButtonTest, MouseIsIgnoredWhileAFingerIsDown) {
    // A mouse that also stands in for a finger must not click twice.
    MouseTo({560, 360});
    MouseButton(true);
    Finger(0, {560, 360}, TouchPhase::Began);
    Frames(1);
    MouseButton(false);
    Finger(0, {560, 360}, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Total(), 1);
}

TEST_F(UiButtonTest, ClickFromCodeHonoursInteractable) {
    auto* play = Obj("Menu/Panel/Play")->GetComponent<UiButton>();
    EXPECT_TRUE(play->Click());
    play->interactable = false;
    EXPECT_FALSE(play->Click());
    EXPECT_EQ(Total(), 1);
}

TEST_F(UiButtonTest, CanvasScalesHitAreasWithTheScreen) {
    world.GetInput().SetScreenSize(2560, 1440);  // twice the reference: Play is x 1080..1480
    auto press = [&](Vec2 p) {
        InputEvent m;
        m.kind = InputEvent::Kind::MouseMove;
        m.vec = {p.x / 2560.0f, p.y / 1440.0f};
        world.GetInput().Push(m);
        MouseButton(true);
        Frames(1);
        MouseButton(false);
        Frames(1);
    };
    press({1100, 720});
    EXPECT_EQ(Total(), 1);
    press({560, 360});  // where Play was at the reference size
    EXPECT_EQ(Total(), 1);
}

}  // namespace
}  // namespace nw
