#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "autoplay/Autoplay.h"
#include "autoplay/Walkthrough.h"
#include "game/GameFixture.h"
#include "support/RunGame.h"
#include "support/RunDirTest.h"

namespace nw::test {
namespace {

class AutoplayTest : public RunDirTest<> {
protected:
    AutoplayTest() : RunDirTest("nightward_autoplay") {}
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        std::ofstream(path) << text;
        return path.string();
    }
    std::string out;
};

TEST_F(AutoplayTest, TheLevelOneWalkthroughCompletesInEachHandheldScheme) {
    // Touch play at an odd screen size: the stick and the look pad are found where the controls put them.
    const char* runs[] = {"--scheme developer", "--scheme touch", "--scheme touch --size 800x480",
                          "--scheme viewer-gamepad"};
    // The file on its own: the run ends with Level_1 instead of playing on into Level_2.
    const std::string walkthrough = std::string(NW_SOURCE_TESTS_DIR) + "/../content/walkthroughs/Level_1.txt";
    for (const char* run : runs) {
        EXPECT_EQ(RunGame("--headless --scene Level_1 --walkthrough " + walkthrough + " " + run + Data(), out), 0)
            << run << "\n" << out;
        EXPECT_NE(out.find("Walkthrough complete: 37 goals in "), std::string::npos) << run << "\n" << out;
        EXPECT_EQ(out.find("Walkthrough continues"), std::string::npos) << run << "\n" << out;
    }
}

TEST_F(AutoplayTest, TheGalleryIsPlayedThroughInEverySchemeThePhoneOffers) {
    // The cellar fight (the pistol, two zombies, a reload), items, locks, a lever, a drawer, a contact board and
    // doors, acted on by key, Use button, gaze, tap and pad.
    for (const char* scheme : {"developer", "touch", "viewer", "viewer-tap", "viewer-gamepad"}) {
        const std::string name = scheme;
        EXPECT_EQ(RunGame("--headless --scene Gallery --autoplay --scheme " + name + Data(), out), 0) << name << "\n" << out;
        EXPECT_NE(out.find("playing " + name), std::string::npos) << name << "\n" << out;
        EXPECT_NE(out.find("Walkthrough complete: 85 goals in "), std::string::npos) << name << "\n" << out;
        // Only head gaze acts by dwelling; every other scheme gives its action input.
        EXPECT_EQ(out.find("AutoClick!") != std::string::npos, name == "viewer") << name << "\n" << out;
    }
}

TEST_F(AutoplayTest, TheFarmLevelsArePlayedThroughInEverySchemeThePhoneOffers) {
    // Level_3: a note, the pump handle onto the pump, a door, a drawer, the key into the front door
    // (stage 12). Level_4: a key, the revolver (stage 14), two zombies shot on the way down, the lift
    // lever (stage 17), the player alive.
    const std::pair<const char*, const char*> levels[] = {{"Level_3", "41 goals"}, {"Level_4", "150 goals"}};
    for (const auto& [level, goals] : levels) {
        for (const char* scheme : {"developer", "touch", "viewer", "viewer-tap", "viewer-gamepad"}) {
            const std::string run = std::string(level) + " " + scheme;
            // The level's own walkthrough alone: a scene run would play on into the next level.
            const std::string walkthrough = std::string(NW_CONTENT_DIR) + "/walkthroughs/" + level + ".txt";
            EXPECT_EQ(RunGame("--headless --scene " + std::string(level) + " --walkthrough " + walkthrough + " --scheme " +
                                  scheme + Data(),
                              out),
                      0)
                << run << "\n" << out;
            EXPECT_NE(out.find("Walkthrough complete: " + std::string(goals) + " in "), std::string::npos) << run << "\n" << out;
        }
    }
}

TEST_F(AutoplayTest, TheCellarZombieStrikesTheUnarmedPlayerToDeathOneHitStrengthABlow) {
    // The goals read the player's HP after each blow: 4, 3, 2, 1, 0, then death.
    EXPECT_EQ(RunGame("--headless --scene Gallery --walkthrough " + std::string(NW_CONTENT_DIR) +
                          "/walkthroughs/GalleryDeath.txt" + Data(),
                      out),
              0)
        << out;
    EXPECT_NE(out.find("Walkthrough complete: 10 goals in "), std::string::npos) << out;
}

TEST_F(AutoplayTest, LevelSevenAndTheEndScreensArePlayedThroughInEveryScheme) {
    // The ending goes by the scheme: the end scene, or the game-end menu in phone play.
    // The end screens each take a way on and land in the scene it leads to.
    for (const char* scheme : {"developer", "touch", "viewer", "viewer-tap", "viewer-gamepad", "headset"}) {
        const std::string name = scheme;
        const std::string run = " --autoplay --scheme " + name + Data();
        EXPECT_EQ(RunGame("--headless --scene Level_7 --print tag:Playr/Player.HP" + run, out), 0) << name << "\n" << out;
        EXPECT_NE(out.find("Walkthrough complete: 105 goals in "), std::string::npos) << name << "\n" << out;
        EXPECT_NE(out.find(name == "touch" ? "\nLevel_7: " : "\nLevel_End_FullGame: "), std::string::npos) << name << "\n" << out;
        EXPECT_EQ(out.find("Level_End_Death"), std::string::npos) << name << "\n" << out;  // a careful walk survives
        EXPECT_EQ(RunGame("--headless --scene Level_End_Death" + run, out), 0) << name << "\n" << out;
        EXPECT_NE(out.find("Go To Stage 101"), std::string::npos) << name << "\n" << out;
        EXPECT_NE(out.find("\nLevel_1: "), std::string::npos) << name << "\n" << out;  // no save: starts over
        EXPECT_EQ(RunGame("--headless --scene Level_End_FullGame" + run, out), 0) << name << "\n" << out;
        EXPECT_NE(out.find("Go To Stage 103"), std::string::npos) << name << "\n" << out;
        EXPECT_NE(out.find(name == "headset" ? "\nOculus_MainMenu: " : "\nMainMenu: "), std::string::npos) << name << "\n" << out;
        // The hint under the lights is the headset controller's only on the headset build; a developer run has
        // no settings object and shows the normal one.
        EXPECT_NE(out.find(name == "headset" ? "active Texts/Hint/Headset only headset) met" : "active Texts/Hint/Normal except headset) met"), std::string::npos)
            << name << "\n" << out;
        EXPECT_EQ(out.find("Can't find Settings for OculusActivate Script") != std::string::npos, name == "developer")
            << name << "\n" << out;
    }
}

// The lodge door's leaf swings into the room, where the walk mesh does not know
// of it: from the ammo box straight to the yard gate the way lies behind it.
TEST_F(AutoplayTest, TheBotWalksRoundAnOpenDoorLeafTheWalkMeshDoesNotKnow) {
    const std::string file = Write("leaf.txt",
                                   "stage 25\n"
                                   "goto -6.5 0 1.3\n"
                                   "act Objects/Door_Lodge\n"
                                   "open Objects/Door_Lodge\n"
                                   "goto -6.5 0 -2.0\n"
                                   "act Objects/AmmoBox_Lodge\n"
                                   "goto -1.0 0 16.0 limit 15\n");
    for (const char* scheme : {"developer", "touch", "viewer-tap", "viewer-gamepad"}) {  // head-tilt walking: see docs/walkthrough.md
        EXPECT_EQ(RunGame("--headless --scene Level_7 --scheme " + std::string(scheme) + " --walkthrough " + file + Data(), out), 0)
            << scheme << "\n" << out;
    }
}

TEST_F(AutoplayTest, TheGalleryIsPlayedThroughWithTheHeadsetController) {
    // Walking only straight ahead with the thumb, turning the head, acting with the trigger.
    EXPECT_EQ(RunGame("--headless --scene Gallery --autoplay --scheme headset" + Data(), out), 0) << out;
    EXPECT_NE(out.find("playing headset"), std::string::npos) << out;
    EXPECT_NE(out.find("Walkthrough complete: 85 goals in "), std::string::npos) << out;
}

TEST_F(AutoplayTest, ANewGameIsPlayedInItsScheme) {
    // Level_1's walkthrough alone: the whole story in each scheme is StoryChainTest's.
    const std::string walkthrough = std::string(NW_SOURCE_TESTS_DIR) + "/../content/walkthroughs/Level_1.txt";
    ASSERT_EQ(RunGame("--headless --new-game 1 --scheme touch --walkthrough " + walkthrough + Data(), out), 0) << out;
    EXPECT_NE(out.find("playing touch"), std::string::npos) << out;
    EXPECT_NE(out.find("Walkthrough complete: "), std::string::npos) << out;
}

TEST_F(AutoplayTest, TheHeadsetMenuStartsANewGameThroughTheTutorialAndPlaysTheFirstLevel) {
    // The bot holds the simulated controller: the menu's buttons, the seven tasks, then Level_1's walkthrough.
    // The menu's file alone, so the run ends with Level_1 instead of playing on through the story.
    const std::string menu = std::string(NW_SOURCE_TESTS_DIR) + "/../content/walkthroughs/Oculus_MainMenu.txt";
    ASSERT_EQ(RunGame("--headless --scene Oculus_MainMenu --scheme headset --walkthrough " + menu + Data(), out), 0) << out;
    EXPECT_NE(out.find("playing headset"), std::string::npos) << out;
    EXPECT_NE(out.find("(line 20: press back) met"), std::string::npos) << out;
    EXPECT_NE(out.find("(line 21: scene Level_1) met"), std::string::npos) << out;
    EXPECT_NE(out.find("Level_1.txt: stage 4) met"), std::string::npos) << out;  // Level_1 played to its end
    EXPECT_NE(out.find("Walkthrough complete: 54 goals in "), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "saves" / "Savegame_1" / "SaveGame.nws")) << out;
    // A press the scheme has no control for fails, naming it.
    const std::string file = Write("press.txt", "press back\n");
    EXPECT_EQ(RunGame("--headless --scene Level_1 --walkthrough " + file + Data(), out), 4) << out;
    EXPECT_NE(out.find("the developer scheme has no control 'back'"), std::string::npos) << out;
    // So does a tap without a touch screen.
    const std::string tap = Write("tap.txt", "tap Player/Interface/TouchMenu/Canvas/PauseMenu/Continue\n");
    EXPECT_EQ(RunGame("--headless --scene Level_1 --walkthrough " + tap + Data(), out), 4) << out;
    EXPECT_NE(out.find("the developer scheme has no touch screen to tap"), std::string::npos) << out;
}

