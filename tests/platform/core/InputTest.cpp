/*
 * Checks the path of input from a script's text to what a frame of the game sees. A script is
 * parsed into events sorted by time, Feed hands those that are due to Input, and NewFrame turns
 * the queued events into the state for one frame. Most of the tests concern that last step, where
 * presses and releases that arrive together must be spread over several frames so that none is
 * lost. The remaining tests cover the refusal of bad scripts and files, the bounds and
 * repeatability of random ranges, and the names of key codes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/core/InputScript.h"
#include "platform/core/Random.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

TEST(InputScript, ParsesTheDocumentedEvents) {
    InputScript script;
    ASSERT_EQ(script.Parse(R"(# comment
0.0 key W down
2.0 key W up
0.5 look 30 -10        # turn the view
1.0 axis Horizontal 1
1.5 mouse 0 down
1.6 mouse 0 up
3.0 touch 0 0.2 0.7 down
3.1 touch 0 0.3 0.7 move
3.2 touch 0 0.3 0.7 up
4.0 gamepad connect
4.5 gamepad disconnect
)", "s.txt"), "");
    // Eleven events from twelve lines: the first line is only a comment, and the one after the
    // look event is cut off. The gamepad events have the latest times and so come last, with down
    // standing for connected.
    ASSERT_EQ(script.Events().size(), 11u);
    EXPECT_EQ(script.Events()[9].event.kind, InputEvent::Kind::Gamepad);
    EXPECT_TRUE(script.Events()[9].event.down);
    EXPECT_FALSE(script.Events()[10].event.down);
    EXPECT_EQ(script.Events()[1].time, 0.5);  // sorted by time
    EXPECT_EQ(script.Events()[1].event.kind, InputEvent::Kind::Look);
}

TEST(InputScript, MalformedLinesNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"0 key W sideways", "s.txt:1: expected down or up, got 'sideways'"},
        {"\n\nabc key W down", "s.txt:3: expected a time in seconds, got 'abc'"},
        {"1 jump", "s.txt:1: unknown event 'jump'"},
        {"1 key Shift down", "s.txt:1: unknown key 'Shift'"},
        {"1 axis Horizontal 3", "s.txt:1: axis values run from -1 to 1"},
        {"1 mouse 5 down", "s.txt:1: expected: TIME mouse 0|1|2 down|up"},
        {"1 look 30", "s.txt:1: expected: TIME look YAW PITCH (degrees)"},
        {"1 touch 0 0.5 down", "s.txt:1: expected: TIME touch FINGER X Y down|move|up"},
        {"1 gamepad gone", "s.txt:1: expected: TIME gamepad connect|disconnect"},
        // Not finite, or past what any event means: refused, not silently dropped.
        {"nan key W down", "s.txt:1: expected a time in seconds, got 'nan'"},
        {"inf key W down", "s.txt:1: expected a time in seconds, got 'inf'"},
        {"1e300 key W down", "s.txt:1: times run up to 10000000 seconds"},
        {"0 look inf 0", "s.txt:1: expected: TIME look YAW PITCH (degrees)"},
        {"0 look 0 nan", "s.txt:1: expected: TIME look YAW PITCH (degrees)"},
        {"0 look 1e9 0", "s.txt:1: a look turns at most 3600 degrees each way"},
        {"0 axis Horizontal nan", "s.txt:1: axis values run from -1 to 1"},
        {"0 mousemove 0.5 inf", "s.txt:1: expected: TIME mousemove X Y (0..1 of the screen)"},
        {"0 touch 2147483647 0.5 0.5 down", "s.txt:1: fingers run from 0 to 31"},
        {"0 touch 99999999999 0.5 0.5 down", "s.txt:1: expected: TIME touch FINGER X Y down|move|up"},
        {"0 touch 0 nan 0.5 down", "s.txt:1: expected: TIME touch FINGER X Y down|move|up"},
        {"0 touch 0 1.5 0.5 down", "s.txt:1: touch x and y run from 0 to 1"},
        {"0 gamepad plug", "s.txt:1: expected: TIME gamepad connect|disconnect"},
        {"0 axis Horizonta 1", "s.txt:1: unknown axis 'Horizonta' (Horizontal, Vertical, leftx, lefty, rightx, righty, lefttrigger, righttrigger)"},
        {"0 axis LeftX 1", "s.txt:1: unknown axis 'LeftX' (Horizontal, Vertical, leftx, lefty, rightx, righty, lefttrigger, righttrigger)"},
    };
    for (const auto& [text, message] : cases) {
        // A new script for each text, so nothing parsed earlier can affect the message.
        InputScript script;
        EXPECT_EQ(script.Parse(text, "s.txt"), message) << text;
    }
}

TEST(InputScript, FilesThatAreNotBoundedRegularFilesAreRefusedUnread) {
    const std::string big = ::testing::TempDir() + "/big_script.txt";
    std::filesystem::remove(big);
    std::filesystem::create_directories(::testing::TempDir());
    { std::ofstream(big) << "0 key W down\n"; }
    // Grows the file to one byte past the limit without writing out the content. Its first line is
    // a valid event, so only the size can be the reason for refusal.
    std::filesystem::resize_file(big, InputScript::kMaxBytes + 1);
    const std::string fifo = ::testing::TempDir() + "/fifo_script.txt";
    // mkfifo fails if the path exists, so a pipe left by a stopped run has to go first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "/dev/zero: the input script is not a regular file"},
        {fifo, fifo + ": the input script is not a regular file"},  // would block a plain open for ever
        {::testing::TempDir(), ::testing::TempDir() + ": the input script is not a regular file"},
        {big, big + ": the input script is larger than 16777216 bytes"},
    };
    for (const auto& [path, message] : cases) {
        InputScript script;
        EXPECT_EQ(script.LoadFile(path), message);
    }
    std::filesystem::remove(big);
    std::filesystem::remove(fifo);
}

// The first frame shows only the mouse press. Its release has to wait for the second frame, and
// everything queued behind it waits too, so the key and the tap arrive there together. Letting
// later events overtake the release would change the order in which the player acted.
TEST(InputLatch, APressAndItsReleaseInOneFrameAreSeenOverTwoFrames) {
    Input input;
    auto push = [&](InputEvent::Kind kind, KeyCode key, bool down) {
        InputEvent e;
        e.kind = kind;
        e.key = key;
        e.down = down;
        input.Push(e);
    };
    // A slow frame: a quick click, then a key press and a finger's tap, all arrive at once.
    push(InputEvent::Kind::MouseButton, KeyCode::Mouse0, true);
    push(InputEvent::Kind::MouseButton, KeyCode::Mouse0, false);
    push(InputEvent::Kind::Key, KeyCode::Space, true);
    InputEvent finger;
    finger.kind = InputEvent::Kind::Touch;
    finger.vec = {0.5f, 0.5f};
    finger.phase = TouchPhase::Began;
    input.Push(finger);
    finger.phase = TouchPhase::Ended;
    input.Push(finger);
    input.NewFrame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    input.NewFrame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space)) << "events after the release follow it";
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended) << "a finger's tap within a frame stays within it";
    input.NewFrame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    // A key already held that is let go and pressed again: the release, then the press.
    push(InputEvent::Kind::Key, KeyCode::Space, false);
    push(InputEvent::Kind::Key, KeyCode::Space, true);
    // Here the first edge is the release, so it is shown at once and the press that followed it
    // waits for the next frame.
    input.NewFrame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    input.NewFrame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
}

// Every order of presses and releases that can arrive within one frame, for
// each kind of button and for fingers: what each following frame shows.
TEST(InputLatch, EveryEdgeOfAFrameIsSeenInOrder) {
    enum Edge { Down, Up };
    // The length of seen also sets how many frames are run. Most rows end with a "held" or "free"
    // frame, which shows that no edge is left over.
    struct Case {
        const char* name;
        bool heldBefore;
        std::vector<Edge> events;       // all within one frame
        std::vector<std::string> seen;  // per frame: "down", "up", "held", "free"
    };
    const std::vector<Case> cases = {
        {"press", false, {Down}, {"down", "held"}},
        {"release", true, {Up}, {"up", "free"}},
        {"press, release", false, {Down, Up}, {"down", "up", "free"}},
        {"release, press", true, {Up, Down}, {"up", "down", "held"}},
        {"press, release, press", false, {Down, Up, Down}, {"down", "up", "down", "held"}},
        {"release, press, release", true, {Up, Down, Up}, {"up", "down", "up", "free"}},
        {"press twice", false, {Down, Down}, {"down", "held"}},
    };
    // On the frame of a press the key is also held, so the edges are tested before the held state.
    auto describe = [](bool down, bool up, bool held) {
        return down ? "down" : up ? "up" : held ? "held" : "free";
    };
    // A keyboard key, a mouse button and a gamepad button go through the same table, as the rules
    // must not differ between them.
    const std::vector<std::pair<InputEvent::Kind, KeyCode>> buttons = {
        {InputEvent::Kind::Key, KeyCode::Space},
        {InputEvent::Kind::MouseButton, KeyCode::Mouse0},
        {InputEvent::Kind::Key, KeyCode::JoystickButton0},
    };
    for (const auto& [kind, key] : buttons) {
        for (const Case& c : cases) {
            Input input;
            auto push = [&](bool down) {
                InputEvent e;
                e.kind = kind;
                e.key = key;
                e.down = down;
                input.Push(e);
            };
            // The first frame shows the press and the second leaves the key merely held, so the
            // edges under test start from a settled state.
            if (c.heldBefore) {
                push(true);
                input.NewFrame();
                input.NewFrame();
            }
            for (Edge edge : c.events) push(edge == Down);
            InputEvent other;  // another key after them keeps its place behind them
            other.kind = InputEvent::Kind::Key;
            other.key = KeyCode::Q;
            other.down = true;
            input.Push(other);
            std::vector<std::string> seen;
            for (std::size_t frame = 0; frame < c.seen.size(); ++frame) {
                input.NewFrame();
                seen.push_back(describe(input.GetKeyDown(key), input.GetKeyUp(key), input.GetKey(key)));
            }
            EXPECT_EQ(seen, c.seen) << KeyCodeName(key) << ": " << c.name;
            // Q was pushed last, so it must be down by the final frame: waiting behind other edges
            // may delay an event but not drop it.
            EXPECT_TRUE(input.GetKey(KeyCode::Q)) << KeyCodeName(key) << ": " << c.name;
        }
    }
    // Fingers: phases per frame of finger 0, and of the look-pad finger that follows a lifted stick finger.
    struct TouchCase {
        const char* name;
        std::vector<TouchPhase> events;
        std::vector<std::string> seen;  // per frame: the phases of finger 0's touches, "-" for none
    };
    auto phaseName = [](TouchPhase p) {
        switch (p) {
            case TouchPhase::Began: return "began";
            case TouchPhase::Moved: return "moved";
            case TouchPhase::Stationary: return "still";
            case TouchPhase::Ended: return "ended";
        }
        // Reached only by a value that is none of the enumerators.
        return "?";
    };
    // Fingers differ from buttons: a tap within one frame shows just "ended", where a button would
    // show "down" and then "up". A new touch after a lift does get a frame of its own, or the lift
    // would be hidden.
    const std::vector<TouchCase> touchCases = {
        {"tap", {TouchPhase::Began, TouchPhase::Ended}, {"ended", "-"}},
        {"lift, touch again", {TouchPhase::Ended, TouchPhase::Began}, {"ended", "began", "still"}},
        {"tap, touch again", {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began}, {"ended", "began", "still"}},
    };
    for (const TouchCase& c : touchCases) {
        Input input;
        InputEvent finger;
        finger.kind = InputEvent::Kind::Touch;
        finger.phase = TouchPhase::Began;
        finger.vec = {0.1f, 0.1f};  // the stick
        // A case that begins with a lift needs the finger to be down already, so it is put down
        // and given its frame first.
        if (c.events.front() == TouchPhase::Ended) {
            input.Push(finger);
            input.NewFrame();
        }
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            finger.phase = c.events[i];
            if (i > 0 && c.events[i] == TouchPhase::Began) finger.vec = {0.9f, 0.5f};  // the look pad
            input.Push(finger);
        }
        std::vector<std::string> seen;
        for (std::size_t frame = 0; frame < c.seen.size(); ++frame) {
            input.NewFrame();
            // The count is checked first, because on a frame without touches there is no touch 0
            // to ask for.
            seen.push_back(input.TouchCount() == 0 ? "-" : phaseName(input.GetTouch(0).phase));
        }
        EXPECT_EQ(seen, c.seen) << c.name;
    }
}

class ScriptedInputTest : public WorldFixture {};

// Feeds a script by the world's own clock, as a running game would: Feed queues what is due, and
// the next frame shows it. W has to read as pressed for one frame only, while the Vertical axis
// follows it to 1.
TEST_F(ScriptedInputTest, KeysLatchOncePerFrameAndAxesFallBackToKeys) {
    InputScript script;
    ASSERT_EQ(script.Parse("0 key W down\n0.5 key W up\n0.5 touch 1 0.5 0.25 down\n", "s"), "");
    Input& input = world.GetInput();
    script.Feed(world.GetTime().time, input);
    Frames(1);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::W));
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
    Frames(1);
    EXPECT_TRUE(input.GetKey(KeyCode::W));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::W));
    while (world.GetTime().time < 0.5) {
        script.Feed(world.GetTime().time, input);
        Frames(1);
    }
    // The loop stops as soon as the time reaches 0.5, before the events of that moment are fed, so
    // this call is the one that delivers them.
    script.Feed(world.GetTime().time, input);
    Frames(1);
    EXPECT_TRUE(input.GetKeyUp(KeyCode::W));
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // Script positions are fractions of the screen: 0.5 becomes 640 and 0.25 becomes 180, which
    // fits a screen of 1280 by 720.
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 640.0f);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 180.0f);
    Frames(1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST(RandomRanges, IntegerRangeExcludesItsUpperBoundAndFloatRangeIncludesBoth) {
    Random::Seed(7);
    // Without these flags, a generator stuck on one value would pass the bounds check.
    bool sawZero = false, sawOne = false;
    for (int i = 0; i < 2000; ++i) {
        const int n = Random::Range(0, 2);
        ASSERT_TRUE(n == 0 || n == 1);
        sawZero |= n == 0;
        sawOne |= n == 1;
    }
    EXPECT_TRUE(sawZero && sawOne);
    // An empty integer range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 2000; ++i) {
        // Floats just above 1 are about 1.2e-7 apart, so this range has only some eight steps.
        // Rounding can easily land on the upper bound here, which is allowed, but must not go past
        // it.
        const float f = Random::Range(1.0f, 1.0f + 1e-6f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 1.0f + 1e-6f);
    }
    // Seeding again with the same number must restart the sequence, whatever was drawn in between.
    Random::Seed(7);
    const int first = Random::Range(0, 1000);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000), first);
}

}  // namespace
}  // namespace nw::test

namespace nw::test {
namespace {

// Walks every code from 0 up to Count. Two codes sharing one name would fail, since the name could
// lead back to only one of them.
TEST(KeyCodes, EveryNameRoundTrips) {
    for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_EQ(KeyCodeFromName("X"), KeyCode::X);
    EXPECT_EQ(KeyCodeFromName("x"), std::nullopt);  // names are exact
}

}  // namespace
}  // namespace nw::test
