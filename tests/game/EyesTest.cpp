#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixture.h"
#include "interaction/Reticle.h"
#include "interaction/ReticleSprite.h"
#include "platform/ui/UiImage.h"
#include "platform/vr/ScreenFade.h"
#include "player/Eyes.h"
#include "player/ImageFade.h"

namespace nw::test {
namespace {

constexpr const char* kOverlayScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Overlay", "components": [{"type": "RectTransform"}, {"type": "UiImage", "color": [0.5, 0.1, 0.2, 0]},
                                       {"type": "ImageFade"}, {"type": "Eyes"}]}]}]})";

class OverlayTest : public WorldFixture {
protected:
    void SetUp() override {
        Load(kOverlayScene);
        Frames(1);
    }
    UiImage* Image() { return Obj("Canvas/Overlay")->GetComponent<UiImage>(); }
    ImageFade* Fade() { return Obj("Canvas/Overlay")->GetComponent<ImageFade>(); }
    Eyes* TheEyes() { return Obj("Canvas/Overlay")->GetComponent<Eyes>(); }
};

TEST_F(OverlayTest, ImageFadeEasesOutAndEndsAfterItsTime) {
    Fade()->FadeIn();
    Frames(10);
    // Each frame closes the share t of what is left: about 38 % remains after 10 frames.
    EXPECT_NEAR(1.0f - Image()->color.a, 0.38f, 0.01f);
    Frames(10);
    EXPECT_GT(Image()->color.a, 0.97f);  // nearly opaque a third of a second in
    Frames(41);  // past one second: the routine has ended and writes no more
    Fade()->SetAlpha(0.3f);
    Frames(5);
    EXPECT_FLOAT_EQ(Image()->color.a, 0.3f);
    // Colour untouched throughout.
    EXPECT_FLOAT_EQ(Image()->color.r, 0.5f);
    EXPECT_FLOAT_EQ(Image()->color.g, 0.1f);
    EXPECT_FLOAT_EQ(Image()->color.b, 0.2f);
}

TEST_F(OverlayTest, ImageFadeOutFromOpaqueAndOnStartFlags) {
    Fade()->SetAlpha(1.0f);
    Fade()->FadeOut();
    Frames(30);
    EXPECT_LT(Image()->color.a, 0.001f);
    // A scene image that fades in when the scene starts.
    Load(R"({"objects": [{"name": "Title", "components": [{"type": "UiImage", "color": [1, 1, 1, 0]},
                                                          {"type": "ImageFade", "fadeInOnStart": true, "time": 2}]}]})");
    Frames(21);
    const float a = Obj("Title")->GetComponent<UiImage>()->color.a;
    EXPECT_GT(a, 0.3f);
    EXPECT_LT(a, 0.9f);  // slower with a 2 s fade
}

TEST_F(OverlayTest, EyesCloseLinearlyAndEndExactlyAfterTheirTime) {
    TheEyes()->CloseEyes();
    Frames(30);
    EXPECT_NEAR(Image()->color.a, 0.5f, 0.01f);
    Frames(29);  // 59 frames: still short of the end value
    EXPECT_LT(Image()->color.a, 1.0f);
    Seconds(0.02);
    EXPECT_FLOAT_EQ(Image()->color.a, 1.0f);
    EXPECT_FLOAT_EQ(Image()->color.r, 0.5f);
    TheEyes()->OpenEyes();
    Seconds(1.02);
    EXPECT_FLOAT_EQ(Image()->color.a, 0.0f);
}

TEST_F(OverlayTest, EyesFadeAlphaMovesLinearlyAndMayStopShort) {
    TheEyes()->FadeAlpha(0.5f, 2.0f);
    Frames(60);
    EXPECT_NEAR(Image()->color.a, 0.25f, 0.01f);
    Seconds(1.5);
    const float a = Image()->color.a;
    EXPECT_LE(a, 0.5f);
    EXPECT_GT(a, 0.5f - 0.5f / 120.0f - 1e-4f);  // within one frame's step
}

TEST_F(OverlayTest, AFadeWithNoTimeSetsAtOnceWithAMessage) {
    Fade()->time = 0;
    Fade()->FadeIn();
    EXPECT_FLOAT_EQ(Image()->color.a, 1.0f);
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& l) { return l.find("fade time must be above 0") != std::string::npos; }));
}

// The player's eyes: every full-view fade beneath the player, and the reticle.
class PlayerEyesTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        LoadRoom();
        Seconds(2.1);  // the view fades in over 2 s at the start
    }
    ScreenFade* View() { return PlayerObject()->GetComponentInChildren<ScreenFade>(true); }
    Reticle* TheReticle() { return PlayerObject()->GetComponentInChildren<Reticle>(true); }
};

TEST_F(PlayerEyesTest, EachEyeOperationSetsItsFadeTimeAndDirection) {
    struct Case {
        void (Player::*op)();
        float seconds;
        bool open;
    };
    const Case cases[] = {
        {&Player::CloseEyes, 1.0f, false},      {&Player::OpenEyes, 1.0f, true},
        {&Player::CloseEyesFast, 0.1f, false},  {&Player::OpenEyesFast, 0.1f, true},
        {&Player::CloseEyesSuperFast, 0.05f, false}, {&Player::OpenEyesSuperFast, 0.05f, true},
    };
    for (const Case& c : cases) {
        (ThePlayer()->*c.op)();
        EXPECT_FLOAT_EQ(View()->fadeTime, c.seconds);
        EXPECT_EQ(View()->IsOpen(), c.open);
        EXPECT_EQ(TheReticle()->_active, c.open);
        Seconds(c.seconds + 0.05);
        EXPECT_FLOAT_EQ(View()->Alpha(), c.open ? 0.0f : 1.0f);
    }
}

TEST_F(PlayerEyesTest, ClosingTwiceOnlyHidesTheReticleAgain) {
    ThePlayer()->CloseEyes();
    Seconds(0.5);
    const float halfway = View()->Alpha();
    TheReticle()->ShowReticle();
    ThePlayer()->CloseEyes();  // the view is already closing: the fade carries on
    EXPECT_FALSE(TheReticle()->_active);
    EXPECT_FALSE(TheReticle()->_ReticleSprite->Shown());
    Frames(1);
    EXPECT_GT(View()->Alpha(), halfway);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(View()->Alpha(), 1.0f);

    ThePlayer()->OpenEyes();
    Seconds(1.1);
    TheReticle()->HideReticle();
    ThePlayer()->OpenEyes();  // already open: only the reticle comes back
    EXPECT_TRUE(TheReticle()->_active);
    EXPECT_FLOAT_EQ(View()->Alpha(), 0.0f);
    EXPECT_FALSE(View()->IsFading());
}

}  // namespace
}  // namespace nw::test