TEST_F(AutoplayTest, AGoalNotMetInTimeFailsWithStatusFourNamingIt) {
    const std::string file = Write("broken.txt",
                                   "goto 0 0 0\n"
                                   "\n"
                                   "field tag:Playr/Player.HP 3 limit 0.5   # full health is 4\n"
                                   "wait 1\n");
    ASSERT_EQ(RunGame("--headless --scene Level_1 --walkthrough " + file + Data(), out), 4) << out;
    EXPECT_NE(out.find("Walkthrough goal 1 (line 1: goto 0 0 0) met"), std::string::npos) << out;
    EXPECT_NE(out.find("Walkthrough failed: goal 2 (line 3: field tag:Playr/Player.HP 3 limit 0.5) not met within 0.50 s; "
                       "the player stood at ("),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("waiting for tag:Playr/Player.HP to be 3 (it is 4)"), std::string::npos) << out;
    EXPECT_EQ(out.find("Walkthrough complete"), std::string::npos) << out;

    // A frame limit that ends the run first is a failure too.
    const std::string slow = Write("slow.txt", "wait 5\n");
    ASSERT_EQ(RunGame("--headless --scene Level_1 --frames 30 --walkthrough " + slow + Data(), out), 4) << out;
    EXPECT_NE(out.find("Walkthrough failed: the run ended at goal 1 (line 1: wait 5)"), std::string::npos) << out;
}

