/*
 * Tests the audio engine's voices, clips, volumes and back ends. The parameterised tests run the
 * same steps on several back ends: they load clips in SetUp, start voices with Play or
 * PlayOneShot, move the clock with Update and ask whether each handle still plays. The
 * LoopbackOutput tests render the mix into memory instead and measure how loud the left and right
 * channels are. The plain tests at the end cover refused clips, sample clamping, back end names
 * and the fallback to silence.
 */
#include "platform/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace nw {
namespace {

constexpr int kRate = 8000;  // Hz
// Steps of 1/64 s add up exactly in binary floating point, so boundaries are sharp.
constexpr float kDt = 1.0f / 64.0f;

// A constant signal is enough where just the length matters. The count is rounded, so 0.25 s gives
// 2000 samples at 8000 Hz.
std::vector<float> Samples(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.1f);
}

// Rounds to whole steps, so the time asked for should be a multiple of kDt: 0.25 - kDt gives 15
// steps. The many small updates stand for real frames, unlike a single Update with a long time.
void Advance(AudioEngine& audio, double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) audio.Update(kDt);
}

// Every behaviour is checked on the null back end and, where this machine has
// it (CTest sets ALSOFT_DRIVERS=null), on OpenAL: both must keep the same clocks.
class AudioEngineTest : public ::testing::TestWithParam<AudioEngine::Backend> {
protected:
    // Open can return an engine on another back end than the one asked for, so the active one is
    // compared. Without the skip, a machine with no device would test the null back end again
    // under the OpenAL name. Skipping here also keeps the test body from running.
    void SetUp() override {
        audio = AudioEngine::Open(GetParam());
        if (audio->ActiveBackend() != GetParam()) GTEST_SKIP() << "no OpenAL device on this machine";
        oneSecond = audio->LoadClip("OneSecond", Samples(1.0), kRate);
        quarter = audio->LoadClip("Quarter", Samples(0.25), kRate);
        ASSERT_TRUE(oneSecond);
        ASSERT_TRUE(quarter);
    }

    std::unique_ptr<AudioEngine> audio;
    ClipId oneSecond, quarter;
};

TEST_P(AudioEngineTest, AVoicePlaysForExactlyItsClipLengthInRealTime) {
    struct Case {
        float first, second;  // two frame times in seconds
        bool playingAfterFirst, playingAfterSecond;
    } cases[] = {
        {0.999f, 0.002f, true, false},  // just before, just after the 1 s clip
        {0.5f, 0.499f, true, true},
        {1.0f, 0.0f, false, false},      // a frame landing on the end ends it
        {3.0f, 0.0f, false, false},      // one long frame
        {-1.0f, 0.999f, true, true},     // a negative frame counts as nothing
        {std::numeric_limits<float>::quiet_NaN(), 0.5f, true, true},
    };
    // The engine is shared by the cases, and StopAll at the end of each keeps voices from piling
    // up. In the first case 0.999 + 0.002 is 1.001 s, just past the clip; the negative and NaN
    // frames must leave the clock where it was, not end the voice or spoil its later times.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        const VoiceId v = audio->Play(oneSecond, 1.0f, false, false);
        ASSERT_TRUE(audio->IsPlaying(v));
        audio->Update(c.first);
        EXPECT_EQ(audio->IsPlaying(v), c.playingAfterFirst);
        audio->Update(c.second);
        EXPECT_EQ(audio->IsPlaying(v), c.playingAfterSecond);
        audio->StopAll();
    }
}

TEST_P(AudioEngineTest, FrameByFrameTheBoundaryFallsOnTheClipLength) {
    // After the volume come the loop flag and the flag that places the voice in the world; the
    // position counts when the latter is true. A placed voice must keep the same clock as a flat
    // one.
    const VoiceId v = audio->Play(quarter, 1.0f, false, true, {3, 0, 4});
    Advance(*audio, 0.25 - kDt);
    EXPECT_TRUE(audio->IsPlaying(v));
    // Fifteen steps of 1/64 s are 0.234375 s, and the sixteenth lands exactly on 0.25 s, which
    // already counts as ended.
    EXPECT_FLOAT_EQ(audio->PlaybackTime(v), 0.25f - kDt);
    audio->Update(kDt);
    EXPECT_FALSE(audio->IsPlaying(v));
    EXPECT_EQ(audio->PlayingCount(), 0);
}

