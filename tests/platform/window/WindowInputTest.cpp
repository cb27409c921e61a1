// Window events as the game's input facade sees them.
#include <gtest/gtest.h>

#include "platform/window/WindowInput.h"

namespace nw {
namespace {

WindowEvent Ev(WindowEvent::Kind kind, std::string name = {}) {
    WindowEvent e;
    e.kind = kind;
    e.name = std::move(name);
    return e;
}

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override { bridge.SetViewSize(800, 400, input); }
    void Feed(const WindowEvent& e) { bridge.Feed(e, input); }
    Input input;
    WindowInput bridge;
};

TEST_F(WindowInputTest, KeysMouseButtonsAndPadButtonsBecomeKeyCodes) {
    using K = WindowEvent::Kind;
    Feed(Ev(K::KeyDown, "W"));
    Feed(Ev(K::KeyDown, "Escape"));  // the phone's back key: a key like any other
    WindowEvent repeat = Ev(K::KeyDown, "Space");
    repeat.repeat = true;
    Feed(repeat);
    Feed(Ev(K::KeyDown, "NoSuchKey"));
    WindowEvent right = Ev(K::MouseButtonDown);
    right.button = 1;
    Feed(right);
    Feed(Ev(K::GamepadButtonDown, "JoystickButton3"));
    input.NewFrame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::W));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_TRUE(input.GetKey(KeyCode::JoystickButton3));
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);

    Feed(Ev(K::KeyUp, "W"));
    input.NewFrame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::W));
    EXPECT_TRUE(input.GetKey(KeyCode::Escape));
    // Leaving the window lets go of everything held, so nothing sticks down.
    Feed(Ev(K::FocusLost));
    input.NewFrame();
    EXPECT_FALSE(input.GetKey(KeyCode::Escape));
    EXPECT_FALSE(input.GetMouseButton(1));
    EXPECT_FALSE(input.GetKey(KeyCode::JoystickButton3));
}

TEST_F(WindowInputTest, PointerTouchesAndSticks) {
    using K = WindowEvent::Kind;
    WindowEvent move = Ev(K::MouseMove);
    move.position = {200, 100};
    move.delta = {10, 4};
    Feed(move);
    WindowEvent finger = Ev(K::FingerDown);
    finger.id = 7;
    finger.position = {0.25f, 0.5f};
    Feed(finger);
    WindowEvent stick = Ev(K::GamepadAxis, "Horizontal");
    stick.value = -0.5f;
    Feed(stick);
    input.NewFrame();
    EXPECT_EQ(input.MousePosition(), Vec2(200, 100));  // pixels, as the window gave them
    EXPECT_EQ(input.LookDelta(), Vec2(0, 0));          // the pointer is free: no view turn
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(200, 200));
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.5f);

    bridge.mouseLook = true;
    bridge.lookDegreesPerPixel = 0.5f;
    Feed(move);
    finger.kind = K::FingerUp;
    Feed(finger);
    input.NewFrame();
    EXPECT_EQ(input.LookDelta(), Vec2(5, -2));  // right turns right, up looks up
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);

    WindowEvent resized = Ev(K::Resized);
    resized.width = 1600;
    resized.height = 800;
    Feed(resized);
    EXPECT_EQ(input.ScreenWidth(), 1600);
    Feed(Ev(K::GamepadAdded));
    input.NewFrame();
    EXPECT_EQ(input.GamepadCount(), 1);  // the headset's controller can be held through it
    EXPECT_FALSE(input.GamepadLost());
    Feed(Ev(K::GamepadRemoved));
    input.NewFrame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);  // a pad that went away stops steering
    EXPECT_EQ(input.GamepadCount(), 0);
    EXPECT_TRUE(input.GamepadLost());
    input.NewFrame();
    EXPECT_FALSE(input.GamepadLost());  // for one frame only
    Feed(Ev(K::GamepadRemoved));  // a removal never seen added counts no lower
    input.NewFrame();
    EXPECT_EQ(input.GamepadCount(), 0);
}

// A tracked head turns the view by its own turn whatever the player's look
// options, only while the game looks with it, and never moves the pointer.
TEST_F(WindowInputTest, HeadTurnIsExactAndLeavesThePointer) {
    using K = WindowEvent::Kind;
    WindowEvent head = Ev(K::HeadTurn);
    head.delta = {10, 4};  // right and up
    Feed(head);
    input.NewFrame();
    EXPECT_EQ(input.LookDelta(), Vec2(0, 0));  // a menu has the pointer: no view turn

    bridge.mouseLook = true;
    struct Case {
        float sensitivity;
        bool invertY;
    };
    for (const Case c : {Case{1.0f, false}, Case{2.5f, false}, Case{0.25f, true}}) {
        SCOPED_TRACE(c.sensitivity);
        input.SetLookOptions(c.sensitivity, c.invertY);
        Feed(head);
        input.NewFrame();
        EXPECT_NEAR(input.LookDelta().x, 10.0f, 1e-4f);
        EXPECT_NEAR(input.LookDelta().y, -4.0f, 1e-4f);  // up is a negative pitch
        EXPECT_EQ(input.MousePosition(), Vec2(0, 0));
    }
}

}  // namespace
}  // namespace nw
