// The "Shadows" test scene rendered by the windowed game (SDL's offscreen
// driver, Mesa's software GL) and read back from its screenshot: a box in a
// spot light's beam shades the wall behind it, so does a zombie figure, and a lamp behind a closed door
// lights nothing in the room in front of the door.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/ProceduralTexture.h"
#include "support/RunGame.h"

namespace nw::test {
namespace {

// Mean luminance (0..255) of a 9 x 9 patch around where a world point lands.
float Luminance(const Image& image, const CameraView& cam, Vec3 world) {
    const float aspect = static_cast<float>(image.width) / static_cast<float>(image.height);
    const Vec3 v = WorldToViewportPoint(cam, aspect, world);
    EXPECT_GT(v.z, 0.0f);
    EXPECT_TRUE(v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f) << v.x << ", " << v.y;
    const int cx = static_cast<int>(v.x * static_cast<float>(image.width));
    const int cy = static_cast<int>(v.y * static_cast<float>(image.height));  // Image rows run bottom up
    float sum = 0;
    int n = 0;
    for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const std::uint8_t* p = image.Pixel(x, y);
            sum += 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
            ++n;
        }
    return n > 0 ? sum / static_cast<float>(n) : 0.0f;
}

TEST(RenderShadows, TheBoxAndTheZombieShadeTheWallAndTheLampBehindTheDoorLightsNothingHere) {
    const std::string png = ::testing::TempDir() + "/shadows_scene.png";
    std::filesystem::remove(png);
    std::string out;
    const int code = RunGame("--scene Shadows --frames 3 --screenshot " + png, out,
                             "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null");
    if (code == 3) GTEST_SKIP() << "no OpenGL context here: " << out;
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("without shadows"), std::string::npos) << out;
    std::string error;
    const Image image = LoadImageFile(png, &error);
    ASSERT_FALSE(image.Empty()) << error;

    // The camera of content/scenes/Shadows.json.
    CameraView cam;
    cam.position = Vec3(0.6f, 1.6f, 0.6f);
    cam.rotation = Quat::Euler(2.9f, 67.6f, 0.0f);
    cam.fieldOfView = 60.0f;

    // The east wall's inner face is at x = 7.9; the box stands at z 2.7..3.3 between it and the spot light,
    // a zombie figure at (6, 0, 2). The camera sees the wall at z < 2.7.
    const float lit = Luminance(image, cam, Vec3(7.9f, 1.2f, 0.65f));
    const float shaded = Luminance(image, cam, Vec3(7.9f, 2.5f, 2.9f));  // above the zombie's head
    const float zombie = Luminance(image, cam, Vec3(7.9f, 1.0f, 1.55f));  // where its torso's shadow falls
    EXPECT_GT(lit, 60.0f);
    EXPECT_GT(lit, 5.0f * std::max(shaded, 1.0f)) << "lit " << lit << ", behind the box " << shaded;
    EXPECT_GT(lit, 5.0f * std::max(zombie, 1.0f)) << "lit " << lit << ", behind the zombie " << zombie;

    // The floor in front of the closed door, 4.6 m from the lamp in the next room
    // (range 10) and facing it: without shadows the lamp lights it through the wall.
    const float beside = Luminance(image, cam, Vec3(3.5f, 0.0f, 5.2f));
    EXPECT_LT(beside, 4.0f) << "the lamp behind the door shows through: " << beside;
}

}  // namespace
}  // namespace nw::test