TEST_P(AudioEngineTest, OneShotsOverlapEachOtherAndOutliveStoppedVoices) {
    const VoiceId music = audio->Play(oneSecond, 1.0f, true, false);
    const VoiceId first = audio->PlayOneShot(oneSecond, 0.7f);
    Advance(*audio, 0.5);
    const VoiceId second = audio->PlayOneShot(oneSecond, 0.7f, {1, 2, 3});
    EXPECT_NE(first, second);
    // The looping voice is stopped at 0.5 s, when both one-shots are sounding. Neither may be cut
    // short by it, and the count below must drop from three to two.
    audio->Stop(music);
    Advance(*audio, 0.25);
    EXPECT_TRUE(audio->IsPlaying(first));
    EXPECT_TRUE(audio->IsPlaying(second));
    EXPECT_EQ(audio->PlayingCount(), 2);
    Advance(*audio, 0.25);  // 1.0 s: the first ends, the second is half way
    EXPECT_FALSE(audio->IsPlaying(first));
    EXPECT_TRUE(audio->IsPlaying(second));
    Advance(*audio, 0.5);
    EXPECT_FALSE(audio->IsPlaying(second));
}

TEST_P(AudioEngineTest, AStaleHandleNeverReachesTheVoiceThatReusedItsSlot) {
    const VoiceId old = audio->Play(oneSecond, 1.0f, false, false);
    audio->Stop(old);
    EXPECT_FALSE(audio->IsPlaying(old));
    const VoiceId fresh = audio->Play(oneSecond, 0.5f, false, false);
    ASSERT_EQ(fresh.slot, old.slot);  // the slot is reused...
    EXPECT_NE(fresh, old);            // ...under a new generation

    // Each of these calls would leave a mark if it reached the new voice: its volume would no
    // longer be 0.5, it would loop past 1 s, or it would be stopped.
    audio->SetVolume(old, 0.1f);
    audio->SetLoop(old, true);
    audio->Stop(old);
    EXPECT_TRUE(audio->IsPlaying(fresh));
    EXPECT_FLOAT_EQ(audio->Volume(fresh), 0.5f);
    Advance(*audio, 1.0);
    EXPECT_FALSE(audio->IsPlaying(fresh));  // still not looping

    // A default handle and one with a slot far beyond those in use must both read as not playing,
    // and stopping the latter must do nothing.
    EXPECT_FALSE(audio->IsPlaying(VoiceId{}));
    EXPECT_FALSE(audio->IsPlaying(VoiceId{99, 1}));
    audio->Stop(VoiceId{99, 1});
}

TEST_P(AudioEngineTest, ALoopingVoicePlaysUntilStoppedAndEndsItsPassWhenLoopingIsTurnedOff) {
    const VoiceId v = audio->Play(quarter, 1.0f, true, false);
    // 10.125 s is 40 passes of 0.25 s and half of another, so the playback time is the position
    // within the pass, 0.125 s, not the total since Play.
    Advance(*audio, 10.0 + 0.125);
    ASSERT_TRUE(audio->IsPlaying(v));
    EXPECT_FLOAT_EQ(audio->PlaybackTime(v), 0.125f);

    audio->SetLoop(v, false);
    // Turning the loop off lets the current pass finish. The 0.125 s left are 8 steps, so the
    // voice still plays after 7 and ends on the eighth.
    Advance(*audio, 0.125 - kDt);
    EXPECT_TRUE(audio->IsPlaying(v));
    audio->Update(kDt);
    EXPECT_FALSE(audio->IsPlaying(v));

    const VoiceId again = audio->Play(quarter, 1.0f, true, false);
    Advance(*audio, 5.0);
    audio->Stop(again);
    EXPECT_FALSE(audio->IsPlaying(again));
}

