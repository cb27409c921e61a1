// Sound heard round a corner, in the windowed game with a real OpenAL mixer
// (its null output): two rooms share a wall whose doorway is off the straight
// line from the ear to the source. Through the open doorway the sound is only
// lightly muffled; with the door shut it is muffled as through the wall.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunDirTest.h"
#include "support/RunGame.h"

namespace nw::test {
namespace {

namespace fs = std::filesystem;

// The ear at (1, 1.6, 2) in the near room (x 0..5, z 0..5), the source at (1, 1.6, 8) in the far one; the
// doorway at x 3.5..4.5 of the wall between. A walker makes the scene build its walk mesh.
std::string Scene(bool door) {
    const std::string doorObject = door ? R"(, "object": {"prefab": "Door", "name": "Door"})" : "";
    return R"({"settings": {"nav": {"agentRadius": 0.3}}, "objects": [
        {"name": "Level", "building": {"rooms": [
            {"name": "Near", "x": [0, 5], "z": [0, 5], "walls": "walls", "floor": "floor",
             "doors": [{"wall": "north", "at": 4.0, "width": 1.0, "hinge": "left")" +
           doorObject + R"(}]},
            {"name": "Far", "x": [0, 5], "z": [5, 10]}]}},
        {"name": "Ear", "tag": "MainCamera", "position": [1, 1.6, 2], "components": [{"type": "Camera"}]},
        {"name": "Source", "position": [1, 1.6, 8],
         "components": [{"type": "AudioSource", "clip": "Wind", "loop": true, "playOnAwake": true, "spatial": true}]},
        {"name": "Walker", "position": [4.5, 0, 9.5], "components": [{"type": "NavMeshAgent"}]}]})";
}

class SoundRoundCorner : public RunDirTest<> {
protected:
    SoundRoundCorner() : RunDirTest("sound-corner") {}
};

TEST_F(SoundRoundCorner, AnOpenDoorwayLetsItRoundLightlyMuffledAShutDoorMufflesItFully) {
    // The game's content with two scenes of our own.
    const fs::path content = dir / "content";
    fs::create_directories(content / "scenes");
    for (const fs::directory_entry& e : fs::directory_iterator(NW_CONTENT_DIR))
        if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), content / e.path().filename());
    std::ofstream(content / "scenes" / "CornerOpen.json") << Scene(false);
    std::ofstream(content / "scenes" / "CornerShut.json") << Scene(true);
    struct Case {
        const char* scene;
        float lowest, highest;  // walls heard
    };
    for (const Case& c : {Case{"CornerOpen", 0.05f, 0.4f}, Case{"CornerShut", 1.0f, 1.0f}}) {
        std::string out;
        const int code = RunGame("--scene " + std::string(c.scene) + " --frames 12 --content-dir " + content.string() +
                                     Data() + " --print Source/AudioSource.wallsBetween",
                                 out, "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null");
        if (code == 3) GTEST_SKIP() << "no OpenGL context here: " << out;
        ASSERT_EQ(code, 0) << out;
        if (out.find("; playing silent") != std::string::npos) GTEST_SKIP() << "no OpenAL device here: " << out;
        const std::string key = "Source/AudioSource.wallsBetween = ";
        const std::size_t at = out.find(key);
        ASSERT_NE(at, std::string::npos) << out;
        const float walls = std::stof(out.substr(at + key.size()));
        EXPECT_GE(walls, c.lowest) << c.scene << "\n" << out;
        EXPECT_LE(walls, c.highest) << c.scene << "\n" << out;
    }
}

}  // namespace
}  // namespace nw::test
