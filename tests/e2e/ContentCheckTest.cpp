// The content check passes the shipped scenes and names each fault of a scene
// that loads but would go wrong in play; the plan of a scene is drawn headless.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/RunGame.h"

namespace nw::test {
namespace {

// The macro is wrapped in std::string first because two plain character arrays cannot be joined
// with +.
const std::string kFaults = std::string(NW_SOURCE_TESTS_DIR) + "/data/content-faults/scenes";

TEST(ContentCheck, TheShippedScenesHaveNoFaults) {
    std::string out;
    EXPECT_EQ(RunGame("content check", out), 0) << out;
    // The leading space is part of the match: without it a total of 10 or 20 faults would also
    // contain "0 faults" and pass.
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
        // Run-time state is no setting: the file, the object and the field.
        "Level_RunTimeState: does not load: Level_RunTimeState.json: /Objects/Zombie: Enemy.alive: run-time state (read-only); a scene cannot set it",
        // The rig reached by the path of its insides, not by its role: the file, the object and the field.
        "Level_1: RigByPath: Eventer._Action[0].target: \"Player/Body/UpperBody/Head/Camera/SubtitleCanvas/SubtitlePlate/"
        "Subtitle\" spells the player rig's insides: use its role",
        // A second object of a name beside the first is out of reach of every path.
        "Level_1: Twin: two root objects of this name: a path reaches only the first",
        "content check: 4 scenes, 28 faults",
    };
    for (const char* line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(out.find("SignRight"), std::string::npos) << "it faces the floor\n" << out;
}

// Code 2 keeps a folder with nothing to check apart from faults found (1) and a pass (0), so a
// mistyped path cannot look like a good result.
TEST(ContentCheck, AnEmptyFolderIsABadArgument) {
    std::string out;
    EXPECT_EQ(RunGame("content check --scenes " + std::string(NW_SOURCE_TESTS_DIR) + "/data/content-faults/walkthroughs", out), 2);
}

// A folder of hostile scene files made for one test (a FIFO cannot be checked in).
class HostileScenes : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::string(NW_TEST_TMPDIR) + "/hostile_XXXXXX";
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

// Read as the game reads them: nothing blocks, nothing recurses without end.
TEST_F(HostileScenes, ContentCheckRefusesDeepNestingAndFifosWithOneLineEach) {
    std::ofstream(dir / "deep.json") << std::string(200000, '[') << std::string(200000, ']');
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    std::string out;
    EXPECT_EQ(RunGame("content check --scenes " + dir.string(), out, "timeout 30"), 1) << out;
    EXPECT_NE(out.find("deep: line 1: values nest deeper than 128 levels"), std::string::npos) << out;
    EXPECT_NE(out.find("fifo: not a regular file"), std::string::npos) << out;
    EXPECT_NE(out.find("content check: 2 scenes, 2 faults"), std::string::npos) << out;
}

// A closed door fills its doorway: a doorway wider than the leaf is a fault, a leaf wider than its doorway
// (it sits in the jamb) is one too, naming both widths; one that fits is neither.
TEST_F(HostileScenes, ContentCheckFaultsADoorwayThatDoesNotFitItsLeaf) {
    auto scene = [](float jamb) {
        const std::string wallB = std::to_string(jamb + 1.0f);
        return R"({"objects": [
            {"name": "WallA", "position": [-1, 1.25, 0], "components": [{"type": "BoxCollider", "size": [2, 2.5, 0.2]}]},
            {"name": "WallB", "position": [)" + wallB + R"(, 1.25, 0], "components": [{"type": "BoxCollider", "size": [2, 2.5, 0.2]}]},
            {"prefab": "Door", "name": "Door", "position": [0, 0, 0]}]})";
    };
    std::ofstream(dir / "Wide.json") << scene(1.3f);
    std::ofstream(dir / "Fitting.json") << scene(1.1f);
    std::ofstream(dir / "Narrow.json") << scene(1.0f);
    std::string out;
    RunGame("content check --scenes " + dir.string(), out, "timeout 60");
    EXPECT_NE(out.find("Wide: Door: the doorway is wider than the door's leaf: a gap beside its free edge"), std::string::npos) << out;
    EXPECT_NE(out.find("Narrow: Door: the door's leaf is 1.10 m wide, its doorway 1.00 m: the leaf sits in the jambs"),
              std::string::npos) << out;
    EXPECT_EQ(out.find("Wide: Door: the door's leaf"), std::string::npos) << out;
    EXPECT_EQ(out.find("Fitting: Door:"), std::string::npos) << out;
    EXPECT_NE(out.find("content check: 3 scenes, 2 faults"), std::string::npos) << out;
}

