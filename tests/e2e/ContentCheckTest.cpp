// The content check passes the shipped scenes and names each fault of a scene
// that loads but would go wrong in play; the plan of a scene is drawn headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunGame.h"

namespace nw::test {
namespace {

const std::string kFaults = std::string(NW_SOURCE_TESTS_DIR) + "/data/content-faults/scenes";

TEST(ContentCheck, TheShippedScenesHaveNoFaults) {
    std::string out;
    EXPECT_EQ(RunGame("content check", out), 0) << out;
    EXPECT_NE(out.find(" 0 faults"), std::string::npos) << out;
}

TEST(ContentCheck, EachKindOfFaultIsOneLine) {
    std::string out;
    EXPECT_EQ(RunGame("content check --scenes " + kFaults, out), 1) << out;
    const char* expected[] = {
        "Level_1: Hum: audio emitter set to play has no clip",
        "Level_1: SilentTrigger: Event_Audio without an audio emitter on its object",
        "Level_1: AmmoTrigger: Event_SpawnAmmo without _TargetAmmoBox",
        "Level_1: TwoTrips: 2 Event_Teleport on one trigger",
        "Level_1: TwoTrips/Gaze: EventerRaycast on an object not tagged \"EventRaycast\"",
        "Level_1: no object tagged \"Objects\"",
        "Level_1: no object \"Losing\"",
        "Level_1: no object \"Music1\"",
        "Level_1: no object \"Objects/Enable/Zombie_Animated_Punching_1\"",  // stage 2 has its script
        "Level_1: no object \"LandscapeCanvas\"",                            // and stage 3
        "Level_1: LateTrigger: waits for stage 5, which nothing in the scene sets",
        "Level_1: landing spot of stage 2 has no floor under it",
        "Level_1: landing spot of stage 3 has no floor under it",
        "Level_1: SignBackwards: 3D text \"EXIT\" faces away from where the player stands: it reads mirrored",
        // Floor on both sides, but the far side is behind the wall it faces: seen only from behind.
        "Level_1: BoardToTheWall: 3D text \"PLATFORM 2\" faces away from where the player stands",
        "Level_1.txt:3: goal 'goto 40 0 0' cannot be walked to from the goal before",
        "Level_1.txt:4: stage 5 is never set in the scene",
        "Oculus_MainMenu: TutorialDialogues: 2 tutorial panels; tasks 1 to 7 and their confirmations need 14",
        "Oculus_MainMenu: TutorialDialogues: task 6 can never be completed",
        "Oculus_MainMenu: TutorialDialogues: no \"OculusMenu\" with OculusMainMenu",
        "Level_End_Nowhere: end scene with no way on: nothing sets stage 101, 102, 103 or 104",
        "content check: 3 scenes, 25 faults",
    };
    for (const char* line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(out.find("SignRight"), std::string::npos) << "it faces the floor\n" << out;
}

TEST(ContentCheck, AnEmptyFolderIsABadArgument) {
    std::string out;
    EXPECT_EQ(RunGame("content check --scenes " + std::string(NW_SOURCE_TESTS_DIR) + "/data/content-faults/walkthroughs", out), 2);
}

TEST(SceneMap, DrawsThePlanOfALevelWithoutADisplay) {
    const std::string file = std::string(NW_BINARY_DIR) + "/map-Gallery.png";
    std::filesystem::remove(file);
    std::string out;
    ASSERT_EQ(RunGame("map Gallery --out " + file, out, "DISPLAY="), 0) << out;
    EXPECT_GT(std::filesystem::file_size(file), 10000u);
    EXPECT_EQ(RunGame("map NoSuchScene --out " + file, out), 1);
}

}  // namespace
}  // namespace nw::test
