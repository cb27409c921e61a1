#include <gtest/gtest.h>

#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "support/WorldFixture.h"
#include "menus/FadeTextAndPanel.h"
#include "menus/FadeTo.h"

namespace nw::test {
namespace {

class FadeTest : public WorldFixture {
protected:
    void SetUp() override {
        Load(R"({"objects": [
          {"name": "Sprite", "components": [
            {"type": "SpriteRenderer", "color": [0.2, 0.4, 0.6, 0.8]}, {"type": "FadeTo", "time": 0.05}]},
          {"name": "Panel", "components": [{"type": "UiImage", "color": [0, 0, 0, 0.5]}], "children": [
            {"name": "Frame", "children": [{"name": "Plate", "components": [{"type": "UiImage", "color": [1, 1, 1, 1]}]}]},
            {"name": "Text", "components": [
              {"type": "UiText", "text": "Hello", "color": [0.9, 0.8, 0.7, 1]}, {"type": "FadeTextAndPanel"}]}]}
        ]})");
        Frames(1);
        sprite = Obj("Sprite")->GetComponent<SpriteRenderer>();
        fadeTo = Obj("Sprite")->GetComponent<FadeTo>();
        text = Obj("Panel/Text")->GetComponent<UiText>();
        fadeText = Obj("Panel/Text")->GetComponent<FadeTextAndPanel>();
        panel = Obj("Panel")->GetComponent<UiImage>();
    }
    // The alpha after each of n frames (the first entry is right after the start).
    template <class Read>
    std::vector<float> Alphas(int n, Read read) {
        std::vector<float> out{read()};
        for (int i = 0; i < n; ++i) {
            Frames(1);
            out.push_back(read());
        }
        return out;
    }

    SpriteRenderer* sprite = nullptr;
    FadeTo* fadeTo = nullptr;
    UiText* text = nullptr;
    FadeTextAndPanel* fadeText = nullptr;
    UiImage* panel = nullptr;
};

TEST_F(FadeTest, FadeToStepsOncePerFrameAndStopsShortOfItsTarget) {
    // 0.05 s at 60 frames per second: t = 0, 1/3, 2/3, then t = 1 ends it unapplied.
    fadeTo->StartRoutine(fadeTo->FadeToAlpha(0.2f, 0.05f));
    const std::vector<float> got = Alphas(4, [&] { return sprite->color.a; });
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.4f, 0.4f};
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-4f) << "frame " << i;
    // SetAlpha reaches a value exactly, and both keep the colour of scene start.
    sprite->color = {1, 0, 0, sprite->color.a};
    fadeTo->StartRoutine(fadeTo->SetAlpha(0.2f));
    EXPECT_NEAR(sprite->color.a, 0.2f, 1e-6f);
    EXPECT_NEAR(sprite->color.r, 0.2f, 1e-6f);
    EXPECT_NEAR(sprite->color.b, 0.6f, 1e-6f);
}

TEST_F(FadeTest, FadeToOfNoTimeOnlyRestoresTheColourAndMinMaxUseTheFields) {
    sprite->color = {1, 1, 1, 0.7f};
    fadeTo->StartRoutine(fadeTo->FadeToAlpha(0.0f, 0.0f));
    Frames(3);
    EXPECT_NEAR(sprite->color.a, 0.7f, 1e-6f);
    EXPECT_NEAR(sprite->color.g, 0.4f, 1e-6f);
    fadeTo->Call("setMinAlpha");  // to 0 over 0.05 s, by name as a call list does
    Frames(5);
    EXPECT_NEAR(sprite->color.a, 0.7f / 3.0f, 1e-4f);
    fadeTo->Call("FadeToAlpha", Vec2{1.0f, 0.05f});
    Frames(5);
    EXPECT_NEAR(sprite->color.a, 0.7f / 3.0f + (1 - 0.7f / 3.0f) * 2.0f / 3.0f, 1e-4f);
}

TEST_F(FadeTest, HideAndShowReachTheExactAlphaWhenTheirTimeIsUp) {
    fadeText->HideTxt(0.05f);
    const std::vector<float> got = Alphas(4, [&] { return text->color.a; });
    // Fade steps 1, 2/3, 1/3; the wait of 0.05 s then sets 0 on the fourth frame.
    const float expected[] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-4f) << "frame " << i;
    // The panel found below the parent takes the text's colour, alpha and all.
    UiImage* plate = Obj("Panel")->GetComponent<UiImage>();
    EXPECT_EQ(fadeText->myImg.Get(), plate);
    EXPECT_NEAR(plate->color.r, 0.9f, 1e-6f);
    EXPECT_NEAR(plate->color.a, 0.0f, 1e-6f);

    fadeText->ShowtTxt(0.0f);  // no time: the text shows one frame later, through the wait
    EXPECT_NEAR(text->color.a, 0.0f, 1e-6f);
    Frames(1);
    EXPECT_NEAR(text->color.a, 1.0f, 1e-6f);
}

TEST_F(FadeTest, FadeTextAndPanelFindsTheFirstImageDepthFirstWhenTheParentHasNone) {
    Load(R"({"objects": [
      {"name": "Panel", "children": [
        {"name": "Frame", "children": [{"name": "Plate", "components": [{"type": "UiImage"}]}]},
        {"name": "Other", "components": [{"type": "UiImage"}]},
        {"name": "Text", "components": [{"type": "UiText", "color": [0.1, 0.2, 0.3, 1]}, {"type": "FadeTextAndPanel"}]}]}
    ]})");
    Frames(1);
    auto* fade = Obj("Panel/Text")->GetComponent<FadeTextAndPanel>();
    EXPECT_EQ(fade->myImg.Get(), Obj("Panel/Frame/Plate")->GetComponent<UiImage>());
    fade->SetAlpha(0.25f);
    const Color c = Obj("Panel/Frame/Plate")->GetComponent<UiImage>()->color;
    EXPECT_NEAR(c.b, 0.3f, 1e-6f);
    EXPECT_NEAR(c.a, 0.25f, 1e-6f);
}

}  // namespace
}  // namespace nw::test