// The lamp has nothing solid to hit; from the first room a wall is in the way
// even when the view points straight at it.
TEST_F(AutoplayTest, ALookIsMetOnlyWithAClearLineToTheObject) {
    const std::string blocked = Write("blocked.txt", "look Level/RoomB/Lamp limit 2\n");
    ASSERT_EQ(RunGame("--headless --scene Level_1 --walkthrough " + blocked + Data(), out), 4) << out;
    EXPECT_NE(out.find("waiting for a clear line to Level/RoomB/Lamp"), std::string::npos) << out;
    const std::string through = Write("through.txt", "goto 0 0 10\nlook Level/RoomB/Lamp for 0.5 limit 4\n");
    EXPECT_EQ(RunGame("--headless --scene Level_1 --walkthrough " + through + Data(), out), 0) << out;
}

TEST_F(AutoplayTest, ABadWalkthroughIsRefusedWithStatusTwoAndItsLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\njump Level\n", ":2: unknown goal 'jump'"},
        {"goto Level/RoomA/Nowhere\n", ":1: no object 'Level/RoomA/Nowhere' in scene Level_1"},
        {"stage 1\n  goto 1 2\n", ":2: expected: goto OBJECT or goto X Y Z"},
        {"field tag:Playr/Player.Mana 3\n", ":1: Player has no field 'Mana'"},
        {"open Level/RoomA/Trunk\n", ":1: Level/RoomA/Trunk is neither a door"},
        {"wait 1\nscene Level_99\n", ":2: no scene 'Level_99'"},
    };
    for (const Case& c : cases) {
        const std::string file = Write("bad.txt", c.text);
        EXPECT_EQ(RunGame("--headless --scene Level_1 --walkthrough " + file + Data(), out), 2) << c.text << out;
        EXPECT_NE(out.find(file + std::string(c.message)), std::string::npos) << c.text << out;
    }
    // A scene without a walkthrough of its own.
    EXPECT_EQ(RunGame("--headless --scene Showroom --autoplay" + Data(), out), 2) << out;
    EXPECT_NE(out.find("No walkthrough for scene Showroom"), std::string::npos) << out;
}

