// Rect layout, canvas scaling and what the canvases hand to the renderer.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCollect.h"
#include "platform/ui/UiCollectors.h"
#include "platform/ui/UiText.h"
#include "support/WorldFixture.h"

namespace nw {
namespace {

// Checks UI layout from single rects up to the lists handed on for drawing. The first two tests
// work on a bare RectTransform and a bare Canvas, with tables of inputs and expected numbers. The
// collector tests share one scene, loaded afresh for each test, holding a screen canvas and a
// world canvas. CollectUi turns the first into screen elements in window pixels, and
// CollectWorldUi turns the second into texts and sprites in world units. Expected indices follow
// the order of the children in the scene, so reordering those breaks the checks.
TEST(RectTransformTest, ResolvesAnchorsPivotPositionAndSize) {
    const UiRect parent{100, 50, 400, 200};
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        UiRect expected;
        // Zero on an axis means no limit there, so the cases that leave this out are never capped.
        Vec2 maxSize{0, 0};
    };
    // Size is added to the span between the anchors, and the pivot says which point of the rect
    // sits on the anchor point. Centred: the anchor point is 100 + 0.5 * 400 = 300, less half the
    // width of 100, giving x = 250. Capped: 400 - 20 = 380 is cut to 300, and the pivot of 0.5
    // keeps it centred at 300 - 150 = 150.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 40}, {260, 110, 100, 40}},
        {"pinned bottom-left by its corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {20, 20}, {105, 55, 20, 20}},
        {"pinned top-right by its corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20}, {480, 230, 20, 20}},
        {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
        {"stretched with a 10 px margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60, 380, 180}},
        {"stretched across, fixed height at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {100, 220, 400, 30}},
        {"stretched across, wider than its most: centred at that width", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 40},
         {150, 60, 300, 40}, {300, 0}},
        {"stretched across, narrower than its most: the margins hold", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 40},
         {110, 60, 380, 40}, {500, 0}},
    };
    for (const Case& c : cases) {
        RectTransform rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.position = c.position;
        rt.size = c.size;
        rt.maxSize = c.maxSize;
        const UiRect r = rt.Resolve(parent);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.what;
        EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.what;
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.what;
    }
}

TEST(CanvasTest, ScalesTheReferenceResolutionToTheWindow) {
    Canvas c;
    c.referenceResolution = {1280, 720};
    struct Case {
        Vec2 window;
        float match, scale;
    };
    // Match 0 follows the width ratio and match 1 the height ratio. Between them the blend is
    // geometric: at 2560 x 720 the ratios are 2 and 1, so 0.5 gives the square root of 2, not 1.5.
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f},  {{2560, 1440}, 0.5f, 2.0f}, {{640, 360}, 0.0f, 0.5f},
        {{2560, 720}, 0.0f, 2.0f},  {{2560, 720}, 1.0f, 1.0f},  {{2560, 720}, 0.5f, 1.41421356f},
    };
    for (const Case& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.ScaleFor(k.window), k.scale, 1e-4f) << k.window.x << "x" << k.window.y << " match " << k.match;
    }
    c.scaleWithScreen = false;
    EXPECT_FLOAT_EQ(c.ScaleFor({2560, 1440}), 1.0f);
}

// Label, Go and Title name no anchors or pivot, so their expected places also pin the defaults,
// which centre them. Clear has zero alpha to test that invisible images are skipped.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "HUD", "components": [ { "type": "Canvas" } ],
      "children": [
        { "name": "Back", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
            { "type": "UiImage", "color": [0, 0, 0, 0.5] } ] },
        { "name": "Label", "components": [
            { "type": "RectTransform", "size": [300, 50], "position": [0, 100] },
            { "type": "UiText", "text": "Continue", "fontSize": 30, "alignment": "UpperLeft", "color": [1, 0.5, 0, 1] } ] },
        { "name": "Go", "components": [
            { "type": "RectTransform", "size": [100, 100] },
            { "type": "UiImage", "sprite": "circle", "color": [1, 1, 1, 1] },
            { "type": "UiButton", "pressedColor": [0.5, 0.5, 0.5, 1] } ] },
        { "name": "Clear", "components": [ { "type": "UiImage", "color": [1, 1, 1, 0] } ] }
      ] },
    { "name": "Sign", "position": [0, 2, 5], "scale": [0.01, 0.01, 0.01],
      "components": [ { "type": "Canvas", "worldSpace": true, "referenceResolution": [200, 100] } ],
      "children": [
        { "name": "Title", "components": [ { "type": "UiText", "text": "EXIT", "fontSize": 40 } ] },
        { "name": "Plate", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [50, 50] }, { "type": "UiImage" } ] }
      ] }
  ]
})";

class UiCollectTest : public test::WorldFixture {
protected:
    void SetUp() override {
        Load(kScene);
        Frames(1);
    }
};