TEST_P(AudioEngineTest, MasterVolumeIsAppliedOnTopOfEachVoice) {
    const VoiceId loud = audio->Play(oneSecond, 0.8f, true, false);
    const VoiceId quiet = audio->Play(oneSecond, 0.25f, true, true, {0, 0, 5});
    EXPECT_NEAR(audio->OutputGain(loud), 0.8f, 1e-6f);

    struct Case {
        float master, expected;
    } cases[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-2.0f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    // The master volume is held between 0 and 1, and NaN becomes 0 so that it cannot spread into
    // the gains. With master 1.5 the loud voice therefore stays at 0.8 and does not rise to 1.2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.master);
        audio->SetMasterVolume(c.master);
        EXPECT_FLOAT_EQ(audio->MasterVolume(), c.expected);
        EXPECT_NEAR(audio->OutputGain(loud), 0.8f * c.expected, 1e-6f);
        EXPECT_NEAR(audio->OutputGain(quiet), 0.25f * c.expected, 1e-6f);
    }

    // A fade as the stage director runs it: the voice's own volume is kept apart.
    audio->SetMasterVolume(1.0f);
    audio->SetVolume(loud, 0.4f);
    audio->SetMasterVolume(0.5f);
    // Volume gives back the voice's own setting, while OutputGain includes the master: 0.4 * 0.5 =
    // 0.2. Code that fades one must not read the other as its starting point.
    EXPECT_FLOAT_EQ(audio->Volume(loud), 0.4f);
    EXPECT_NEAR(audio->OutputGain(loud), 0.2f, 1e-6f);
    audio->SetVolume(loud, 7.0f);
    EXPECT_FLOAT_EQ(audio->Volume(loud), 1.0f);
    audio->Stop(loud);
    // A stopped handle has no gain to report, whatever volume it last had.
    EXPECT_FLOAT_EQ(audio->OutputGain(loud), 0.0f);
}

// The suffix of each test name comes from BackendName, so a test filter can pick one back end.
// GoogleTest needs these names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Backends, AudioEngineTest,
                         ::testing::Values(AudioEngine::Backend::Null, AudioEngine::Backend::OpenAL,
                                           AudioEngine::Backend::Loopback),
                         [](const auto& param) { return std::string(AudioEngine::BackendName(param.param)); });

// What the listener really hears, mixed by OpenAL into memory.
class LoopbackOutput : public ::testing::Test {
protected:
    void SetUp() override {
        audio = AudioEngine::Open(AudioEngine::Backend::Loopback);
        if (audio->ActiveBackend() != AudioEngine::Backend::Loopback) GTEST_SKIP() << "no OpenAL loopback device";
        std::vector<float> sine(AudioEngine::kLoopbackRate);
        for (std::size_t i = 0; i < sine.size(); ++i) {
            // The clip lasts one second and 441 Hz fits it in whole cycles, so a looping voice has
            // no click at the wrap that would disturb the levels.
            sine[i] = 0.5f * std::sin(6.2831853f * 441.0f * static_cast<float>(i) / AudioEngine::kLoopbackRate);
        }
        tone = audio->LoadClip("Tone", sine, AudioEngine::kLoopbackRate);
    }
    // RMS of the left and right channels over the next 0.1 s, after 0.01 s
    // for the mixer's gain ramps to settle.
    std::pair<float, float> Listen() {
        // The result is dropped on purpose, as it holds the ramp from the previous gain. Rendering
        // also moves the output on, so the next call starts where this one ended.
        audio->RenderOutput(AudioEngine::kLoopbackRate / 100);
        const std::vector<float> s = audio->RenderOutput(AudioEngine::kLoopbackRate / 10);
        double l = 0, r = 0;
        // The samples are interleaved, left then right, so each step takes one stereo frame.
        // Dividing by half the sample count gives the mean for one channel.
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            l += double(s[i]) * s[i];
            r += double(s[i + 1]) * s[i + 1];
        }
        const double n = double(s.size() / 2);
        return {static_cast<float>(std::sqrt(l / n)), static_cast<float>(std::sqrt(r / n))};
    }

    std::unique_ptr<AudioEngine> audio;
    ClipId tone;
};