class FrozenAutoplayTest : public GameFixture {};

TEST_F(FrozenAutoplayTest, AGoalWaitingWhileAMenuFreezesGameTimeFailsAfterItsFrames) {
    // Limits run in game time; a menu's time scale of 0.00001 would hold them off for ever.
    // A wait has no limit, but its seconds are held off the same way.
    ASSERT_EQ(world.LoadSceneNow("Level_End_Death"), "");
    struct Case {
        const char* text;
        const char* waitingFor;
    };
    const Case cases[] = {{"stage 101 limit 2\n", "stage 101"}, {"wait 2\n", "2.00 s to pass"}};
    for (const Case& c : cases) {
        const auto file = dataDir / "frozen.txt";
        std::ofstream(file) << c.text;
        Autoplay bot;
        ASSERT_EQ(bot.Begin(world, file.string()), "");
        world.GetTime().timeScale = 0.00001f;
        log.Clear();
        int frames = 0;
        for (; frames < 5000 && bot.Tick(world) == Autoplay::State::Running; ++frames) world.Step(kFrame);
        EXPECT_EQ(bot.CurrentState(), Autoplay::State::Failed) << c.text;
        EXPECT_GT(frames, 1000) << c.text;
        EXPECT_LT(frames, 1300) << c.text;
        bool said = false;
        for (const std::string& line : log.Lines())
            said |= line.find("while game time stood nearly still") != std::string::npos &&
                    line.find(c.waitingFor) != std::string::npos;
        EXPECT_TRUE(said) << c.text;
    }
}