TEST_F(UiCollectTest, ScreenCanvasEmitsVisibleElementsInOrderScaledToTheWindow) {
    std::vector<UiElement> out;
    CollectUi(world, out, {2560, 1440});
    ASSERT_EQ(out.size(), 3u) << "the fully transparent image is left out";
    EXPECT_EQ(out[0].kind, UiElement::Kind::Rect);
    EXPECT_EQ(out[0].rect, (UiRect{0, 0, 2560, 1440}));
    EXPECT_EQ(out[1].kind, UiElement::Kind::Text);
    EXPECT_EQ(out[1].text, "Continue");
    EXPECT_FLOAT_EQ(out[1].fontSize, 60);
    EXPECT_EQ(out[1].align, HAlign::Left);
    EXPECT_EQ(out[1].valign, VAlign::Top);
    // At scale 2 the label is 600 x 100 and its offset is 200 up. From the window's centre (1280,
    // 720) that gives x = 1280 - 300 = 980 and y = 720 + 200 - 50 = 870, with y counted upwards.
    EXPECT_EQ(out[1].rect, (UiRect{980, 870, 600, 100}));
    // A named sprite makes an Image, while Back, which names none, comes out as a plain Rect. The
    // button adds no element of its own.
    EXPECT_EQ(out[2].kind, UiElement::Kind::Image);
    EXPECT_EQ(out[2].texture, "circle");
}

TEST_F(UiCollectTest, HidingAndDisablingRemoveElements) {
    // Two ways to hide are covered: switching off one component, and deactivating the whole
    // object.
    Obj("HUD/Label")->GetComponent<UiText>()->SetEnabled(false);
    Obj("HUD/Back")->SetActive(false);

    std::vector<UiElement> out;
    CollectUi(world, out, {1280, 720});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].texture, "circle");

    // Switching off the canvas component alone drops everything beneath it, though Go is still
    // active.
    Obj("HUD")->GetComponent<Canvas>()->SetEnabled(false);
    out.clear();
    CollectUi(world, out, {1280, 720});
    EXPECT_TRUE(out.empty());
}

TEST_F(UiCollectTest, ButtonTintsItsImageByState) {
    Obj("HUD/Go")->GetComponent<UiButton>()->SetPressed(true);
    std::vector<UiElement> out;
    CollectUi(world, out, {1280, 720});
    ASSERT_EQ(out.size(), 3u);
    // The image is white, so the result equals the pressed colour. It shows without a frame being
    // stepped after SetPressed.
    EXPECT_EQ(out[2].color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(UiCollectTest, WorldCanvasEmitsTextsAndSpritesOnItsPlane) {
    std::vector<WorldText> texts;
    std::vector<Sprite> sprites;
    CollectWorldUi(world, texts, sprites);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "EXIT");
    EXPECT_NEAR(texts[0].position.x, 0, 1e-5f);
    EXPECT_NEAR(texts[0].position.y, 2, 1e-5f);
    EXPECT_NEAR(texts[0].position.z, 5, 1e-5f);
    EXPECT_NEAR(texts[0].size, 0.4f, 1e-6f) << "40 canvas pixels at 1 cm each";
    ASSERT_EQ(sprites.size(), 1u);
    // The 200 x 100 board is centred on its object; the plate is its bottom-left 50 x 50.
    EXPECT_NEAR(sprites[0].position.x, -0.75f, 1e-5f);
    // The plate's centre is at (25, 25) on a board centred on (100, 50), so it is off by (-75,
    // -25) pixels. At 0.01 per pixel that is (-0.75, -0.25), and the object's height of 2 brings y
    // to 1.75.
    EXPECT_NEAR(sprites[0].position.y, 1.75f, 1e-5f);
    EXPECT_NEAR(sprites[0].size.x, 0.5f, 1e-6f);
    EXPECT_FALSE(sprites[0].billboard);
    EXPECT_EQ(sprites[0].texture, "white");

    std::vector<UiElement> screen;
    CollectUi(world, screen, {1280, 720});
    for (const UiElement& e : screen) EXPECT_NE(e.text, "EXIT") << "world canvases stay out of the screen list";
}

TEST_F(UiCollectTest, BadAlignmentNameIsALoadError) {
    // The text is valid JSON, so only the alignment name can be refused. The message must give
    // both the object's path and the field.
    const std::string err = LoadError(R"({"objects": [ { "name": "T", "components": [
        { "type": "UiText", "alignment": "Middle" } ] } ]})");
    EXPECT_NE(err.find("/T"), std::string::npos) << err;
    EXPECT_NE(err.find("alignment"), std::string::npos) << err;
}

}  // namespace
}  // namespace nw

namespace nw {
namespace {

void CollectMarker(World&, std::vector<UiElement>& out, Vec2 canvasSize) {
    UiElement e;
    e.text = "marker";
    e.rect = {0, 0, canvasSize.x, canvasSize.y};
    out.push_back(e);
}

TEST_F(UiCollectTest, OtherFoldersCollectorsDrawAfterEveryCanvas) {
    ScreenUiCollectors().push_back(&CollectMarker);
    std::vector<UiElement> out;
    CollectUi(world, out, {800, 600});
    // The collector list outlives this test, so the marker is taken off before the first ASSERT,
    // which would leave the function on failure and let it leak into later tests.
    ScreenUiCollectors().pop_back();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out.back().text, "marker");
    EXPECT_EQ(out.back().rect, (UiRect{0, 0, 800, 600}));
}

}  // namespace
}  // namespace nw