TEST_F(LoopbackOutput, PositionedVoicesAreHeardFromTheirSideInTheGamesFrame) {
    struct Case {
        const char* what;
        Vec3 source;
        float listenerYaw;  // degrees; positive turns right
        int side;           // -1 left louder, +1 right louder, 0 even
    } cases[] = {
        {"right of the listener", {3, 0, 0}, 0, +1},
        {"left of the listener", {-3, 0, 0}, 0, -1},
        {"ahead", {0, 0, 3}, 0, 0},
        {"ahead, listener turned right", {0, 0, 3}, 90, -1},
        {"ahead, listener turned left", {0, 0, 3}, -90, +1},
        {"behind, listener turned right", {0, 0, -3}, 90, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ahead is +z and right is +x. A listener at yaw 90 faces +x, so a source at +z is then on
        // the left and one at -z on the right.
        audio->SetListener({0, 0, 0}, Quat::Euler(0, c.listenerYaw, 0));
        const VoiceId v = audio->Play(tone, 1.0f, true, true, c.source);
        const auto [left, right] = Listen();
        // Stopped before the checks, so that the tone does not sound on into the next case and
        // blur its two sides.
        audio->Stop(v);
        // Guards the even case, since two silent channels would also be equal.
        EXPECT_GT(left + right, 0.05f);
        if (c.side > 0) {
            EXPECT_GT(right, 4 * left);
        } else if (c.side < 0) {
            EXPECT_GT(left, 4 * right);
        } else {
            EXPECT_NEAR(left, right, 0.01f);
        }
    }
}

TEST_F(LoopbackOutput, LoudnessFollowsDistanceVoiceVolumeAndMasterVolume) {
    audio->SetListener({10, 1, 10}, Quat::Identity());
    const VoiceId v = audio->Play(tone, 1.0f, true, true, {10, 1, 11});  // 1 unit ahead
    // The levels below are compared as ratios to this one, so the test does not depend on the
    // mixer's absolute loudness. The source is straight ahead, so the left channel alone will do.
    const float near = Listen().first;
    audio->SetPosition(v, {10, 1, 14});  // 4 units: a quarter as loud
    // Gain falls as one over the distance here: four times as far gives a quarter.
    EXPECT_NEAR(Listen().first / near, 0.25f, 0.02f);
    audio->SetPosition(v, {10, 1, 11});
    audio->SetVolume(v, 0.5f);
    EXPECT_NEAR(Listen().first / near, 0.5f, 0.02f);
    audio->SetMasterVolume(0.5f);
    // The voice is back at 1 unit with volume 0.5, and the master halves it again: 0.5 * 0.5 =
    // 0.25 of the first level.
    EXPECT_NEAR(Listen().first / near, 0.25f, 0.02f);
    audio->SetMasterVolume(0.0f);
    EXPECT_LT(Listen().first, 1e-4f);
    audio->SetMasterVolume(1.0f);
    audio->Stop(v);
    EXPECT_LT(Listen().first, 1e-4f);

    // A flat voice ignores positions and plays evenly in both ears.
    const VoiceId flat = audio->Play(tone, 1.0f, true, false, {50, 0, 0});
    const auto [left, right] = Listen();
    EXPECT_GT(left, 0.05f);
    EXPECT_NEAR(left, right, 0.01f);
    audio->SetPosition(flat, {-50, 0, 0});
    EXPECT_NEAR(Listen().first, left, 0.01f);
}

TEST(AudioEngine, BadClipsAndPlaysAreRefusedWithALogLine) {
    LogCapture log;
    auto audio = AudioEngine::Open(AudioEngine::Backend::Null);
    ASSERT_TRUE(audio->LoadClip("Click", Samples(0.1), kRate));
    EXPECT_FALSE(audio->LoadClip("Click", Samples(0.2), kRate));
    EXPECT_FLOAT_EQ(audio->ClipLength(audio->FindClip("Click")), 0.1f);  // the first one stays
    EXPECT_FALSE(audio->LoadClip("Empty", {}, kRate));
    EXPECT_FALSE(audio->LoadClip("Slow", Samples(0.1), 10));
    EXPECT_FALSE(audio->LoadClip("", Samples(0.1), kRate));
    EXPECT_EQ(audio->ClipCount(), 1u);
    // One line for each refusal: the second "Click", the clip with no samples, the rate of 10 Hz
    // and the empty name. The load that worked logs nothing.
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_TRUE(log.Contains("audio: clip 'Click' is already loaded; the new one is ignored"));

    log.Clear();
    EXPECT_FALSE(audio->Play(ClipId{}, 1, false, false));
    EXPECT_FALSE(audio->PlayOneShot(audio->FindClip("Missing"), 1));
    EXPECT_FALSE(audio->PlayOneShot(ClipId{42}, 1, {}));
    // An empty handle, the result of a failed FindClip and a made-up id are refused with the same
    // message, so a caller may pass on a lookup without checking it first.
    EXPECT_EQ(log.Count("audio: Play with no clip"), 3);
    EXPECT_EQ(audio->PlayingCount(), 0);
}

TEST(AudioEngine, ClipsAreKeptByNameWithTheirLengthAndClampedSamples) {
    auto audio = AudioEngine::Open(AudioEngine::Backend::Null);
    // Values beyond the range are cut to 1 or -1, but infinity becomes 0 and not 1. Four samples
    // at 1000 Hz give the length of 0.004 s.
    const float raw[] = {0.5f, 2.0f, -3.0f, std::numeric_limits<float>::infinity()};
    const ClipId id = audio->LoadClip("Raw", raw, 1000);
    ASSERT_TRUE(id);
    EXPECT_EQ(audio->FindClip("Raw"), id);
    // Clip names are matched with their case, unlike the back end names below.
    EXPECT_FALSE(audio->FindClip("raw"));
    const AudioClip* clip = audio->Clip(id);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "Raw");
    EXPECT_DOUBLE_EQ(clip->length, 0.004);
    EXPECT_EQ(clip->samples, (std::vector<float>{0.5f, 1.0f, -1.0f, 0.0f}));
    EXPECT_EQ(audio->Clip(ClipId{}), nullptr);
    EXPECT_FLOAT_EQ(audio->ClipLength(ClipId{7}), 0.0f);
}

