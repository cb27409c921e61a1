/*
 * Checks how a small keyframe player moves through a clip, and how clip JSON is read. The player
 * tests build the same door handle clip, add it, start it and step the clock with Update, then
 * read the pose with Sample. Sample takes no time of its own, so what it returns depends on the
 * Update calls made before it. The loading test needs no player and compares parsed fields and
 * exact error texts.
 */
#include "platform/anim/LegacyClipPlayer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace nw {
namespace {

// A power of two, so repeated steps add up without rounding: 32 of them make exactly 0.5 s, the
// length of the clip. A step such as 1/60 would leave the end uncertain by a frame.
constexpr float kDt = 1.0f / 64.0f;

// A door handle pressed down 40 degrees and let back up over 0.5 s.
LegacyClip Handle(ClipWrap wrap = ClipWrap::Once) {
    LegacyClip clip;
    clip.name = "HandleDown";
    clip.length = 0.5f;
    clip.wrap = wrap;
    // The two tracks have different key times. At 0.125 s the rotation is half way to its 0.25 s
    // key, so 20 degrees, while the position is a quarter of the way to its 0.5 s key, so -0.025.
    clip.rotation = {{0, {0, 0, 0}}, {0.25f, {0, 0, 40}}, {0.5f, {0, 0, 0}}};
    clip.position = {{0, {0, 0, 0}}, {0.5f, {0, -0.1f, 0}}};
    return clip;
}

// The pose must have a rotation, since the optional is dereferenced without a check.
float Angle(const LocalPose& pose) { return Quat::Angle(Quat::Identity(), *pose.rotation); }

TEST(LegacyClipPlayer, PlaysAClipToItsEndAndStops) {
    LegacyClipPlayer anim;
    ASSERT_TRUE(anim.AddClip(Handle()));
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_FALSE(anim.Sample().rotation.has_value());

    ASSERT_TRUE(anim.Play("HandleDown"));
    EXPECT_TRUE(anim.IsPlaying("HandleDown"));
    for (int i = 0; i < 8; ++i) anim.Update(kDt);  // 0.125 s
    EXPECT_NEAR(Angle(anim.Sample()), 20.0f, 0.01f);
    EXPECT_NEAR(anim.Sample().position->y, -0.025f, 1e-6f);

    // With the 8 steps before, this makes 31 of 32, the last frame on which the clip still plays.
    for (int i = 0; i < 23; ++i) anim.Update(kDt);  // 0.484 s
    EXPECT_TRUE(anim.IsPlaying());
    anim.Update(kDt);  // 0.5 s: the end
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_NEAR(anim.Sample().position->y, -0.1f, 1e-6f) << "rests on the last key";
    EXPECT_NEAR(Angle(anim.Sample()), 0.0f, 0.01f);

    // Playing again starts over.
    ASSERT_TRUE(anim.Play("HandleDown"));
    // No Update comes between Play and this Sample, so Play itself must have put the time back to
    // 0.
    EXPECT_NEAR(anim.Sample().position->y, 0.0f, 1e-6f);
}

TEST(LegacyClipPlayer, WrapModesAtTheEnd) {
    struct Case {
        ClipWrap wrap;
        bool playingAfter;
        float timeAfter;  // after 0.625 s
    } cases[] = {
        {ClipWrap::Once, false, 0.5f},
        {ClipWrap::Loop, true, 0.125f},
        {ClipWrap::ClampForever, true, 0.5f},
    };
    // Forty steps are 0.625 s, 0.125 s past the end. Loop carries the excess into the next pass,
    // while Once and ClampForever both rest at 0.5 s and differ in whether they still count as
    // playing.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wrap));
        LegacyClipPlayer anim;
        anim.AddClip(Handle(c.wrap));
        anim.PlayDefault();
        for (int i = 0; i < 40; ++i) anim.Update(kDt);
        EXPECT_EQ(anim.IsPlaying(), c.playingAfter);
        EXPECT_FLOAT_EQ(anim.Time(), c.timeAfter);
    }
}

TEST(LegacyClipPlayer, DefaultClipStopAndUnknownNames) {
    LegacyClipPlayer anim;
    LegacyClip other = Handle();
    other.name = "Rattle";
    anim.AddClip(Handle());
    anim.AddClip(other);
    ASSERT_TRUE(anim.PlayDefault());
    EXPECT_EQ(anim.CurrentClip(), "HandleDown") << "the first clip added";
    anim.defaultClip = "Rattle";
    ASSERT_TRUE(anim.PlayDefault());
    EXPECT_TRUE(anim.IsPlaying("Rattle"));
    EXPECT_FALSE(anim.IsPlaying("HandleDown"));

    for (int i = 0; i < 8; ++i) anim.Update(kDt);
    anim.Stop();
    EXPECT_FALSE(anim.IsPlaying());
    // This step must not move a stopped clip: the angle stays at the 20 degrees reached after 8
    // steps.
    anim.Update(kDt);
    EXPECT_NEAR(Angle(anim.Sample()), 20.0f, 0.01f) << "stopping keeps the pose";

    LogCapture log;
    EXPECT_FALSE(anim.Play("Swing"));
    EXPECT_TRUE(log.Contains("LegacyAnimation: no clip named 'Swing'"));
    LegacyClip broken;
    broken.name = "Broken";
    broken.length = 0;
    EXPECT_FALSE(anim.AddClip(broken));
    LegacyClipPlayer none;
    EXPECT_FALSE(none.PlayDefault());
}

TEST(LegacyClipLoad, ReadsKeysAndNamesBadValues) {
    std::string error;
    const auto clip = LegacyClip::FromJson(nlohmann::json::parse(R"({
        "name": "HandleDown", "length": 0.5, "wrap": "loop",
        "rotation": [{"t": 0, "euler": [0, 0, 0]}, {"t": 0.25, "euler": [0, 0, 40]}]})"),
                                           "door.json", error);
    ASSERT_TRUE(clip.has_value()) << error;
    EXPECT_EQ(clip->wrap, ClipWrap::Loop);
    ASSERT_EQ(clip->rotation.size(), 2u);
    EXPECT_EQ(clip->rotation[1].value, (Vec3{0, 0, 40}));
    EXPECT_TRUE(clip->position.empty());

    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"length": 1})", "door.json: /name: is missing"},
        {R"({"name": "A", "length": -1})", "door.json: /length: must be more than 0"},
        {R"({"name": "A", "length": 1, "wrap": "pingpong"})",
         "door.json: /wrap: must be \"once\", \"loop\" or \"clampForever\", not \"pingpong\""},
        {R"({"name": "A", "length": 1, "position": [{"t": 2, "value": [0, 0, 0]}]})",
         "door.json: /position/0/t: must be within the clip"},
        {R"({"name": "A", "length": 1, "rotation": [{"t": 0, "value": [0, 0, 0]}]})",
         "door.json: /rotation/0/value: unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The string is shared by the cases, so it is emptied to keep one case's message from
        // passing for the next one's.
        error.clear();
        EXPECT_FALSE(LegacyClip::FromJson(nlohmann::json::parse(c.text), "door.json", error).has_value());
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace nw
