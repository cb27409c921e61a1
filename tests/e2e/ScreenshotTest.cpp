// The windowed game as a player starts it: a real window (SDL's offscreen
// driver, Mesa's software GL), a few frames, a screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/ProceduralTexture.h"
#include "support/RunGame.h"

namespace nw::test {
namespace {

int RunWindowedGame(const std::string& args, std::string& out) {
    return RunGame(args, out, "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null");
}

TEST(Screenshot, ShowroomFramesEndInAPngThatShowsTheRoom) {
    const std::string png = ::testing::TempDir() + "/showroom_e2e.png";
    std::filesystem::remove(png);
    std::string out;
    const int code = RunWindowedGame("--scene Showroom --frames 3 --screenshot " + png, out);
    if (code == 3) GTEST_SKIP() << "no OpenGL context here: " << out;
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("Showroom: 3 frames"), std::string::npos) << out;
    ASSERT_TRUE(std::filesystem::exists(png)) << out;

    std::string error;
    const Image image = LoadImageFile(png, &error);
    ASSERT_FALSE(image.Empty()) << error;
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);
    // Lit geometry, not a black or single-colour frame: a fair share of
    // pixels are clearly lit, and they are not all alike.
    int lit = 0, minLum = 255, maxLum = 0;
    for (int y = 0; y < image.height; y += 4)
        for (int x = 0; x < image.width; x += 4) {
            const std::uint8_t* p = image.Pixel(x, y);
            const int lum = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
            lit += lum > 40;
            minLum = std::min(minLum, lum);
            maxLum = std::max(maxLum, lum);
        }
    const int samples = (image.width / 4) * (image.height / 4);
    EXPECT_GT(lit, samples / 10) << "lit samples: " << lit << " of " << samples;
    EXPECT_GT(maxLum - minLum, 100);
}

TEST(Screenshot, TheHeadsetMenuIsDrawnOncePerEye) {
    const std::string png = ::testing::TempDir() + "/headset_menu_e2e.png";
    const std::string data = ::testing::TempDir() + "/headset_menu_e2e_data";
    std::filesystem::remove(png);
    std::filesystem::remove_all(data);
    std::string out;
    // Frames of software rendering are slow; each counts at most 0.1 s of game time.
    const int code = RunWindowedGame("--scene Oculus_MainMenu --scheme headset --frames 30 --data-dir " + data +
                                         " --screenshot " + png, out);
    if (code == 3) GTEST_SKIP() << "no OpenGL context here: " << out;
    ASSERT_EQ(code, 0) << out;
    std::string error;
    const Image image = LoadImageFile(png, &error);
    ASSERT_FALSE(image.Empty()) << error;
    // Side by side: each half shows the lit room and the menu's light text, much alike.
    long sum[2] = {0, 0};
    int bright[2] = {0, 0};
    const int half = image.width / 2;
    for (int y = 0; y < image.height; y += 4)
        for (int x = 0; x < image.width; x += 4) {
            const std::uint8_t* p = image.Pixel(x, y);
            const int lum = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
            sum[x >= half] += lum;
            bright[x >= half] += lum > 150;
        }
    EXPECT_GT(sum[0], 0);
    EXPECT_NEAR(static_cast<double>(sum[0]) / static_cast<double>(sum[1]), 1.0, 0.1);
    // The eyes open over the first 2 s of game time; a fast machine may not have got there.
    const auto at = out.find(" frames, ");
    const double gameSeconds = at == std::string::npos ? 0 : std::atof(out.c_str() + at + 9);
    if (gameSeconds < 2.5) return;
    EXPECT_GT(bright[0], 50) << "menu text in the left eye";
    EXPECT_GT(bright[1], 50) << "menu text in the right eye";
}

}  // namespace
}  // namespace nw::test