TEST(WalkthroughFormat, LinesParseIntoGoalsWithTheirOptions) {
    Walkthrough w;
    ASSERT_EQ(w.Parse("# a comment\n"
                      "goto Level/Door within 1.5 limit 12   # trailing comment\n"
                      "goto 1 0 -2.5\n"
                      "look name:Lamp for 0.5\n"
                      "act tag:Lever\n"
                      "stage 3\n"
                      "field Level/Lamp/Light.color (1, 0.5, 0, 1) before-stage 19\n"
                      "wait 2\n"
                      "scene MainMenu limit 5 except touch,viewer\n"
                      "active Player/Interface only touch\n"
                      "press pad-left for 0.2\n"
                      "tap Player/Interface/TouchMenu/Canvas/DeathMenu/Retry only touch\n",
                      "w.txt"),
              "");
    const auto& g = w.Goals();
    ASSERT_EQ(g.size(), 11u);
    EXPECT_EQ(g[10].kind, GoalKind::Tap);
    EXPECT_EQ(g[10].object, "Player/Interface/TouchMenu/Canvas/DeathMenu/Retry");
    EXPECT_EQ(g[7].kind, GoalKind::Scene);
    EXPECT_EQ(g[7].scene, "MainMenu");
    EXPECT_DOUBLE_EQ(g[7].limit, 5);
    EXPECT_FALSE(g[7].PlayedIn("touch"));
    EXPECT_FALSE(g[7].PlayedIn("viewer"));
    EXPECT_TRUE(g[7].PlayedIn("viewer-tap"));
    EXPECT_TRUE(g[8].PlayedIn("touch"));
    EXPECT_FALSE(g[8].PlayedIn("developer"));
    EXPECT_TRUE(g[0].PlayedIn("developer"));
    EXPECT_EQ(g[9].kind, GoalKind::Press);
    EXPECT_EQ(g[9].control, "pad-left");
    EXPECT_FLOAT_EQ(g[9].hold, 0.2f);
    EXPECT_EQ(g[0].kind, GoalKind::GoTo);
    EXPECT_EQ(g[0].object, "Level/Door");
    EXPECT_FLOAT_EQ(g[0].within, 1.5f);
    EXPECT_DOUBLE_EQ(g[0].limit, 12);
    EXPECT_EQ(g[0].line, 2);
    EXPECT_EQ(g[0].text, "goto Level/Door within 1.5 limit 12");
    ASSERT_TRUE(g[1].point.has_value());
    EXPECT_EQ(*g[1].point, Vec3(1, 0, -2.5f));
    EXPECT_FLOAT_EQ(g[2].hold, 0.5f);
    EXPECT_EQ(g[3].kind, GoalKind::Act);
    EXPECT_EQ(g[4].stage, 3);
    EXPECT_EQ(g[5].target, "Level/Lamp/Light.color");
    EXPECT_EQ(g[5].value, "(1, 0.5, 0, 1)");
    EXPECT_EQ(g[5].beforeStage, 19);
    EXPECT_DOUBLE_EQ(g[6].seconds, 2);

    const std::pair<const char*, const char*> bad[] = {
        {"goto A within -1\n", "w.txt:1: 'within' needs a number of units"},
        {"look A within 2\n", "w.txt:1: 'within' belongs to goto"},
        {"act A limit 1 limit 2\n", "w.txt:1: 'limit' is given twice"},
        {"wait 1 limit 3\n", "w.txt:1: wait takes no limit"},
        {"stage two\n", "w.txt:1: expected: stage N"},
        {"field Player 3\n", "w.txt:1: expected OBJECT/MEMBER"},
        {"act\n", "w.txt:1: expected: act OBJECT"},
        {"# nothing but comments\n", "w.txt: the walkthrough has no goals"},
        {"stage 1 only phone\n", "w.txt:1: only: 'phone' is not a scheme"},
        {"stage 1 except touch except viewer\n", "w.txt:1: 'except' is given twice"},
        {"stage 1 only touch except touch\n", "w.txt:1: 'touch' is both in 'only' and in 'except'"},
        {"scene\n", "w.txt:1: expected: scene NAME"},
        {"scene ../prefabs/Door\n", "w.txt:1: not a scene name: '../prefabs/Door'"},
        {"press jump\n", "w.txt:1: expected: press CONTROL, one of touch"},
        {"press touch within 2\n", "w.txt:1: 'within' belongs to goto"},
        {"tap\n", "w.txt:1: expected: tap OBJECT"},
        {"tap Menu/Retry for 1\n", "w.txt:1: 'for' belongs to look and press"},
        {"include ../secrets\n", "w.txt:1: not a walkthrough name"},
        {"stage 1 only headset,phone\n", "w.txt:1: only: 'phone' is not a scheme"},
        // Numbers that would make a goal never end or point nowhere.
        {"wait nan\n", "w.txt:1: expected: wait SECONDS"},
        {"wait 1e308\n", "w.txt:1: expected: wait SECONDS"},
        {"wait inf\n", "w.txt:1: expected: wait SECONDS"},
        {"wait 3601\n", "w.txt:1: expected: wait SECONDS (0 to 3600)"},
        {"goto 1e39 0 0\n", "w.txt:1: expected: goto OBJECT or goto X Y Z"},
        {"goto 0 nan 0\n", "w.txt:1: expected: goto OBJECT or goto X Y Z"},
        {"goto A within 1e300\n", "w.txt:1: 'within' needs a number of units"},
        {"act A limit 1e9\n", "w.txt:1: 'limit' needs a number of seconds"},
        {"look A for inf\n", "w.txt:1: 'for' needs a number of seconds"},
        {"act A before-stage 0\n", "w.txt:1: 'before-stage' needs a stage number above 0"},
        {"act A before-stage 2 before-stage 3\n", "w.txt:1: 'before-stage' is given twice"},
        // A mistyped option after a field's value is not part of the value.
        {"field A/B.c true limt 5\n", "w.txt:1: unknown option 'limt' after the value 'true'"},
        {"field A/B.c 8 excpet developer\n", "w.txt:1: unknown option 'excpet' after the value '8'"},
        {"field A/B.c (0.00, 2.30, 1.38) lmit 4 only touch\n", "w.txt:1: unknown option 'lmit' after the value '(0.00, 2.30, 1.38)'"},
        {"field A/B.c null 5\n", "w.txt:1: unknown option '5' after the value 'null'"},
    };
    for (const auto& [text, message] : bad) EXPECT_EQ(w.Parse(text, "w.txt").rfind(message, 0), 0u) << text << w.Parse(text, "w.txt");
    // Free text is the rest of the line.
    ASSERT_EQ(w.Parse("field A/Text.text Game over limit 5\n", "w.txt"), "");
    EXPECT_EQ(w.Goals()[0].value, "Game over");
}

// Four small files that each include the next many times would fan out to
// gigabytes: the includes are bounded in total, not only in depth.
TEST(WalkthroughFormat, IncludesAreBoundedInTotal) {
    std::string pattern = std::string(NW_TEST_TMPDIR) + "/includes_XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern.data());
    for (int i = 0; i < 4; ++i) {
        std::ofstream out(dir / ("w" + std::to_string(i) + ".txt"));
        for (int line = 0; line < 1000; ++line) out << (i < 3 ? "include w" + std::to_string(i + 1) : "wait 1") << "\n";
    }
    Walkthrough w;
    const std::string error = w.LoadFile((dir / "w0.txt").string());
    EXPECT_NE(error.find("the walkthrough with its includes is more than 64 files"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nw::test