// A teleporter links its two ends for the walk check: a stile acted on and a trigger that keeps the player
// where it puts them; one with a Timer brings the player back and links nothing.
TEST_F(HostileScenes, ContentCheckWalksThroughTeleporters) {
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "walkthroughs");
    auto floor = [](const char* name, int x, int z) {
        return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) + ", -0.5, " +
               std::to_string(z) + R"(], "components": [{"type": "BoxCollider", "size": [6, 1, 6]}]},)";
    };
    auto trigger = [](const char* name, int x, const char* to, float timer) {
        return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 1, -2], "components": [{"type": "Eventer"}, {"type": "Event_Teleport", "_TargetTransform": ")" + to +
               R"(", "_StaticY": true, "Timer": )" + std::to_string(timer) +
               R"(}], "children": [{"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "EventerCollision"}]}]},)";
    };
    std::ofstream(dir / "scenes" / "Trip.json") << R"({"objects": [
        {"prefab": "GameManager"},
        {"prefab": "PlayerRig", "position": [0, 0.9, 0]},)" +
        floor("Start", 0, 0) + floor("Island", 40, 0) + floor("Kept", 0, 40) + floor("Away", -40, 0) + R"(
        {"name": "Stile", "position": [2, 1, 2], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
            {"type": "objTeleporter", "targetPosition": [40, 0.9, 0]}]},
        {"name": "Ladder", "position": [41, 1, 2], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
            {"type": "objTeleporter", "targetPosition": [0, 0, -1]}]},)" +
        trigger("Drop", -2, "Kept", 0) + trigger("Blink", 2, "Away", 2.5f) + R"(
        {"name": "End"}]})";
    std::ofstream(dir / "walkthroughs" / "Trip.txt") << "goto 1 0 1\n"
                                                        "goto 40 0 -1\n"      // over the stile
                                                        "goto -1 0 1\n"       // down the ladder
                                                        "goto 1 0 40\n"       // through the drop
                                                        "goto -40 0 1\n"      // the blink comes back: no way there
                                                        "act Stile\n"
                                                        "goto 41 0 1\n";      // acting on it puts the player across
    std::string out;
    EXPECT_EQ(RunGame("content check --scenes " + (dir / "scenes").string(), out, "timeout 60"), 1) << out;
    EXPECT_NE(out.find("Trip.txt:5: goal 'goto -40 0 1' cannot be walked to from the goal before (nor through a teleporter)"),
              std::string::npos) << out;
    EXPECT_NE(out.find("content check: 1 scenes, 1 fault\n"), std::string::npos) << out;
}

// A write that cannot land whole is a failure, never "written".
TEST_F(HostileScenes, MapOutThatCannotBeWrittenFails) {
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.png");
    for (const std::string& target : {std::string("/dev/full"), (dir / "fifo.png").string(), (dir / "folder.png").string(),
                                     (dir / "missing" / "x.png").string()}) {
        std::string out;
        EXPECT_EQ(RunGame("map Gallery --out " + target, out, "timeout 30"), 2) << target << "\n" << out;
        EXPECT_NE(out.find("map: cannot write " + target), std::string::npos) << out;
        EXPECT_EQ(out.find("plan written"), std::string::npos) << out;
    }
    EXPECT_EQ(std::filesystem::status("/dev/full").type(), std::filesystem::file_type::character);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"fifo.png", "folder.png"})) << "no temporary file stays";
}

// The top-level folder options hold for the subcommands; a bad folder is refused, not crashed on.
TEST_F(HostileScenes, SubcommandsHonourTheFolderOptions) {
    std::filesystem::create_directories(dir / "content" / "scenes");
    std::ofstream(dir / "content" / "scenes" / "Typed.json") << R"({"objects": [{"name": 5}]})";
    std::filesystem::create_directory_symlink(dir / "loopB", dir / "loopA");
    std::filesystem::create_directory_symlink(dir / "loopA", dir / "loopB");
    const std::string content = (dir / "content").string();
    struct Case {
        std::string args;
        std::string environment;
        int status;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"--content-dir " + content + " map Typed --out " + (dir / "t.png").string(), "", 1, "Typed.json: /?: name: expected a string"},
        {"--content-dir " + content + " content check", "", 1, "content check: 1 scenes, 1 fault"},
        {"--data-dir " + dir.string() + " saves list", "", 0, "no records in " + (dir / "saves").string()},
        {"--data-dir " + dir.string() + " saves list --data-dir /tmp", "", 2, "--data-dir is given twice"},
        {"--headless --scene Level_1 --frames 1", "NIGHTWARD_CONTENT=" + (dir / "loopA").string(), 2,
         "NIGHTWARD_CONTENT: " + (dir / "loopA").string() + ": Too many levels of symbolic links"},
        {"--headless --scene Level_1 --seconds 1e-300", "", 0, "Level_1: 1 frames"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunGame(c.args, out, c.environment + " timeout 60"), c.status) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.args << "\n" << out;
    }
}

TEST(SceneMap, DrawsThePlanOfALevelWithoutADisplay) {
    const std::string file = std::string(NW_BINARY_DIR) + "/map-Gallery.png";
    // A picture left by an earlier run would satisfy the size check below, so it goes first;
    // remove does not mind a missing file.
    std::filesystem::remove(file);
    std::string out;
    // ASSERT stops the test here on failure, since file_size throws when no file was written.
    ASSERT_EQ(RunGame("map Gallery --out " + file, out, "DISPLAY="), 0) << out;
    EXPECT_GT(std::filesystem::file_size(file), 10000u);
    EXPECT_EQ(RunGame("map NoSuchScene --out " + file, out), 1);
}

}  // namespace
}  // namespace nw::test
