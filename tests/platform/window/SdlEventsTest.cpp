/*
 * Checks how SDL input and window events become the platform's own WindowEvent records. The first
 * tests look up key and gamepad button names and make sure that the input side can turn each one
 * back into a key code. The rest build raw SDL events by hand, pass them through TranslateEvent
 * with a fixed window context and inspect the list that comes out. That list grows during a test,
 * so dropped events show up as a smaller count, and the order of the records matters. Points
 * become pixels and y is flipped to grow upwards on the way.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/core/KeyCode.h"
#include "platform/window/SdlEvents.h"

namespace nw {
namespace {

// Scancodes stand for a key's place on the keyboard, not the letter printed on it, so "W" is the
// same spot on every layout. Two codes may share a name, as Return and the keypad's Enter do, and
// a key without a name gives an empty string.
TEST(SdlEventsTest, KeyNamesByPosition) {
    const struct {
        SDL_Scancode code;
        const char* name;
    } cases[] = {
        {SDL_SCANCODE_A, "A"},           {SDL_SCANCODE_W, "W"},          {SDL_SCANCODE_Z, "Z"},
        {SDL_SCANCODE_0, "Alpha0"},      {SDL_SCANCODE_1, "Alpha1"},     {SDL_SCANCODE_9, "Alpha9"},
        {SDL_SCANCODE_F1, "F1"},         {SDL_SCANCODE_F12, "F12"},      {SDL_SCANCODE_SPACE, "Space"},
        {SDL_SCANCODE_RETURN, "Return"}, {SDL_SCANCODE_KP_ENTER, "Return"}, {SDL_SCANCODE_ESCAPE, "Escape"},
        {SDL_SCANCODE_AC_BACK, "Escape"}, {SDL_SCANCODE_TAB, "Tab"},     {SDL_SCANCODE_BACKSPACE, "Backspace"},
        {SDL_SCANCODE_LSHIFT, "LeftShift"}, {SDL_SCANCODE_RSHIFT, "RightShift"},
        {SDL_SCANCODE_LCTRL, "LeftControl"}, {SDL_SCANCODE_RCTRL, "RightControl"},
        {SDL_SCANCODE_LALT, "LeftAlt"},  {SDL_SCANCODE_RALT, "RightAlt"}, {SDL_SCANCODE_UP, "UpArrow"},
        {SDL_SCANCODE_DOWN, "DownArrow"}, {SDL_SCANCODE_LEFT, "LeftArrow"}, {SDL_SCANCODE_RIGHT, "RightArrow"},
        {SDL_SCANCODE_F13, ""},          {SDL_SCANCODE_CAPSLOCK, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(sdl::KeyNameForScancode(c.code), c.name) << SDL_GetScancodeName(c.code);
}

TEST(SdlEventsTest, EveryNameIsAKeyCodeTheInputFacadeKnows) {
    int named = 0;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const std::string_view name = sdl::KeyNameForScancode(code);
        if (name.empty()) continue;
        ++named;
        EXPECT_TRUE(KeyCodeFromName(name).has_value()) << name;
    }
    // The 15 named keys are Space, Return, Escape, Tab, Backspace, left and right Shift, Control
    // and Alt, and the four arrows. The sum is 65; giving another key a name means raising it
    // here.
    EXPECT_EQ(named, 26 + 10 + 12 + 15 + 2);  // letters, digits, F keys, named keys, keypad enter and back
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const std::string_view name = sdl::GamepadButtonName(b);
        if (!name.empty()) {
            EXPECT_TRUE(KeyCodeFromName(name).has_value()) << name;
        }
    }
    EXPECT_EQ(sdl::GamepadButtonName(SDL_CONTROLLER_BUTTON_A), "JoystickButton0");
    // The numbers are not simply SDL's own: Start is 6 in SDL's enum but button 7 here.
    EXPECT_EQ(sdl::GamepadButtonName(SDL_CONTROLLER_BUTTON_START), "JoystickButton7");
    EXPECT_EQ(sdl::GamepadButtonName(SDL_CONTROLLER_BUTTON_PADDLE4), "JoystickButton19");
    EXPECT_EQ(sdl::GamepadButtonName(SDL_CONTROLLER_BUTTON_TOUCHPAD), "");
}

class TranslateTest : public ::testing::Test {
protected:
    // A window of 640 × 360 points drawn at 1280 × 720 pixels (a high-density screen).
    sdl::EventContext ctx{640, 360, 1280, 720};
    // TranslateEvent appends to this list, so a test sends several events and then checks them by
    // index.
    std::vector<WindowEvent> out;

    void Translate(const SDL_Event& e) { sdl::TranslateEvent(e, ctx, out); }
    // Zeroed so that fields a test leaves alone have a known value, such as a repeat of 0.
    // SDL_Event is a union that includes the type, so the type has to be set after the memset.
    static SDL_Event Make(Uint32 type) {
        SDL_Event e;
        SDL_memset(&e, 0, sizeof e);
        e.type = type;
        return e;
    }
};

TEST_F(TranslateTest, KeysCarryNameAndRepeat) {
    SDL_Event e = Make(SDL_KEYDOWN);
    e.key.keysym.scancode = SDL_SCANCODE_E;
    e.key.repeat = 1;
    Translate(e);
    e = Make(SDL_KEYUP);
    e.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
    Translate(e);
    e = Make(SDL_KEYDOWN);
    e.key.keysym.scancode = SDL_SCANCODE_PRINTSCREEN;  // no name: dropped
    Translate(e);
    // Three events went in; the nameless key left no record at all, not one with an empty name.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, WindowEvent::Kind::KeyDown);
    EXPECT_EQ(out[0].name, "E");
    EXPECT_TRUE(out[0].repeat);
    EXPECT_EQ(out[1].kind, WindowEvent::Kind::KeyUp);
    EXPECT_EQ(out[1].name, "LeftShift");
}

TEST_F(TranslateTest, MouseIsInPixelsFromTheBottomLeft) {
    SDL_Event e = Make(SDL_MOUSEMOTION);
    e.motion.x = 10;
    e.motion.y = 20;
    e.motion.xrel = 3;
    e.motion.yrel = 4;  // SDL: down the screen
    Translate(e);
    e = Make(SDL_MOUSEBUTTONDOWN);
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 0;
    // 360 is the window's full height in points, so this is the bottom edge and comes out as y =
    // 0.
    e.button.y = 360;
    Translate(e);
    e = Make(SDL_MOUSEBUTTONUP);
    e.button.button = SDL_BUTTON_MIDDLE;
    Translate(e);
    e = Make(SDL_MOUSEBUTTONDOWN);
    e.button.button = SDL_BUTTON_X1;  // no index: dropped
    Translate(e);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, WindowEvent::Kind::MouseMove);
    // Points are doubled to pixels, (10, 20) to (20, 40), and y is then measured from the bottom:
    // 720 - 40 = 680. A delta has no origin, so its y just changes sign: (3, 4) becomes (6, -8).
    EXPECT_EQ(out[0].position, Vec2(20, 680));
    EXPECT_EQ(out[0].delta, Vec2(6, -8));
    EXPECT_EQ(out[1].kind, WindowEvent::Kind::MouseButtonDown);
    // Right is 1 and middle is 2 here, whereas SDL numbers the middle button 2 and the right one
    // 3.
    EXPECT_EQ(out[1].button, 1);
    EXPECT_EQ(out[1].position, Vec2(0, 0));
    EXPECT_EQ(out[2].kind, WindowEvent::Kind::MouseButtonUp);
    EXPECT_EQ(out[2].button, 2);
}

TEST_F(TranslateTest, FingersAreNormalisedAndNotDoubledAsMouse) {
    SDL_Event e = Make(SDL_FINGERDOWN);
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.75f;
    e.tfinger.pressure = 0.5f;
    Translate(e);
    // Only the type changes, so the finger's id and place carry over from the event above.
    e.type = SDL_FINGERMOTION;
    e.tfinger.dx = 0.1f;
    e.tfinger.dy = 0.2f;
    Translate(e);
    e.type = SDL_FINGERUP;
    Translate(e);
    SDL_Event fake = Make(SDL_MOUSEBUTTONDOWN);
    // SDL can add a mouse event for a touch and marks it with this id. It is dropped, or one tap
    // would arrive both as a finger and as a click.
    fake.button.which = SDL_TOUCH_MOUSEID;
    fake.button.button = SDL_BUTTON_LEFT;
    Translate(fake);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, WindowEvent::Kind::FingerDown);
    EXPECT_EQ(out[0].id, 7);
    // Finger positions stay between 0 and 1 and are not scaled to pixels; y is flipped as 1 - 0.75
    // = 0.25.
    EXPECT_EQ(out[0].position, Vec2(0.25f, 0.25f));
    EXPECT_FLOAT_EQ(out[0].value, 0.5f);
    EXPECT_EQ(out[1].kind, WindowEvent::Kind::FingerMove);
    EXPECT_EQ(out[1].delta, Vec2(0.1f, -0.2f));
    EXPECT_EQ(out[2].kind, WindowEvent::Kind::FingerUp);
}

TEST_F(TranslateTest, LeftStickGivesRawAndGameAxes) {
    // Empties the list before each move, so the indexes below refer to the latest one.
    const auto axis = [&](SDL_GameControllerAxis a, Sint16 v) {
        SDL_Event e = Make(SDL_CONTROLLERAXISMOTION);
        e.caxis.which = 3;
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = v;
        out.clear();
        Translate(e);
    };
    axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed fully up
    // A left stick move gives two records, the raw axis first and the game axis second. The raw
    // value keeps SDL's sign, where up is negative; "Vertical" turns it round. Both ends of the
    // range reach 1 in size, though -32768 is one step longer than 32767.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, "lefty");
    EXPECT_FLOAT_EQ(out[0].value, -1.0f);
    EXPECT_EQ(out[1].name, "Vertical");
    EXPECT_FLOAT_EQ(out[1].value, 1.0f);
    EXPECT_EQ(out[1].id, 3);

    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].name, "Horizontal");
    EXPECT_FLOAT_EQ(out[1].value, 1.0f);

    // Just inside and just outside the dead zone.
    axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(32767 * (sdl::kStickDeadZone - 0.01f)));
    EXPECT_FLOAT_EQ(out[1].value, 0.0f);
    axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(-32768 * (sdl::kStickDeadZone + 0.05f)));
    EXPECT_LT(out[1].value, 0.0f);
    // Just past the dead zone the game axis must still be small, so the stick eases in from the
    // edge of the zone with no large jump.
    EXPECT_GT(out[1].value, -0.1f);

    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // A trigger has no game axis, so the raw record is alone.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "righttrigger");
    EXPECT_FLOAT_EQ(out[0].value, 1.0f);
}

TEST_F(TranslateTest, PadButtonsAndWindowStates) {
    SDL_Event e = Make(SDL_CONTROLLERBUTTONDOWN);
    e.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
    e.cbutton.which = 2;
    Translate(e);
    e = Make(SDL_WINDOWEVENT);
    for (Uint8 w : {static_cast<Uint8>(SDL_WINDOWEVENT_FOCUS_LOST), static_cast<Uint8>(SDL_WINDOWEVENT_FOCUS_GAINED),
                    static_cast<Uint8>(SDL_WINDOWEVENT_MINIMIZED), static_cast<Uint8>(SDL_WINDOWEVENT_SIZE_CHANGED),
                    static_cast<Uint8>(SDL_WINDOWEVENT_MOVED)}) {
        // The same event is sent with five subtypes. A move gives no record, so the total is one
        // button, four window states and one quit.
        e.window.event = w;
        Translate(e);
    }
    Translate(Make(SDL_QUIT));
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0].kind, WindowEvent::Kind::GamepadButtonDown);
    EXPECT_EQ(out[0].name, "JoystickButton3");
    EXPECT_EQ(out[0].id, 2);
    EXPECT_EQ(out[1].kind, WindowEvent::Kind::FocusLost);
    EXPECT_EQ(out[2].kind, WindowEvent::Kind::FocusGained);
    EXPECT_EQ(out[3].kind, WindowEvent::Kind::Minimized);
    EXPECT_EQ(out[4].kind, WindowEvent::Kind::Resized);
    // The event's own size fields are still zero; the new size comes from the context, in pixels
    // and not in points.
    EXPECT_EQ(out[4].width, 1280);
    EXPECT_EQ(out[4].height, 720);
    EXPECT_EQ(out[5].kind, WindowEvent::Kind::Quit);
}

}  // namespace
}  // namespace nw
