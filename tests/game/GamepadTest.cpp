/*
 * Leads the gamepad panel through its prompts with simulated input and checks what ends up in
 * Settings. The prompt text shows the progress: each accepted answer moves it on, and an empty
 * prompt means the set-up is complete. A stick needs only up and left, while keys must answer all
 * four directions; action and run follow in both cases. Direction answers count on release or on
 * return to the centre, so the helpers always apply an input, run frames, take it back and run
 * frames again. The last test sends the same kind of answers through SDL and the window layer.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "input/Gamepad.h"
#include "platform/ui/UiText.h"
#include "platform/window/SdlEvents.h"
#include "platform/window/WindowInput.h"
#include "settings/Settings.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

// The gamepad panel as the menu scene has it, with a settings object beside it.
class GamepadTest : public WorldFixture {
protected:
    // The panel stands at the root with no MainMenu above it, which is why the stick test expects
    // a message about that in the log. The frame after loading lets the panel show its first
    // prompt before a test reads it.
    void SetUp() override {
        Load(R"({"objects": [
          {"name": "Settings", "tag": "Settings", "components": [{"type": "Settings"}]},
          {"name": "VRGamepad", "components": [{"type": "Gamepad"}], "children": [
            {"name": "Description", "components": [{"type": "UiText"}]},
            {"name": "GamepadImage", "components": [{"type": "UiImage"}]}]}
        ]})");
        Frames(1);
        pad = Obj("VRGamepad")->GetComponent<Gamepad>();
        settings = Obj("Settings")->GetComponent<Settings>();
    }
    std::string Prompt() { return Obj("VRGamepad/Description")->GetComponent<UiText>()->text; }
    void Tap(KeyCode key) {
        Key(key, true);
        Frames(2);
        Key(key, false);
        Frames(2);
    }
    // The answer is taken once the axis is back at 0, so the second pair of frames is as necessary
    // as the first.
    void Push(const char* axis, float value) {
        SetAxis(axis, value);
        Frames(2);
        SetAxis(axis, 0);
        Frames(2);
    }

    Gamepad* pad = nullptr;
    Settings* settings = nullptr;
};

TEST_F(GamepadTest, AStickLearnsItsAxesAndSkipsTheOtherDirections) {
    // An axis is inverted when it reads against the usual signs, up positive and left negative. Up
    // at -1 therefore sets yInverted, left at 1 sets xInverted, and the swapped pad with up at 1
    // and left at -1 sets neither.
    const struct {
        const char* upAxis;
        float upValue;
        const char* leftAxis;
        float leftValue;
        bool yInverted, xInverted;
    } cases[] = {
        {"Vertical", -1, "Horizontal", -1, true, false},   // a stick that reads up as -1
        {"Vertical", 1, "Horizontal", 1, false, true},
        {"Horizontal", 1, "Vertical", -1, false, false},  // a pad whose axes are swapped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.upAxis) + " " + std::to_string(c.upValue));
        // Loads the scene again, so each case starts at the first prompt with fresh settings and
        // with pad and settings pointing at the new objects.
        SetUp();
        EXPECT_EQ(Prompt(), "press up");
        Push(c.upAxis, c.upValue);
        EXPECT_EQ(Prompt(), "press left");
        Push(c.leftAxis, c.leftValue);
        // Down and right are skipped, since the two learned axes cover them.
        EXPECT_EQ(Prompt(), "press action button");
        Tap(KeyCode::JoystickButton2);
        EXPECT_EQ(Prompt(), "press run button");
        Tap(KeyCode::JoystickButton5);
        EXPECT_EQ(Prompt(), "");
        EXPECT_EQ(settings->yAxis, c.upAxis);
        EXPECT_EQ(settings->xAxis, c.leftAxis);
        EXPECT_EQ(settings->yAxisInv, c.yInverted);
        EXPECT_EQ(settings->xAxisInv, c.xInverted);
        EXPECT_EQ(settings->btnFire1, KeyCode::JoystickButton2);
        EXPECT_EQ(settings->btnFire2, KeyCode::JoystickButton5);
        EXPECT_TRUE(pad->useAxis);
    }
    EXPECT_TRUE(log.Contains("Gamepad: no MainMenu above VRGamepad"));
}

TEST_F(GamepadTest, DirectionKeysAnswerOnReleaseAndOneKeyCannotAnswerTwoPromptsInARow) {
    Key(KeyCode::JoystickButton11, true);
    Frames(5);
    EXPECT_EQ(Prompt(), "press up");  // held: not yet an answer
    Key(KeyCode::JoystickButton11, false);
    Frames(1);
    EXPECT_EQ(Prompt(), "press left");
    // Only the key of the previous answer is blocked, so every later prompt here is answered with
    // a different key.
    Tap(KeyCode::JoystickButton11);  // the same key again is ignored
    EXPECT_EQ(Prompt(), "press left");
    Tap(KeyCode::JoystickButton13);
    EXPECT_EQ(Prompt(), "press down");
    Tap(KeyCode::JoystickButton12);
    EXPECT_EQ(Prompt(), "press right");
    Tap(KeyCode::JoystickButton14);
    EXPECT_EQ(Prompt(), "press action button");
    Tap(KeyCode::JoystickButton0);
    Tap(KeyCode::JoystickButton1);
    EXPECT_EQ(Prompt(), "");
    // An empty axis name tells the two ways of control apart, together with useAxis being false.
    EXPECT_EQ(settings->yAxis, "");  // keys, not axes, drive the gamepad movement
    EXPECT_EQ(settings->btnUp, KeyCode::JoystickButton11);
    EXPECT_EQ(settings->btnLeft, KeyCode::JoystickButton13);
    EXPECT_EQ(settings->btnDown, KeyCode::JoystickButton12);
    EXPECT_EQ(settings->btnRight, KeyCode::JoystickButton14);
    EXPECT_EQ(settings->btnFire1, KeyCode::JoystickButton0);
    EXPECT_EQ(settings->btnFire2, KeyCode::JoystickButton1);
    EXPECT_FALSE(pad->useAxis);
}

TEST_F(GamepadTest, AStickHeldOffCentreOrADiagonalThatCancelsOut) {
    SetAxis("Vertical", 1);
    Frames(3);
    EXPECT_EQ(Prompt(), "press up");  // not back at the centre yet
    // The centre test works on the sum of both axes: 1 + -1 = 0, although neither stick axis is at
    // rest.
    SetAxis("Horizontal", -1);        // the two cancel: counts as centred
    Frames(1);
    EXPECT_EQ(Prompt(), "press left");
    // Both axes are off centre in this frame, and Horizontal replaces Vertical as the up axis. Its
    // value of -1 then sets the inversion.
    EXPECT_EQ(pad->yAxis, "Horizontal");  // the later test of the frame wins
    EXPECT_TRUE(pad->invertYAxis);
}

TEST_F(GamepadTest, AMouseClickOnThePanelIsNoAnswer) {
    MouseButton(true);
    Frames(1);
    MouseButton(false);
    Frames(2);
    EXPECT_EQ(Prompt(), "press up");
}

TEST_F(GamepadTest, ShownAgainItStartsFromTheFirstPrompt) {
    Tap(KeyCode::JoystickButton11);
    EXPECT_EQ(Prompt(), "press left");
    SceneObject* panel = Obj("VRGamepad");
    // A frame runs after each switch, so that the panel is really hidden and shown again between
    // the two prompts.
    panel->SetActive(false);
    Frames(1);
    panel->SetActive(true);
    Frames(1);
    EXPECT_EQ(Prompt(), "press up");
    // This key gave the last answer before the panel was hidden, so it would be ignored if that
    // memory survived.
    Tap(KeyCode::JoystickButton11);  // the old answer does not block it
    EXPECT_EQ(Prompt(), "press left");
}

// A real SDL game controller (SDL's virtual joystick) through the window layer's
// translation into the input facade, as a plugged-in pad reaches the game.
TEST_F(GamepadTest, AVirtualGameControllerAnswersThePrompts) {
    // A machine on which SDL can't start its controller support skips the test instead of failing
    // it.
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "no SDL game controllers: " << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_GameController* controller = SDL_GameControllerOpen(index);
    ASSERT_NE(controller, nullptr) << SDL_GetError();
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    WindowInput feed;
    // One step of the whole input path: SDL collects its events, they are translated and fed to
    // the world's input, and one frame lets the panel react. A value set on the virtual joystick
    // takes effect only when SDL is pumped.
    auto pump = [&] {
        SDL_PumpEvents();
        std::vector<WindowEvent> events;
        SDL_Event e;
        while (SDL_PollEvent(&e)) sdl::TranslateEvent(e, {}, events);
        for (const WindowEvent& ev : events) feed.Feed(ev, world.GetInput());
        Frames(1);
    };
    // Two pumps out and two back match the two frames on each side in Push.
    auto stick = [&](SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, axis, value);
        pump();
        pump();
        SDL_JoystickSetVirtualAxis(joystick, axis, 0);
        pump();
        pump();
    };
    auto button = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(joystick, b, SDL_PRESSED);
        pump();
        pump();
        SDL_JoystickSetVirtualButton(joystick, b, SDL_RELEASED);
        pump();
        pump();
    };
    // Works off the events of attaching and opening the controller, and gives the panel a frame
    // with everything at rest.
    pump();
    stick(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // the stick pushed up (SDL's y grows downwards)
    EXPECT_EQ(Prompt(), "press left");
    // -32768 is the lowest Sint16, a full push to the left; it stays negative on the way, so
    // xAxisInv is false below.
    stick(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_EQ(Prompt(), "press action button");
    button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Prompt(), "press run button");
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(Prompt(), "");
    EXPECT_EQ(settings->yAxis, "Vertical");
    EXPECT_FALSE(settings->yAxisInv);  // the window layer already reads up as positive
    EXPECT_EQ(settings->xAxis, "Horizontal");
    EXPECT_FALSE(settings->xAxisInv);
    EXPECT_EQ(settings->btnFire1, KeyCode::JoystickButton0);
    // The window layer renumbers the buttons: SDL counts the right shoulder as 10, the game sees
    // JoystickButton5.
    EXPECT_EQ(settings->btnFire2, KeyCode::JoystickButton5);
    // Taken down in reverse order: the controller is closed before its device is detached, and the
    // subsystem ends last.
    SDL_GameControllerClose(controller);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace nw::test
