// Draws real frames when a GL context can be had (offscreen driver or a
// display); skipped otherwise. Checks wiring and orientation, not looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/render/MeshData.h"

#include "platform/core/Log.h"
#include "platform/render/Decal.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"

namespace nw {
namespace {

class RendererSmokeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowConfig wc;
        wc.width = 160;
        wc.height = 90;
        wc.offscreen = true;
        wc.vsync = false;
        window_ = Window::Create(wc).release();
        if (window_ == nullptr) return;
        renderer_ = new Renderer();
        if (!renderer_->Init(*window_)) {
            delete renderer_;
            renderer_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        if (renderer_ == nullptr) GTEST_SKIP() << "no OpenGL 3.3 context here";
    }

    static const std::uint8_t* At(const Image& img, int x, int y) { return img.Pixel(x, y); }

    // A lit-free white wall filling the view, nothing else.
    static RenderFrame Wall() {
        RenderFrame f;
        DrawItem wall;
        wall.mesh = renderer_->Builtin(BuiltinMesh::Quad);
        wall.position = {0, 0, 2};
        wall.scale = {20, 20, 1};
        wall.material.unlit = true;
        f.items.push_back(wall);
        f.fog.mode = Fog::Mode::Off;
        f.post.enabled = false;
        return f;
    }

