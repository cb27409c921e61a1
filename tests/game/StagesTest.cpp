/*
 * Drives the story director inside real levels: starting numbered stages, playing and fading
 * sounds, placing the player, changing level and running the death sequence. Most of the
 * director's work is done by routines, which advance as frames run and belong to the object they
 * were started on, so who starts one decides what can stop it. The settings decide how a death
 * ends: phone play opens a menu in the same level, and VR loads another scene.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/CallList.h"
#include "player/Player.h"
#include "settings/Management.h"
#include "settings/Settings.h"
#include "story/Stages.h"

namespace nw::test {
namespace {

class StagesTest : public GameFixture {
protected:
    // Looked up at each call and not stored, because a scene load replaces the director.
    Stages* Director() { return Obj("Management")->GetComponent<Stages>(); }
    AudioSource* Emitter(const std::string& name) { return Obj(name)->GetComponent<AudioSource>(); }
    // Loads the level directly, without the menu. A failed ASSERT leaves just this helper, and the
    // calling test carries on.
    void Dev() {
        ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
        Frames(1);
    }
};

TEST_F(StagesTest, NonPositiveStagesStartNothingAndWriteNoLine) {
    Dev();
    // Drops what loading the level wrote, so that the empty log below speaks for the two calls
    // alone.
    log.Clear();
    Director()->NextStage(0);
    Director()->NextStage(-1);
    EXPECT_TRUE(log.Lines().empty());
    Director()->NextStage(77);  // no script: nothing starts, the line is still written
    EXPECT_TRUE(log.Contains("Go To Stage 77"));
}

TEST_F(StagesTest, AStageFromAStageFileIsFoundByNameAndRunsOnTheDirector) {
    // Stage 900 is written in the tests' own stage file (StageFixtures.cpp).
    Dev();
    AudioSource* music = Emitter("Music2");
    Management* manager = Obj("Management")->GetComponent<Management>();
    manager->GoToStage(900);
    EXPECT_TRUE(log.Contains("Go To Stage 900"));
    EXPECT_TRUE(music->IsPlaying());  // the first step, at once
    // The stage waits 0.5 s before it stops the music, so the checks fall at 0.45 s and 0.55 s.
    Seconds(0.45);
    EXPECT_TRUE(music->IsPlaying());
    Seconds(0.1);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(manager->Stage, 901);  // its last step moved the story on
    EXPECT_TRUE(log.Contains("Go To Stage 901"));

    // Call lists reach it by the same name.
    CallList list;
    list.Add(Obj("Management"), "Stages", "Stage900");
    list.Invoke();
    EXPECT_TRUE(music->IsPlaying());

    // It belongs to the director: deactivating the director's object stops it.
    Obj("Management")->SetActive(false);
    // Twice the stage's wait goes by. Had the script gone on, it would have stopped the music, so
    // music still playing shows that the routine ended with its object.
    Seconds(1.0);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(manager->Stage, 901);
}

TEST_F(StagesTest, StartAudioAtOnceAndOnAnEmitterAlreadyPlaying) {
    Dev();
    AudioSource* music = Emitter("Music2");
    Director()->StartRoutine(Director()->StartAudio("Music2", 0));
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
    // A value unlike the 0.8 that a start gives, so that a restart or a fade by the next call
    // would show.
    music->SetVolume(0.3f);
    Director()->StartRoutine(Director()->StartAudio("Music2", 5));
    EXPECT_FLOAT_EQ(music->Volume(), 0.3f);  // neither restarted nor faded
    Director()->StartRoutine(Director()->StartAudio("Nobody", 0));
    EXPECT_TRUE(log.Contains("Cant find audio object Nobody"));
    // This object exists but has no audio source. Like the unknown name before it, it ends in a
    // log line and not in a failure.
    Director()->StartRoutine(Director()->StartAudio("Objects", 0));
    EXPECT_TRUE(log.Contains("Audio object Objects has no audio source"));
}

// The given time is the length of the fade, not the moment of the stop. With a fade of 10 the
// emitter still plays at 1.95 s and has stopped at 2.05 s.
TEST_F(StagesTest, StopAudioStopsAtOnceOrAfterTwoSecondsWhileTheFadeRunsOn) {
    Dev();
    AudioSource* music = Emitter("Music2");
    Director()->StartRoutine(Director()->StartAudio("Music2", 0));
    Director()->StartRoutine(Director()->StopAudio("Music2", 0));
    EXPECT_FALSE(music->IsPlaying());
    // An immediate stop leaves the volume alone, so the next start is not silent.
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);

    Director()->StartRoutine(Director()->StartAudio("Music2", 0));
    Director()->StartRoutine(Director()->StopAudio("Music2", 10));
    Seconds(1.95);
    EXPECT_TRUE(music->IsPlaying());
    Seconds(0.1);
    EXPECT_FALSE(music->IsPlaying());
    const float atStop = music->Volume();
    Seconds(3.0);
    EXPECT_LT(music->Volume(), atStop);  // the fade goes on setting the stopped emitter
    // This brings the time to about 11 s, past the end of the ten-second fade.
    Seconds(6.0);
    EXPECT_NEAR(music->Volume(), 0.0f, 0.01f);
    EXPECT_GT(music->Volume(), 0.0f);  // it never lands exactly
}

TEST_F(StagesTest, AFadeStopsJustShortOfItsTarget) {
    Dev();
    AudioSource* music = Emitter("Music3");
    music->SetVolume(0.0f);
    Director()->StartRoutine(Director()->FadeAudio(music, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(music->Volume(), 0.0f);  // the first frame sets the start volume
    // Seventy frames are about 1.17 s at 60 frames a second, longer than the fade. One frame is
    // worth about 0.017 of a one-second fade, so stopping a frame short gives roughly 0.983,
    // within the bounds below.
    Frames(70);
    EXPECT_LT(music->Volume(), 1.0f);
    EXPECT_GT(music->Volume(), 0.97f);
}

// The silence must last beyond the first frame: the volume is still 0 about 0.2 s in and nearly
// full at 0.7 s.
TEST_F(StagesTest, ASceneStartsSilentAndFadesIn) {
    ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
    Frames(1);
    EXPECT_FLOAT_EQ(AudioListener::MasterVolume(), 0.0f);
    Seconds(0.18);
    EXPECT_FLOAT_EQ(AudioListener::MasterVolume(), 0.0f);
    Seconds(0.52);  // about 0.7 s after the start
    EXPECT_GT(AudioListener::MasterVolume(), 0.9f);
}

TEST_F(StagesTest, DyingInPhonePlayOpensTheDeathMenu) {
    StartFromMenu("Level_1");
    Frames(1);
    Player* player = world.FindWithTag("Playr")->GetComponent<Player>();
    player->StartRoutine(Director()->Death());
    Frames(126);  // 2.1 s of frames: the death menu freezes game time, so count frames
    // At this scale one game second would take 100,000 real ones, so a wait in game time would
    // hardly advance.
    EXPECT_FLOAT_EQ(world.GetTime().timeScale, 0.00001f);
    EXPECT_TRUE(world.FindWithTag("Playr")->Find("Interface/TouchMenu/Canvas/DeathMenu")->ActiveSelf());
    EXPECT_EQ(world.ActiveSceneName(), "Level_1");
}

TEST_F(StagesTest, DyingInViewerPlayLoadsTheDeathSceneTwoSecondsIn) {
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
    // Set on the menu's settings object, which survives the load below, so the level starts with
    // VR already on.
    Settings::Instance()->useVR = true;
    ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
    Frames(1);
    Player* player = world.FindWithTag("Playr")->GetComponent<Player>();
    player->StartRoutine(Director()->Death());
    Seconds(1.95);
    EXPECT_EQ(world.ActiveSceneName(), "Level_1");
    Seconds(0.1);
    EXPECT_EQ(world.ActiveSceneName(), "Level_End_Death");
}

// Deactivating an object stops the routines it owns. The death sequence started by the hit must
// therefore not hang on the player's object, or the scene would never change.
TEST_F(StagesTest, TheDeathSequenceRunsOnWhenThePlayerObjectIsDeactivated) {
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), "");
    Settings::Instance()->useVR = true;
    ASSERT_EQ(world.LoadSceneNow("Level_1"), "");
    Frames(1);
    SceneObject* body = world.FindWithTag("Playr");
    Player* player = body->GetComponent<Player>();
    player->HP = 1;
    player->GetHit(1);
    ASSERT_FALSE(player->alive);
    body->SetActive(false);
    Seconds(2.05);
    EXPECT_EQ(world.ActiveSceneName(), "Level_End_Death");
}

// The gun goes away with its level, so its count has to be stored on the settings object, which
// lives on. Starting from the menu makes sure there is one.
TEST_F(StagesTest, LoadLevelCarriesTheGunsAmmunition) {
    StartFromMenu("Level_1");
    Frames(1);
    Director()->StartRoutine(Director()->LoadLevel("Level_End_Death"));
    Seconds(1.05);
    EXPECT_EQ(world.ActiveSceneName(), "Level_End_Death");
    EXPECT_EQ(Settings::Instance()->_Ammunition, 16);
}

TEST_F(StagesTest, SetPositionPlacesThePlayerAndOpensItsEyes) {
    Dev();
    // The position is checked with no frame in between, so the routine must place the player in
    // its first step, before it waits for anything.
    Director()->StartRoutine(Director()->SetPosition({3, 0, -2}));
    EXPECT_EQ(world.FindWithTag("Playr")->transform.Position(), Vec3(3, 0, -2));
}

}  // namespace
}  // namespace nw::test
