/*
 * Checks the way of input from a text script to the state a frame reads, and also the bounds of
 * random ranges and the key names. Parse turns text into events sorted by time, or returns an
 * error naming the line, and LoadFile first refuses unsuitable files. Feed hands events to Input
 * according to the world's time, and a new frame then latches them into the key, button, axis and
 * touch state that the getters report. An event must therefore be pushed or fed before the frame
 * in which it is expected. The random tests share one global generator, which is why they seed it
 * themselves.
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
    // The text holds a whole comment line, a comment after an event, and a look at 0.5 written
    // after the key release at 2.0, so comments and sorting are both exercised.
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
    // The comment line and the final newline add no events.
    ASSERT_EQ(script.Events().size(), 11u);
    // Sorted by time, the connect at 4.0 is tenth and the disconnect at 4.5 is last. A gamepad
    // event uses down to tell connecting (true) from disconnecting (false).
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
    };
    for (const auto& [text, message] : cases) {
        // A fresh script for each case keeps events or errors of one text from affecting the next.
        InputScript script;
        EXPECT_EQ(script.Parse(text, "s.txt"), message) << text;
    }
}

TEST(InputScript, FilesThatAreNotBoundedRegularFilesAreRefusedUnread) {
    const std::string big = ::testing::TempDir() + "/big_script.txt";
    // Clears a leftover of an aborted run; the same is done for the pipe below, since mkfifo fails
    // when its path already exists.
    std::filesystem::remove(big);
    std::filesystem::create_directories(::testing::TempDir());
    { std::ofstream(big) << "0 key W down\n"; }
    // Grows the file to one byte past the limit without writing that much data. Its first line is
    // a valid event, so the size alone is the reason for refusal.
    std::filesystem::resize_file(big, InputScript::kMaxBytes + 1);
    const std::string fifo = ::testing::TempDir() + "/fifo_script.txt";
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

TEST(InputLatch, APressAndItsReleaseInOneFrameAreSeenOverTwoFrames) {
    Input input;
    // Fills in just the kind, key and direction; touches need a position and a phase and are built
    // by hand below.
    auto push = [&](InputEvent::Kind kind, KeyCode key, bool down) {
        InputEvent e;
        e.kind = kind;
        e.key = key;
        e.down = down;
        input.Push(e);
    };
    // A slow frame: a quick click, then a key press and a finger's tap, all arrive at once.
    push(InputEvent::Kind::MouseButton, KeyCode::Mouse0, true);
    // The button went down in this same batch, so its release is held back to the next frame;
    // otherwise the click would be down and up at once. Events queued behind it wait as well,
    // which keeps their order.
    push(InputEvent::Kind::MouseButton, KeyCode::Mouse0, false);
    push(InputEvent::Kind::Key, KeyCode::Space, true);
    InputEvent finger;
    finger.kind = InputEvent::Kind::Touch;
    finger.vec = {0.5f, 0.5f};
    finger.phase = TouchPhase::Began;
    input.Push(finger);
    // Reuses the event with a new phase. Unlike the mouse click, Began and Ended are taken in one
    // frame, so the reader sees just Ended.
    finger.phase = TouchPhase::Ended;
    input.Push(finger);
    input.NewFrame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    input.NewFrame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space)) << "events after the release follow it";
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended) << "a finger's tap within a frame stays within it";
    // The ended touch is dropped one frame later, while Space stays held because no release has
    // arrived.
    input.NewFrame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    // A key already held that is let go and pressed again keeps its order in one frame.
    push(InputEvent::Kind::Key, KeyCode::Space, false);
    // Going up and down again on a held key fits in one frame. Were the press put off like the
    // mouse release above, GetKey would be false here.
    push(InputEvent::Kind::Key, KeyCode::Space, true);
    input.NewFrame();
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
}

class ScriptedInputTest : public WorldFixture {};

TEST_F(ScriptedInputTest, KeysLatchOncePerFrameAndAxesFallBackToKeys) {
    InputScript script;
    ASSERT_EQ(script.Parse("0 key W down\n0.5 key W up\n0.5 touch 1 0.5 0.25 down\n", "s"), "");
    Input& input = world.GetInput();
    // Feed comes before the frame, so the press at time 0 is already queued when that frame
    // latches input.
    script.Feed(world.GetTime().time, input);
    Frames(1);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::W));
    // No axis event was scripted, so the value 1 comes from the held W key.
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
    Frames(1);
    EXPECT_TRUE(input.GetKey(KeyCode::W));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::W));
    // Feeds run here just for times below 0.5, so the release and the touch stay in the script
    // until the Feed after the loop. That makes the following frame the one that shows KeyUp and
    // Began.
    while (world.GetTime().time < 0.5) {
        script.Feed(world.GetTime().time, input);
        Frames(1);
    }
    script.Feed(world.GetTime().time, input);
    Frames(1);
    EXPECT_TRUE(input.GetKeyUp(KeyCode::W));
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // Script positions are fractions of the screen and the getter reports pixels: 0.5 gives 640
    // and 0.25 gives 180, which fits a 1280 by 720 screen.
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 640.0f);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 180.0f);
    // With no new touch event the finger stays down and its phase moves on from Began to
    // Stationary.
    Frames(1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST(RandomRanges, IntegerRangeExcludesItsUpperBoundAndFloatRangeIncludesBoth) {
    // A fixed seed makes the draws repeatable, so the check that both 0 and 1 turn up cannot pass
    // on one run and fail on another.
    Random::Seed(7);
    bool sawZero = false, sawOne = false;
    for (int i = 0; i < 2000; ++i) {
        const int n = Random::Range(0, 2);
        ASSERT_TRUE(n == 0 || n == 1);
        sawZero |= n == 0;
        sawOne |= n == 1;
    }
    EXPECT_TRUE(sawZero && sawOne);
    // An empty range returns its lower bound, although the upper bound is otherwise excluded.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 2000; ++i) {
        // The range spans only about eight float steps above 1, so rounding beyond either end
        // would soon show in 2000 draws.
        const float f = Random::Range(1.0f, 1.0f + 1e-6f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 1.0f + 1e-6f);
    }
    // Seeding again restarts the sequence, so the first draw after each Seed(7) must match.
    Random::Seed(7);
    const int first = Random::Range(0, 1000);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000), first);
}

}  // namespace
}  // namespace nw::test

namespace nw::test {
namespace {

TEST(KeyCodes, EveryNameRoundTrips) {
    // Relies on key codes running without gaps from 0 up to Count. A code without a usable name,
    // or two codes sharing one, would break the round trip.
    for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_EQ(KeyCodeFromName("X"), KeyCode::X);
    EXPECT_EQ(KeyCodeFromName("x"), std::nullopt);  // names are exact
}

}  // namespace
}  // namespace nw::test