    static Window* window_;
    static Renderer* renderer_;
};
Window* RendererSmokeTest::window_ = nullptr;
Renderer* RendererSmokeTest::renderer_ = nullptr;

TEST_F(RendererSmokeTest, FrontFacingQuadIsDrawnAndItsBackIsCulled) {
    renderer_->Render(Wall());
    Image img = renderer_->ReadPixels();
    ASSERT_EQ(img.width, 160);
    ASSERT_EQ(img.height, 90);
    EXPECT_GT(At(img, 80, 45)[0], 240);

    RenderFrame behind = Wall();
    behind.items[0].rotation = Quat::Euler(0, 180, 0);  // now its back faces the camera
    renderer_->Render(behind);
    img = renderer_->ReadPixels();
    EXPECT_LT(At(img, 80, 45)[0], 20);
}

TEST_F(RendererSmokeTest, UiOriginIsBottomLeftAndCanvasScales) {
    RenderFrame f = Wall();
    f.items.clear();
    f.canvasSize = {320, 180};  // twice the window: everything drawn at half size
    f.ui.push_back(UiElement::MakeRect({0, 0, 40, 40}, Color(1, 0, 0, 1)));
    renderer_->Render(f);
    const Image img = renderer_->ReadPixels();
    EXPECT_GT(At(img, 5, 5)[0], 240);     // bottom-left corner is red
    EXPECT_LT(At(img, 5, 5)[1], 20);
    EXPECT_LT(At(img, 5, 84)[0], 20);     // top-left is not
    EXPECT_LT(At(img, 25, 5)[0], 20);     // 40 canvas pixels are 20 window pixels
}

TEST_F(RendererSmokeTest, StereoDrawsTwoEyeViews) {
    RenderFrame f = Wall();
    f.items[0].scale = {0.05f, 20, 1};  // a thin vertical stripe straight ahead
    f.stereo.enabled = true;
    f.stereo.eyeSeparation = 0.064f;
    renderer_->Render(f);
    const Image img = renderer_->ReadPixels();
    // Each half shows the stripe near its own centre; the gap between them is dark.
    int lit = 0;
    for (int x = 0; x < 160; ++x) lit += At(img, x, 45)[0] > 128 ? 1 : 0;
    EXPECT_GE(lit, 2);
    EXPECT_GT(At(img, 40, 45)[0] + At(img, 39, 45)[0] + At(img, 41, 45)[0] + At(img, 42, 45)[0], 128);
    EXPECT_LT(At(img, 80, 45)[0], 20);
}

TEST_F(RendererSmokeTest, BadInputIsSkippedWithOneLogLine) {
    LogCapture log;
    MeshData broken = MakeQuad();
    broken.indices.push_back(99);
    EXPECT_FALSE(renderer_->CreateMesh(broken, "broken").Valid());
    EXPECT_EQ(log.Lines().size(), 1u);

    const MeshId made = renderer_->CreateMesh(MakeBox(), "crate");
    ASSERT_TRUE(made.Valid());
    EXPECT_EQ(renderer_->FindMesh("crate"), made);
    renderer_->DestroyMesh(made);
    EXPECT_FALSE(renderer_->IsMeshValid(made));
    const MeshId reused = renderer_->CreateMesh(MakeBox(), "crate2");
    EXPECT_NE(reused, made);  // same slot, new generation: the old handle stays stale

    RenderFrame f = Wall();
    DrawItem stale;
    stale.mesh = made;
    f.items.push_back(stale);
    f.items[0].material.texture = "no-such-texture";
    log.Clear();
    for (int i = 0; i < 3; ++i) renderer_->Render(f);
    EXPECT_EQ(renderer_->Stats().skippedItems, 1);
    EXPECT_EQ(log.Lines().size(), 2u);  // one for the stale mesh, one for the texture, not per frame
    renderer_->DestroyMesh(reused);
    renderer_->DestroyMesh(renderer_->Builtin(BuiltinMesh::Box));  // built-ins stay
    EXPECT_TRUE(renderer_->IsMeshValid(renderer_->Builtin(BuiltinMesh::Box)));
}

TEST_F(RendererSmokeTest, ScreenshotWritesAPng) {
    renderer_->Render(Wall());
    const std::string path = ::testing::TempDir() + "/nw_render_smoke.png";
    ASSERT_TRUE(renderer_->Screenshot(path));
    const Image back = LoadImageFile(path);
    EXPECT_EQ(back.width, 160);
    EXPECT_EQ(back.height, 90);
    LogCapture log;
    EXPECT_FALSE(renderer_->Screenshot("/nonexistent-dir/x.png"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

// A floor under a spot light pointing straight down, a box between them, and
// a crate behind the camera.
// No fog, no post effect, no ambient: only what the frame's lights light shows.
RenderFrame Dark() {
    RenderFrame f;
    f.fog.mode = Fog::Mode::Off;
    f.post.enabled = false;
    f.lights.ambientIntensity = 0.0f;
    return f;
}

RenderFrame ShadowedFloor(Renderer& r) {
    RenderFrame f = Dark();
    DrawItem floor;
    floor.mesh = r.Builtin(BuiltinMesh::Plane);
    floor.position = {0, -1, 4};
    f.items.push_back(floor);
    DrawItem box;
    box.mesh = r.Builtin(BuiltinMesh::Box);
    box.position = {0, 0, 4};
    box.scale = {0.6f, 0.6f, 0.6f};
    f.items.push_back(box);
    DrawItem behind = box;
    behind.position = {0, 0, -5};
    f.items.push_back(behind);
    SpotLight spot;
    spot.position = {0, 3, 4};
    spot.direction = {0, -1, 0};
    spot.angle = 60;
    spot.range = 10;
    spot.intensity = 5;
    spot.haze = 0;
    f.lights.spots.push_back(spot);
    return f;
}

int Red(const Image& img, int x, int y) { return img.Pixel(x, y)[0]; }

TEST_F(RendererSmokeTest, ABoxInASpotLightShadowsTheFloorUnlessShadowsAreOffAndWhatIsBehindIsCulled) {
    RenderFrame f = ShadowedFloor(*renderer_);
    renderer_->Render(f);
    Image img = renderer_->ReadPixels();
    // (0, -1, 4), under the box, lands at (80, 26); (1, -1, 4), lit floor, at (99, 26).
    const int lit = Red(img, 99, 26), under = Red(img, 80, 26);
    EXPECT_GT(lit, 100);
    EXPECT_LT(under * 5, lit) << "under the box " << under << ", beside it " << lit;
    EXPECT_EQ(renderer_->Stats().shadowedLights, 1);
    EXPECT_EQ(renderer_->Stats().culledItems, 1);  // the crate behind the camera
    EXPECT_EQ(renderer_->Stats().triangles, 2 * 100 + 12);

    f.shadows = false;
    renderer_->Render(f);
    img = renderer_->ReadPixels();
    EXPECT_GT(Red(img, 80, 26), lit / 2);
    EXPECT_EQ(renderer_->Stats().shadowedLights, 0);
}

TEST_F(RendererSmokeTest, BloomGlowsRoundABulbAndLeavesTheDarkAloneWhenOff) {
    RenderFrame f = Dark();
    DrawItem bulb;
    bulb.mesh = renderer_->Builtin(BuiltinMesh::Sphere);
    bulb.position = {0, 0, 4};
    bulb.scale = {0.4f, 0.4f, 0.4f};
    bulb.material.color = Color::Black();
    bulb.material.emission = Color(1, 1, 1, 1);
    bulb.material.specular = 0;
    f.items.push_back(bulb);
    for (float bloom : {0.0f, 1.0f, 0.0f}) {
        f.post.bloom = bloom;
        renderer_->Render(f);
        const Image img = renderer_->ReadPixels();
        EXPECT_GT(Red(img, 80, 45), 200) << "bloom " << bloom;  // the bulb itself, never black
        // Beside the bulb (its edge is about 4 pixels from the centre), lit only by the glow.
        if (bloom > 0) EXPECT_GT(Red(img, 80 + 8, 45), 3);
        else EXPECT_LE(Red(img, 80 + 8, 45), 1);
    }
}

TEST_F(RendererSmokeTest, WithoutADepthTargetTheGameSaysSoOnceAndDrawsUnshadowed) {
    Renderer r;
    ASSERT_TRUE(r.Init(*window_));
    r.SimulateShadowFailure();
    LogCapture log;
    const RenderFrame f = ShadowedFloor(r);
    for (int i = 0; i < 3; ++i) r.Render(f);
    EXPECT_EQ(log.Count("Renderer: the shadow map framebuffer is not complete; running without shadows"), 1);
    EXPECT_FALSE(r.ShadowsAvailable());
    const Image img = r.ReadPixels();
    EXPECT_GT(Red(img, 99, 26), 100);  // lit, not a black frame
    EXPECT_GT(Red(img, 80, 26), 100);  // and unshadowed
    EXPECT_EQ(r.Stats().shadowedLights, 0);
}

// Luminance spread along a row: relief shows as light and shade across a surface.
float RowSpread(const Image& img, int y, int x0, int x1) {
    float sum = 0, sq = 0;
    for (int x = x0; x < x1; ++x) {
        const float v = static_cast<float>(img.Pixel(x, y)[0]);
        sum += v;
        sq += v * v;
    }
    const float n = static_cast<float>(x1 - x0), mean = sum / n;
    return std::sqrt(std::max(0.0f, sq / n - mean * mean));
}

TEST_F(RendererSmokeTest, SurfaceMapsShadeTheJointsAndAMissingMapIsNamedAndDrawnFlat) {
    // A tiled wall lit from the side: its relief catches the light, flat it is smooth.
    RenderFrame f = Dark();
    DrawItem wall;
    wall.mesh = renderer_->Builtin(BuiltinMesh::Quad);
    wall.position = {0, 0, 3};
    wall.scale = {6, 4, 1};
    wall.material.texture = "tiles";
    wall.material.textureScale = 1.0f;
    wall.material.specular = 0.0f;
    f.items.push_back(wall);
    SpotLight spot;
    spot.position = {-2.5f, 0, 2.5f};
    spot.direction = Vec3(1, 0, 0.4f).Normalized();
    spot.angle = 120;
    spot.intensity = 6;
    spot.haze = 0;
    f.lights.spots.push_back(spot);

    renderer_->LoadSurfaceMaps(NW_CONTENT_DIR "/textures");
    f.items[0].material.relief = 0.0f;
    renderer_->Render(f);
    const Image flat = renderer_->ReadPixels();
    f.items[0].material.relief = 1.0f;
    renderer_->Render(f);
    const Image bumped = renderer_->ReadPixels();
    // The tiles' edges face the light or turn from it: neighbours differ where the flat wall is even.
    EXPECT_GT(RowSpread(bumped, 45, 20, 140), RowSpread(flat, 45, 20, 140));
    float change = 0;
    for (int x = 20; x < 140; ++x) change += std::fabs(float(bumped.Pixel(x, 45)[0]) - float(flat.Pixel(x, 45)[0]));
    EXPECT_GT(change / 120.0f, 4.0f);

    Renderer r;
    ASSERT_TRUE(r.Init(*window_));
    LogCapture log;
    r.LoadSurfaceMaps("/nonexistent/textures");
    const auto& lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.starts_with("Renderer: surface map /nonexistent/textures/tiles.surface.png");
                            }),
              1);
    r.Render(f);
    EXPECT_NEAR(RowSpread(r.ReadPixels(), 45, 20, 140), RowSpread(flat, 45, 20, 140), 1.0f);
}

TEST_F(RendererSmokeTest, ADecalOnTheFloorIsLitAndShadowedAndCastsNothing) {
    RenderFrame f = ShadowedFloor(*renderer_);
    renderer_->Render(f);
    const Image bare = renderer_->ReadPixels();
    // Scorch marks in the light beside the box and in its shadow under it.
    Decal scorch;
    scorch.kind = DecalKind::Scorch;
    for (const Vec3 at : {Vec3(1, -1, 4), Vec3(0, -1, 4)}) {
        DrawItem mark;
        mark.mesh = renderer_->Builtin(BuiltinMesh::Quad);
        mark.position = at + Vec3(0, 0.004f, 0);
        mark.rotation = Quat::Euler(90, 0, 0);  // facing up
        mark.scale = {1.2f, 1.2f, 1};
        mark.material = scorch.MakeMaterial();
        mark.castShadows = false;
        f.items.push_back(mark);
    }
    renderer_->Render(f);
    const Image marked = renderer_->ReadPixels();
    // Seen at a slant, the floor beside the box spans rows 23..27 of column 99 and the box's shadow rows 23..26
    // of column 80: the lit mark is soot-black at its heart, the shaded one stays as dark as the shadow.
    int darkest = 255;
    for (int y = 23; y <= 27; ++y) darkest = std::min(darkest, Red(marked, 99, y));
    EXPECT_LT(darkest * 5, Red(bare, 99, 25)) << "the soot darkens the lit floor";
    for (int y = 23; y <= 26; ++y) EXPECT_LE(Red(marked, 80, y), Red(bare, 80, y) + 1) << "row " << y;
    EXPECT_EQ(scorch.MakeMaterial().blend, BlendMode::Alpha);
}

}  // namespace
}  // namespace nw
