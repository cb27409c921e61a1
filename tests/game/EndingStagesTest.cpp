// Level_7's stages at their times, the ending in each kind of play, and the
// stages that leave a scene (101 to 104) with and without a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "GameFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/Analytics.h"
#include "player/Player.h"
#include "settings/Management.h"
#include "settings/SaveRecords.h"
#include "settings/Settings.h"
#include "story/Stages.h"

namespace nw::test {
namespace {

// Plays stages on the real scenes and checks sounds, interface, time scale and active scene just
// before and just after each timed event. Control enters through GoToStage on the scene's
// Management component or, in Level_7, through the opening stage that runs in the first frame. The
// kind of play comes from the Settings object: loading MainMenu creates it and it outlives later
// scene loads, so a test loads the menu, writes the settings and then loads the scene under test.
// Without that first step there is no Settings object, which is a developer run.
class EndingStagesTest : public GameFixture {
protected:
    // The analytics log is closed before the base fixture is torn down, so its file in the data
    // directory is no longer open by then. Events() may have closed it already, so a second Close
    // has to be harmless.
    void TearDown() override {
        Analytics::Close();
        GameFixture::TearDown();
    }
    // Looked up afresh on each call, because a scene load replaces the objects and a pointer kept
    // from the previous scene would dangle.
    Management* Manager() { return world.FindWithTag("Management")->GetComponent<Management>(); }
    Player* ThePlayer() { return world.FindWithTag("Playr")->GetComponent<Player>(); }
    bool Playing(const std::string& emitter) { return Obj("Audio/" + emitter)->GetComponent<AudioSource>()->IsPlaying(); }
    bool Shown(const std::string& path) { return world.FindWithTag("Playr")->Find(path)->ActiveSelf(); }
    // Closes the log before reading, so what was written is complete on disk. Call it once the
    // test has nothing more to record. A file that does not exist gives an empty string.
    std::string Events() {
        Analytics::Close();
        std::ifstream in(dataDir / "analytics.jsonl");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Matches the text anywhere inside a line, for messages of which the test knows just a part,
    // such as the name of a scene's file.
    bool Mentions(const std::string& text) {
        for (const std::string& line : log.Lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // The scene a stage went to: loaded when this build has it, else the attempt is in the log.
    void ExpectWentTo(const std::string& scene, const std::string& from) {
        if (std::filesystem::exists(world.ScenePath(scene))) {
            EXPECT_EQ(world.ActiveSceneName(), scene);
        } else {
            // A load that fails leaves the old scene active, so the test can go on from there.
            EXPECT_EQ(world.ActiveSceneName(), from);
            EXPECT_TRUE(Mentions(scene + ".json")) << scene;
        }
    }
    // Writes both records of a slot, the game and the player. A failed ASSERT in here returns from
    // this helper alone, and the calling test carries on.
    void SaveSlot(int slot, const std::string& scene) {
        SaveTypeGame game;
        game._Scene = scene;
        // Differs from the 25 with which Level_7 opens, so "Go To Stage 25" after a retry does not
        // echo the saved number.
        game._Stage = 22;
        ASSERT_TRUE(SaveStorage::Save(SlotId(slot, "/SaveGame"), game));
        ASSERT_TRUE(SaveStorage::Save(SlotId(slot, "/Player"), SaveTypePlayer{}));
    }
};

TEST_F(EndingStagesTest, Level7sStagesAtTheirTimes) {
    // Developer play: the opening stage runs as the scene starts.
    ASSERT_EQ(world.LoadSceneNow("Level_7"), "");
    Frames(1);
    EXPECT_TRUE(log.Contains("Go To Stage 25"));
    // Taken after the first frame, which ran the opening stage. The times in the table count from
    // here.
    const double start = world.GetTime().time;
    struct Step {
        std::function<void()> act;  // at the step's time, before the checks
        double at;                  // seconds after the opening stage
        std::vector<std::string> playing, silent;
    };
    // Rows run in order on one running scene, and pairs of rows bracket an event: the door is
    // silent at 0.95 and heard at 1.05, so it sounds at 1 s. Stage 26 starts at 10 and Music1
    // stops between 11.95 and 12.05, which is 2 s later.
    const Step steps[] = {
        {nullptr, 0.0, {"Music1", "Outside"}, {"CloseDoor", "Music2", "End"}},
        {nullptr, 0.95, {"Music1", "Outside"}, {"CloseDoor"}},
        {nullptr, 1.05, {"Music1", "Outside", "CloseDoor"}, {"Music2"}},
        {[this] { Manager()->GoToStage(26); }, 10.0, {"Music1", "Music2", "Outside"}, {}},
        {nullptr, 11.95, {"Music1", "Music2"}, {}},  // the 3 s fade-out stops it after 2 s
        {nullptr, 12.05, {"Music2", "Outside"}, {"Music1"}},
        {[this] { Manager()->GoToStage(27); }, 20.0, {"Music2", "Outside", "End"}, {}},
        {nullptr, 22.05, {"End"}, {"Music2", "Outside"}},
        {nullptr, 48.95, {"End"}, {}},
    };
    for (const Step& s : steps) {
        // Advances by what is left until the row's time, not by a fixed gap, so rounding to whole
        // frames does not add up along the table.
        Seconds(start + s.at - world.GetTime().time);
        if (s.act) s.act();
        for (const auto& e : s.playing) EXPECT_TRUE(Playing(e)) << e << " at " << s.at;
        for (const auto& e : s.silent) EXPECT_FALSE(Playing(e)) << e << " at " << s.at;
    }
    EXPECT_FALSE(Shown("Interface"));  // stage 27: controls and interface off, in the dark
    EXPECT_EQ(world.ActiveSceneName(), "Level_7");
    // The clock stands at 48.95 and moves to 50.05. Stage 27 began at 20, so the load starts at 49
    // and ends at 50.
    Seconds(1.1);  // 29 s, then the 1 s of the level load
    EXPECT_EQ(world.ActiveSceneName(), "Level_End_FullGame");
    const std::string events = Events();
    EXPECT_NE(events.find("\"Level_FullGameEnd\""), std::string::npos) << events;
    EXPECT_EQ(events.find("\"Level_7\""), std::string::npos) << events;  // the opening stage sends none
}

TEST_F(EndingStagesTest, TheOpeningStageSavesTheSlot) {
    StartFromMenu("Level_7");
    // Set between the load and the first frame: the opening stage runs in that frame and saves to
    // whatever slot is chosen by then.
    Settings::Instance()->_SavegameSlot = 3;
    Frames(1);
    EXPECT_TRUE(log.Contains("Saved!"));
    const auto game = SaveStorage::Load<SaveTypeGame>(SlotId(3, "/SaveGame"));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->_Scene, "Level_7");
    EXPECT_EQ(game->_Stage, 25);
}

TEST_F(EndingStagesTest, TheEndingOpensTheGameEndMenuInPhonePlayAndLoadsTheEndSceneInViewerPlay) {
    for (const bool viewer : {false, true}) {
        SCOPED_TRACE(viewer ? "viewer" : "phone");
        ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
        // Written before Level_7 loads, and on each pass, since the Settings object keeps the
        // value of the previous pass.
        Settings::Instance()->useVR = viewer;
        ASSERT_EQ(world.LoadSceneNow("Level_7"), "");
        Frames(1);
        Manager()->GoToStage(27);
        // Stops 0.05 s short of the 29 s at which the ending branches, to show that nothing has
        // changed yet in either kind of play.
        Seconds(28.95);
        EXPECT_FALSE(Shown("Interface"));
        EXPECT_FLOAT_EQ(world.GetTime().timeScale, 1.0f);
        Frames(6);  // frames, not seconds: the menu freezes game time
        if (!viewer) {
            // Controls back, the game-end menu over a frozen game, the scene kept.
            EXPECT_TRUE(Shown("Interface"));
            EXPECT_TRUE(Shown("Interface/TouchMenu/Canvas/GameEndMenu"));
            EXPECT_FALSE(Shown("Interface/TouchControls"));
            EXPECT_FLOAT_EQ(world.GetTime().timeScale, 0.00001f);
            // At a time scale of 0.00001 these frames add almost no game time, so a level load
            // waiting for its 1 s would not finish here. The active scene shows that the menu
            // holds the player in Level_7.
            Frames(120);
            EXPECT_EQ(world.ActiveSceneName(), "Level_7");
        } else {
            EXPECT_EQ(world.ActiveSceneName(), "Level_7");
            Seconds(1.0);
            EXPECT_EQ(world.ActiveSceneName(), "Level_End_FullGame");
        }
    }
}

TEST_F(EndingStagesTest, RetryGoesBackToTheSavedSceneOrStartsOver) {
    struct Case {
        const char* name;
        bool settings;
        const char* saved;  // the slot's scene; null: no record
        const char* expected;
        bool continues;
    };
    const Case cases[] = {
        {"a developer run", false, nullptr, "Level_1", false},  // first: the menu's settings object persists
        {"a save in this build's scene", true, "Level_7", "Level_7", true},
        {"no save", true, nullptr, "Level_1", false},
        {"a save of a scene this build lacks", true, "Level_Gone", "Level_1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the record an earlier case left in the slot, without which "no save" would find
        // Level_7.
        DeleteSlot(2);
        if (c.saved) SaveSlot(2, c.saved);
        if (c.settings) {
            ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
            Settings::Instance()->_SavegameSlot = 2;
            Settings::Instance()->useVR = true;
            // The case that continues leaves this true. Resetting it makes the check after stage
            // 101 measure that stage alone.
            Settings::Instance()->loadNextStage = false;
        }
        ASSERT_EQ(world.LoadSceneNow("Level_End_Death"), "");
        Frames(1);
        // Drops the lines logged so far, so "Loaded!" and "Go To Stage 25" can come just from the
        // retry.
        log.Clear();
        Manager()->GoToStage(101);
        if (c.settings) {
            // Read before another frame runs: the choice between continuing and starting over is
            // made inside GoToStage, ahead of the delayed load.
            EXPECT_EQ(Settings::Instance()->loadNextStage, c.continues);
        }
        // 0.95 s and then 1.05 s bracket the 1 s of the level load.
        Seconds(0.95);
        EXPECT_EQ(world.ActiveSceneName(), "Level_End_Death");
        Seconds(0.1);
        EXPECT_EQ(world.ActiveSceneName(), c.expected);
        if (c.continues) {
            EXPECT_TRUE(log.Contains("Loaded!"));  // the saved scene restores the slot's health and ammunition
            EXPECT_TRUE(log.Contains("Go To Stage 25"));
        }
        if (c.saved && !c.continues) {
            EXPECT_TRUE(Mentions("the saved scene 'Level_Gone' does not exist"));
        }
        if (!c.settings) {
            // Confirms that the case really ran without settings and that Level_1 did not create
            // them, which the order of the table relies on.
            ASSERT_EQ(Settings::Instance(), nullptr);
        }
    }
}

TEST_F(EndingStagesTest, TheMenuStagesPickTheHeadsetMenuOnTheHeadsetAndStage104GoesToLevel2) {
    struct Case {
        int stage;
        int settings;  // 0 none, 1 phone, 2 headset
        const char* expected;
    };
    const Case cases[] = {{102, 1, "MainMenu"}, {103, 1, "MainMenu"}, {102, 2, "Oculus_MainMenu"},
                          {103, 2, "Oculus_MainMenu"}, {104, 1, "Level_2"}, {104, 2, "Level_2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + (c.settings == 2 ? " headset" : " phone"));
        ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
        // Both flags are set for the headset and both cleared for the phone, before the end scene
        // loads.
        Settings::Instance()->OculusVR = c.settings == 2;
        Settings::Instance()->useVR = c.settings == 2;
        ASSERT_EQ(world.LoadSceneNow("Level_End_FullGame"), "");
        Frames(1);
        log.Clear();
        Manager()->GoToStage(c.stage);
        EXPECT_TRUE(log.Contains("Go To Stage " + std::to_string(c.stage)));
        Seconds(1.05);
        ExpectWentTo(c.expected, "Level_End_FullGame");
    }
}

TEST_F(EndingStagesTest, ADeveloperRunLeavesForLevel2OrTheMenuAndTheMenuIsHeard) {
    ASSERT_EQ(world.LoadSceneNow("Level_End_FullGame"), "");
    Frames(1);
    Manager()->GoToStage(104);
    Seconds(1.05);
    ExpectWentTo("Level_2", "Level_End_FullGame");
    // Runs in whichever scene the previous stage left active, so the Management component is
    // looked up again.
    Manager()->GoToStage(102);
    Seconds(1.05);
    ASSERT_EQ(world.ActiveSceneName(), "MainMenu");
    Seconds(1.0);
    // The master volume is not tied to a scene object, so a fade left at zero would carry over
    // into the menu and silence it.
    EXPECT_GT(AudioListener::MasterVolume(), 0.9f);  // the level load faded it out
}

}  // namespace
}  // namespace nw::test
