// The full-view fade: covered at scene start, fading in; closes and opens on
// request; a request for the state the view is already in is ignored.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/vr/ScreenFade.h"
#include "support/WorldFixture.h"

namespace nw {
namespace {

class ScreenFadeTest : public test::WorldFixture {
protected:
    // Set by LoadFade; a test that calls Load directly has to look its fades up itself.
    ScreenFade* fade = nullptr;
    // The extra fields are pasted right after the type, so a non-empty string must begin with a
    // comma. The helper returns void because ASSERT_NE can't be used in a function that returns a
    // value.
    void LoadFade(const std::string& fields = "") {
        Load(R"({"objects": [ { "name": "Cam", "tag": "MainCamera", "components": [ { "type": "ScreenFade")" + fields +
             R"( } ] } ]})");
        fade = Obj("Cam")->GetComponent<ScreenFade>();
        ASSERT_NE(fade, nullptr);
    }
};

TEST_F(ScreenFadeTest, SceneStartsCoveredAndFadesInOverTwoSeconds) {
    LoadFade();
    EXPECT_FLOAT_EQ(fade->Alpha(), 1.0f) << "covered before the first frame";
    EXPECT_EQ(fade->OverlayColor(), (Color{0.01f, 0.01f, 0.01f, 1.0f}));
    Frames(1);  // Start: the fade-in begins
    EXPECT_TRUE(fade->IsOpen());
    EXPECT_TRUE(fade->IsFading());
    // The frame that ran Start did not move the alpha, so the two seconds are the 120 frames after
    // it: 60 give 0.5, 119 leave 1/120, and 120 reach 0.
    Frames(60);
    EXPECT_NEAR(fade->Alpha(), 0.5f, 1e-4f) << "linear: half way after 1 s";
    Frames(59);
    EXPECT_GT(fade->Alpha(), 0.0f) << "1/60 s before the end";
    Frames(1);
    EXPECT_FLOAT_EQ(fade->Alpha(), 0.0f);
    EXPECT_FALSE(fade->IsFading());
    EXPECT_EQ(ViewFadeOverlay(world).a, 0.0f);
}

TEST_F(ScreenFadeTest, FadeOutClosesAndFadeInOpens) {
    LoadFade(R"(, "fadeOnStart": false, "fadeTime": 1)");
    Frames(1);
    EXPECT_TRUE(fade->IsOpen());
    EXPECT_FLOAT_EQ(fade->Alpha(), 0.0f);

    fade->FadeOut();
    EXPECT_FALSE(fade->IsOpen()) << "closed from the call on";
    EXPECT_FLOAT_EQ(fade->Alpha(), 0.0f) << "the fade steps from the next frame";
    // FadeOut was called between frames, so the very next frame is already a step: 59 of 60 steps
    // are done here.
    Frames(59);
    EXPECT_NEAR(fade->Alpha(), 59.0f / 60.0f, 1e-4f);
    Frames(1);
    EXPECT_FLOAT_EQ(fade->Alpha(), 1.0f);
    EXPECT_EQ(ViewFadeOverlay(world, Obj("Cam")).a, 1.0f);

    // Set before FadeIn, since a running fade keeps its pace. At 60 frames a second 0.1 s is 6
    // frames.
    fade->fadeTime = 0.1f;
    fade->FadeIn();
    EXPECT_TRUE(fade->IsOpen());
    Frames(6);
    EXPECT_FLOAT_EQ(fade->Alpha(), 0.0f);
}

TEST_F(ScreenFadeTest, RepeatedRequestsAreIgnored) {
    LoadFade(R"(, "fadeOnStart": false, "fadeTime": 1)");
    Frames(1);
    fade->FadeIn();  // already open
    EXPECT_FALSE(fade->IsFading());

    fade->FadeOut();
    Frames(30);
    const float halfWay = fade->Alpha();
    // Were the new time taken up, 3 frames would finish the fade. Instead the alpha goes from 0.5
    // to 0.55, and the end comes after 30 + 3 + 27 = 60 frames as first planned.
    fade->fadeTime = 0.05f;
    fade->FadeOut();  // already closing: neither restarts nor speeds up
    Frames(3);
    EXPECT_NEAR(fade->Alpha(), halfWay + 3.0f / 60.0f, 1e-4f);
    Frames(27);
    EXPECT_FLOAT_EQ(fade->Alpha(), 1.0f);
}

TEST_F(ScreenFadeTest, OpeningDuringAFadeOutTurnsBackFromWhereItIs) {
    LoadFade(R"(, "fadeOnStart": false, "fadeTime": 1)");
    Frames(1);
    fade->FadeOut();
    Frames(30);
    EXPECT_NEAR(fade->Alpha(), 0.5f, 1e-4f);
    fade->FadeIn();
    Frames(1);
    // The remaining distance is spread over the full fade time, so each step is 0.5/60 and turning
    // back from half way still takes 60 frames, not 30.
    EXPECT_NEAR(fade->Alpha(), 0.5f - 0.5f / 60.0f, 1e-4f) << "from 0.5 down to 0 over the fade time";
    Frames(59);
    EXPECT_FLOAT_EQ(fade->Alpha(), 0.0f);
}

TEST_F(ScreenFadeTest, CallListsReachItByName) {
    LoadFade(R"(, "fadeOnStart": false, "fadeTime": 0)");
    Frames(1);
    // Call returns whether the name was found and run. No frame passes before the alpha is read.
    EXPECT_TRUE(fade->Call("FadeOut"));
    EXPECT_FLOAT_EQ(fade->Alpha(), 1.0f) << "a zero fade time switches at once";
    EXPECT_TRUE(fade->Call("SetFadeTime", 0.5f));
    EXPECT_FLOAT_EQ(fade->fadeTime, 0.5f);
}

TEST_F(ScreenFadeTest, OverlayBelongsToItsOwnCamera) {
    Load(R"({"objects": [
        { "name": "Main", "children": [ { "name": "Eye", "components": [ { "type": "ScreenFade", "fadeOnStart": false } ] } ] },
        { "name": "Other", "components": [ { "type": "ScreenFade", "fadeTime": 0, "fadeOnStart": false } ] } ]})");
    Frames(1);
    Obj("Other")->GetComponent<ScreenFade>()->FadeOut();
    EXPECT_EQ(ViewFadeOverlay(world, Obj("Main")).a, 0.0f) << "another camera's fade";
    EXPECT_EQ(ViewFadeOverlay(world, Obj("Other")).a, 1.0f);
    // With no camera given, the closed fade on Other shows even though the one on Eye is open.
    EXPECT_EQ(ViewFadeOverlay(world).a, 1.0f);
    auto* eye = Obj("Main/Eye")->GetComponent<ScreenFade>();
    // The default time would need frames to close; 0 makes the fade complete within the call.
    eye->fadeTime = 0;
    eye->FadeOut();
    EXPECT_EQ(ViewFadeOverlay(world, Obj("Main")).a, 1.0f) << "a fade below the camera counts";
}

}  // namespace
}  // namespace nw
