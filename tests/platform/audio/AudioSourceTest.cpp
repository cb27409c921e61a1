/*
 * Tests the AudioSource component in a loaded world, down to the engine that the AudioSystem
 * holds. Each test loads a scene with one object built from a JSON component, acts on the source,
 * and runs frames or reads the engine to see the outcome. Clip lengths are asked of the engine, so
 * the timings follow the sounds in use.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

class AudioSourceTest : public WorldFixture {
protected:
    // Takes the JSON of a single component and wraps it in a scene with one object named
    // "Emitter". The world owns the source returned.
    AudioSource* Source(const std::string& json) {
        Load(R"({"objects": [{"name": "Emitter", "components": [)" + json + "]}]}");
        return Obj("Emitter")->GetComponent<AudioSource>();
    }
    float Length(const std::string& clip) {
        auto* system = world.GetSystem<AudioSystem>();
        return static_cast<float>(system->Engine().ClipLength(system->Clip(clip)));
    }
};

TEST_F(AudioSourceTest, IsPlayingFollowsTheClipLengthInRealTimeWhateverTheTimeScale) {
    AudioSource* s = Source(R"({"type": "AudioSource", "clip": "DoorSlam"})");
    const float length = Length("DoorSlam");
    ASSERT_GT(length, 0.1f);
    world.GetTime().timeScale = 0.00001f;  // a paused game still hears its sounds end
    s->Play();
    // Counts 60 frames to the second, rounded down. For a length of 0.51 s this is 30: after 29
    // frames (0.483 s) the clip still plays, and after 31 (0.517 s) it is over.
    const int frames = static_cast<int>(length * 60.0f);
    Frames(frames - 1);
    EXPECT_TRUE(s->IsPlaying());
    Frames(2);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndCountAsPlaying) {
    AudioSource* s = Source(R"({"type": "AudioSource", "clip": "Music1", "loop": true})");
    s->Play();
    s->PlayOneShot("DoorSlam");
    s->PlayOneShot("DoorSlam");
    auto& engine = world.GetSystem<AudioSystem>()->Engine();
    // The looping clip and both one-shots: the second one-shot does not replace the first.
    EXPECT_EQ(engine.PlayingCount(), 3);
    s->Stop();  // stops the clip, not the one-shots
    EXPECT_TRUE(s->IsPlaying());
    Seconds(Length("DoorSlam") + 0.1);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeDeactivationAndUnknownClips) {
    AudioSource* s = Source(R"({"type": "AudioSource", "clip": "Wind", "loop": true, "playOnAwake": true})");
    EXPECT_TRUE(s->IsPlaying());
    SceneObject* emitter = s->Object();
    emitter->SetActive(false);
    // Deactivating the object must silence even a looping source.
    EXPECT_FALSE(s->IsPlaying());
    emitter->SetActive(true);
    s->SetClip("NoSuchSound");
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(log.Contains("No sound clip named NoSuchSound"));
}

TEST_F(AudioSourceTest, VolumeAndTheListenersMasterVolume) {
    AudioSource* s = Source(R"({"type": "AudioSource", "clip": "Music1", "volume": 0.5})");
    s->Play();
    auto& engine = world.GetSystem<AudioSystem>()->Engine();
    AudioListener::SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(AudioListener::MasterVolume(), 0.25f);
    s->SetVolume(0.8f);
    EXPECT_FLOAT_EQ(s->Volume(), 0.8f);
    // The source's volume went to 0.8 after the master was set, and the master must not have moved
    // with it.
    EXPECT_FLOAT_EQ(engine.MasterVolume(), 0.25f);
    s->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(s->Volume(), 1.0f);
}

}  // namespace
}  // namespace nw::test
