/*
 * Checks the parts of rendering that work on plain data, with no window or GL context: images made
 * from a name, PNG files, and the lists of sprites and UI elements that a frame is filled with.
 * Images hold four bytes per pixel, red, green, blue and alpha, with row 0 at the bottom, and the
 * pixel positions below rely on that. Texture tests sample single pixels or sum over the image,
 * since the exact look may change. The burst and button tests expand one description into a list
 * and check its order, sizes and limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/render/ProceduralTexture.h"
#include "platform/render/RenderFrame.h"

namespace nw {
namespace {

// Mean absolute difference in red between two pixel columns.
float ColumnDifference(const Image& img, int a, int b) {
    // The image must not be empty, as the sum is divided by its height.
    float sum = 0;
    for (int y = 0; y < img.height; ++y) sum += std::fabs(float(img.Pixel(a, y)[0]) - float(img.Pixel(b, y)[0]));
    return sum / static_cast<float>(img.height);
}

TEST(ProceduralTextureTest, EveryNameMakesAFullImage) {
    for (const std::string& name : ProceduralTextureNames()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsProceduralTexture(name));
        const Image img = GenerateTexture(name, 64);
        ASSERT_FALSE(img.Empty());
        EXPECT_EQ(img.width, 64);
        EXPECT_EQ(img.height, 64);
    }
    // An unknown name is refused by the lookup and gives an empty image, not a substitute.
    EXPECT_FALSE(IsProceduralTexture("bricks"));
    EXPECT_TRUE(GenerateTexture("bricks").Empty());
}

TEST(ProceduralTextureTest, SurfacesTileWithoutASeam) {
    // Across the wrap-around edge the texture changes no more than between
    // neighbouring columns inside it (a seam would be many times larger).
    for (const char* name : {"noise", "concrete", "metal", "wallpaper", "planks", "tiles"}) {
        SCOPED_TRACE(name);
        const Image img = GenerateTexture(name, 128);
        // Two pairs of inner columns are averaged, so one odd pair, such as a joint between tiles,
        // counts for less.
        const float inside = (ColumnDifference(img, 40, 41) + ColumnDifference(img, 90, 91)) * 0.5f;
        // Columns 127 and 0 become neighbours when the texture repeats. With an inner difference
        // of 4 the limit is 14; the added 2 leaves room for textures so even that the inner
        // difference is close to 0.
        EXPECT_LT(ColumnDifference(img, 127, 0), inside * 3.0f + 2.0f);
    }
}

TEST(ProceduralTextureTest, SpritesAreShapesInAlpha) {
    const auto alpha = [](const Image& img, int x, int y) { return img.Pixel(x, y)[3]; };
    const Image circle = GenerateTexture("circle", 64);
    EXPECT_EQ(alpha(circle, 32, 32), 255);
    EXPECT_EQ(alpha(circle, 0, 0), 0);
    const Image ring = GenerateTexture("ring", 64);
    EXPECT_EQ(alpha(ring, 32, 32), 0);
    EXPECT_EQ(alpha(ring, 32, 58), 255);  // on the band, 0.82 of the radius out
    // Steps of 0, 16 and 30 pixels from the centre must each be fainter than the last.
    const Image glow = GenerateTexture("glow", 64);
    EXPECT_GT(alpha(glow, 32, 32), alpha(glow, 32, 48));
    EXPECT_GT(alpha(glow, 32, 48), alpha(glow, 32, 62));
    const Image arrow = GenerateTexture("arrow", 64);
    EXPECT_GT(alpha(arrow, 32, 12), 200);  // wide at the bottom (row 0 is the bottom)
    EXPECT_EQ(alpha(arrow, 8, 50), 0);     // narrow at the top
    // The turned arrows: wide at the side they point away from, empty in the corners beside their tip.
    const struct {
        // One point in the wide part and one in a corner beside the tip. The corner is used
        // because the tip itself is covered.
        const char* name;
        int wideX, wideY, tipCornerX, tipCornerY;
    } turned[] = {{"arrow-left", 52, 32, 12, 56}, {"arrow-down", 32, 52, 56, 12}, {"arrow-right", 12, 32, 52, 56}};
    for (const auto& t : turned) {
        const Image img = GenerateTexture(t.name, 64);
        EXPECT_GT(alpha(img, t.wideX, t.wideY), 200) << t.name;
        EXPECT_EQ(alpha(img, t.tipCornerX, t.tipCornerY), 0) << t.name;
    }
}

TEST(ProceduralTextureTest, PngRoundTripKeepsRowsBottomUp) {
    Image img;
    img.width = 3;
    img.height = 2;
    // The two rows differ, so a flipped image would fail. Alphas of 128 and 0 also show that
    // colour is kept as it is under partial and full transparency.
    img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,  // bottom row
                10, 20, 30, 255, 40, 50, 60, 128, 70, 80, 90, 0};
    const std::string path = ::testing::TempDir() + "/nw_render_roundtrip.png";
    ASSERT_TRUE(WritePng(path, img));
    const Image back = LoadImageFile(path);
    ASSERT_FALSE(back.Empty());
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, img.rgba);
    std::string error;
    // The error argument is optional; when given, it receives a message that names the path.
    EXPECT_TRUE(LoadImageFile("/nonexistent.png", &error).Empty());
    EXPECT_NE(error.find("/nonexistent.png"), std::string::npos);
    EXPECT_FALSE(WritePng(path, Image{}));
}

TEST(ParticleBurstTest, SparksFlyInsideTheConeAndBurnOut) {
    ParticleBurst b;
    b.origin = {1, 2, 3};
    // The direction is deliberately not of unit length: the distance check below shows that its
    // length does not make the sparks faster.
    b.direction = {0, 0, 2};
    b.spread = 20;
    b.count = 40;
    // Half of the lifetime, so alpha should be 1 - 0.05 / 0.1 = 0.5.
    b.age = 0.05f;
    b.lifetime = 0.1f;
    std::vector<Sprite> sparks;
    ExpandParticleBurst(b, sparks);
    ASSERT_EQ(sparks.size(), 41u);  // the flash and every spark
    EXPECT_EQ(sparks[0].position, b.origin);
    for (std::size_t i = 1; i < sparks.size(); ++i) {
        const Vec3 d = sparks[i].position - b.origin;
        EXPECT_LE(Vec3::Angle(d, b.direction), 20.0f + 1e-3f);
        EXPECT_LE(d.Magnitude(), b.speed * b.age + 1e-4f);
        EXPECT_EQ(sparks[i].blend, BlendMode::Additive);
        EXPECT_NEAR(sparks[i].color.a, 0.5f, 1e-5f);  // half-way through its life
    }
    // Expanding the same burst twice must give the same positions. Otherwise sparks would jump
    // about when a burst is expanded anew for each frame.
    std::vector<Sprite> again;
    ExpandParticleBurst(b, again);
    ASSERT_EQ(again.size(), sparks.size());
    for (std::size_t i = 0; i < sparks.size(); ++i) EXPECT_EQ(again[i].position, sparks[i].position);

    // Before the start, exactly at the lifetime of 0.1, and well after it: a burst that has
    // reached its lifetime already draws nothing.
    const float ages[] = {-0.01f, 0.1f, 0.5f};
    for (float age : ages) {
        b.age = age;
        std::vector<Sprite> none;
        ExpandParticleBurst(b, none);
        EXPECT_TRUE(none.empty()) << age;
    }
}

TEST(UiElementTest, ButtonIsFrameFillAndCentredLabel) {
    std::vector<UiElement> ui;
    const UiRect r{100, 200, 180, 48};
    AppendButton(ui, r, "Resume", 24);
    ASSERT_EQ(ui.size(), 3u);
    EXPECT_EQ(ui[0].kind, UiElement::Kind::Rect);
    EXPECT_EQ(ui[0].rect, r);
    EXPECT_EQ(ui[1].kind, UiElement::Kind::Rect);
    // Two pixels come off each side: 180 - 4 = 176 wide and 48 - 4 = 44 high.
    EXPECT_EQ(ui[1].rect, (UiRect{102, 202, 176, 44}));  // inside a 2 px frame
    EXPECT_EQ(ui[2].kind, UiElement::Kind::Text);
    EXPECT_EQ(ui[2].text, "Resume");
    EXPECT_EQ(ui[2].rect, r);
    EXPECT_EQ(ui[2].align, HAlign::Center);
    EXPECT_EQ(ui[2].valign, VAlign::Middle);
    // Both corners count as inside, the far one being 100 + 180 and 200 + 48.
    EXPECT_TRUE(r.Contains({100, 200}));
    EXPECT_TRUE(r.Contains({280, 248}));
    EXPECT_FALSE(r.Contains({99.9f, 220}));
}

TEST(SurfaceMap, EveryMapTilesWithoutANetTiltAndKeepsItsRoughnessInRange) {
    for (const std::string& name : SurfaceMapNames()) {
        const Image img = GenerateSurfaceMap(name, 64);
        ASSERT_FALSE(img.Empty()) << name;
        // Slopes of a height that wraps sum to nothing: a map that leans would tilt the whole wall.
        double sx = 0, sy = 0;
        int smooth = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const std::uint8_t* p = img.Pixel(x, y);
                // Red and green hold the sideways slopes, with 127.5 as the middle of the byte
                // range and so no slope. Blue points out of the wall and alpha is the roughness.
                sx += p[0];
                sy += p[1];
                EXPECT_GE(p[2], 128) << name << " has a normal facing into the wall";
                // 26 is about a tenth of 255. Fewer than 409 of the 4096 pixels may be that
                // smooth.
                smooth += p[3] < 26 ? 1 : 0;
            }
        const double n = img.width * img.height;
        EXPECT_NEAR(sx / n, 127.5, 2.0) << name;
        EXPECT_NEAR(sy / n, 127.5, 2.0) << name;
        EXPECT_LT(smooth, img.width * img.height / 10) << name << " is mirror-like";
    }
    // "circle" is a valid texture but has no surface map, so it gives an empty image just like an
    // unknown name.
    EXPECT_TRUE(GenerateSurfaceMap("circle").Empty());
    EXPECT_TRUE(GenerateSurfaceMap("no such texture").Empty());
}

TEST(DecalTextures, AreClearAtTheBorderSoTheQuadNeverShows) {
    for (const char* name : {"decal-blood", "decal-grime", "decal-scorch", "decal-footprints", "decal-water"}) {
        const Image img = GenerateTexture(name, 64);
        ASSERT_FALSE(img.Empty()) << name;
        int border = 0, covered = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int a = img.Pixel(x, y)[3];
                // Keeps the highest alpha on the outermost ring of pixels, so a single opaque one
                // is enough to fail.
                if (x == 0 || y == 0 || x == 63 || y == 63) border = std::max(border, a);
                covered += a > 128 ? 1 : 0;
            }
        EXPECT_LE(border, 8) << name;
        // More than 81 of the 4096 pixels must be over half opaque, or an empty texture would pass
        // the border check.
        EXPECT_GT(covered, 64 * 64 / 50) << name << " shows almost nothing";
    }
}

}  // namespace
}  // namespace nw