TEST(AudioEngine, BackendNamesParseInAnyCase) {
    AudioEngine::Backend b = AudioEngine::Backend::Auto;
    EXPECT_TRUE(AudioEngine::ParseBackend("NULL", b));
    EXPECT_EQ(b, AudioEngine::Backend::Null);
    EXPECT_TRUE(AudioEngine::ParseBackend("OpenAL", b));
    EXPECT_EQ(b, AudioEngine::Backend::OpenAL);
    EXPECT_TRUE(AudioEngine::ParseBackend("Loopback", b));
    EXPECT_EQ(b, AudioEngine::Backend::Loopback);
    EXPECT_TRUE(AudioEngine::ParseBackend("auto", b));
    EXPECT_EQ(b, AudioEngine::Backend::Auto);
    EXPECT_FALSE(AudioEngine::ParseBackend("alsa", b));
    // A name that is not known leaves the output as it was, so a caller can put its default there
    // beforehand.
    EXPECT_EQ(b, AudioEngine::Backend::Auto);
}

TEST(AudioEngine, TheNullBackendIsUsedWhenAskedAndNeverTouchesADevice) {
    LogCapture log;
    auto audio = AudioEngine::Open(AudioEngine::Backend::Null);
    EXPECT_EQ(audio->ActiveBackend(), AudioEngine::Backend::Null);
    EXPECT_TRUE(log.Lines().empty());
    // A second engine on OpenAL while one holds it falls back rather than fail.
    auto first = AudioEngine::Open(AudioEngine::Backend::Auto);
    auto second = AudioEngine::Open(AudioEngine::Backend::OpenAL);
    EXPECT_EQ(second->ActiveBackend(), AudioEngine::Backend::Null);
    EXPECT_TRUE(log.Contains("audio: another engine already holds the OpenAL device; playing silent"));
}

}  // namespace
}  // namespace nw
