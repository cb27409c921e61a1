// The stages of the lift levels (Level_5, Level_6): each script's effects at its times.
#include <gtest/gtest.h>

#include "support/StageTimeline.h"
#include "settings/Management.h"
#include "settings/SaveRecords.h"
#include "story/Stages.h"

namespace nw::test {
namespace {

class LiftStagesTest : public StageTimelineTest {
protected:
    bool Playing(const std::string& name) { return StageTimelineTest::Playing("Audio/" + name); }
};

// At a time after the stage starts: which emitters play, what stage the manager holds, which scene runs.
struct Check {
    double at;
    std::vector<std::string> playing;
    std::vector<std::string> silent;
    int stage;
    const char* scene;
};

TEST_F(LiftStagesTest, EachStageDoesItsStepsAtItsTimes) {
    struct StageCase {
        StageStart start;  // a later stage is set 3 s in, some after the stage before it (the music it stops)
        std::vector<Check> checks;
    };
    const StageCase cases[] = {
        {{"Level_5", 18}, {{0.0, {"Music1"}, {"ElevatorStop"}, 18, "Level_5"},
                         {0.35, {"Music1"}, {"ElevatorStop"}, 18, "Level_5"},
                         {0.45, {"Music1", "ElevatorStop"}, {}, 18, "Level_5"}}},
        {{"Level_5", 19}, {{8.9, {}, {}, 19, "Level_5"}, {9.1, {}, {}, 20, "Level_5"}}},
        {{"Level_5", 21}, {{0.0, {"Music1", "ElevatorStart"}, {}, 21, "Level_5"},
                         {1.9, {"Music1", "ElevatorStart"}, {}, 21, "Level_5"},
                         {2.1, {"ElevatorStart"}, {"Music1"}, 21, "Level_5"},  // the 10 s fade stops it after 2 s
                         {10.9, {}, {}, 21, "Level_5"},
                         {11.1, {}, {}, 22, "Level_6"}}},  // eyes close at 10 s, the next scene 1 s later
        {{"Level_6", 22}, {{0.0, {"Music1"}, {"ElevatorStop", "Music2"}, 22, "Level_6"},
                         {0.95, {"Music1"}, {"ElevatorStop"}, 22, "Level_6"},
                         {1.05, {"Music1", "ElevatorStop"}, {}, 22, "Level_6"}}},
        {{"Level_6", 23}, {{0.0, {"Music1", "Music2"}, {}, 23, "Level_6"},
                         {1.9, {"Music1", "Music2"}, {}, 23, "Level_6"},
                         {2.1, {"Music2"}, {"Music1"}, 23, "Level_6"}}},
        {{"Level_6", 24, 3.0, false, 23}, {{0.95, {"Music2"}, {}, 24, "Level_6"}, {1.9, {}, {}, 24, "Level_6"},
                         {2.1, {}, {}, 25, "Level_7"}}},  // eyes close at 1 s, the next scene 1 s later
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(std::string(c.start.scene) + " stage " + std::to_string(c.start.stage));
        double start = 0;
        if (!StartStage(c.start, start)) continue;
        for (const Check& k : c.checks) {
            AdvanceTo(start, k.at);
            SCOPED_TRACE("at " + std::to_string(k.at) + " s");
            ASSERT_EQ(world.ActiveSceneName(), k.scene);
            EXPECT_EQ(Manager()->Stage, k.stage);
            if (world.ActiveSceneName() != c.start.scene) continue;
            for (const std::string& e : k.playing) EXPECT_TRUE(Playing(e)) << e;
            for (const std::string& e : k.silent) EXPECT_FALSE(Playing(e)) << e;
        }
    }
}

TEST_F(LiftStagesTest, TheOpeningStagesSaveAndSendTheirEvents) {
    for (const char* scene : {"Level_5", "Level_6"}) {
        SCOPED_TRACE(scene);
        log.Clear();
        StartFromMenu(scene);
        Settings::Instance()->_SavegameSlot = 1;
        Frames(1);
        EXPECT_TRUE(log.Contains("Saved!"));
        auto game = SaveStorage::Load<SaveTypeGame>("Savegame_1/SaveGame");
        ASSERT_TRUE(game);
        EXPECT_EQ(game->_Scene, scene);
        EXPECT_NE(AnalyticsText().find(std::string("\"event\":\"") + scene + "\""), std::string::npos) << AnalyticsText();
    }
}

}  // namespace
}  // namespace nw::test
