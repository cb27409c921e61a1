// The windowed game as a player starts it: a real window (SDL's offscreen
// driver, Mesa's software GL), a few frames, a screenshot.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace nw::test
