#pragma once
// The sound engine: a library of clips keyed by name, voices that play them
// (flat or positioned in 3D), one listener with a master volume. OpenAL Soft
// does the output; the null back end keeps the same clocks without a device,
// so headless runs and tests see exactly the timing a real run sees.
//
// Timing is owned here, not by the device: a voice's playback clock advances
// only in Update(realDeltaSeconds), and a voice that does not loop stops the
// moment its clock reaches the clip's length. Game time scale never applies:
// sound keeps real time even while the game is frozen in a pause menu.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SlotTable.h"

namespace nw {

class AudioDevice;
struct ReverbParams;

// Index + 1 into the clip library; 0 is "no clip". Clips are never removed, so
// an id stays valid for the engine's life.
struct ClipId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const ClipId&) const = default;
};

// A voice slot and the generation it had when the voice started: a handle to a
// voice that has ended reads as not playing even after its slot is reused.
struct VoiceId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0 is "no voice"
    explicit operator bool() const { return generation != 0; }
    bool operator==(const VoiceId&) const = default;
};

struct AudioClip {
    std::string name;
    int sampleRate = 0;          // samples per second
    std::vector<float> samples;  // mono, -1 to 1
    double length = 0;           // seconds: samples / sampleRate
};

class AudioEngine {
public:
    enum class Backend {
        Auto,    // OpenAL's default device; the null back end when none opens
        OpenAL,  // OpenAL only; still falls back to null (with a log line) rather than fail
        Null,    // no device at all: clocks and volumes only (headless runs)
        // OpenAL mixing into memory, heard nowhere: RenderOutput hands over the
        // mix. For tests of what the output really contains (panning, volume).
        Loopback,
    };

    // Never fails: without a usable device the engine runs on the null back end.
    // hrtf asks OpenAL for binaural output (headphones); a device without it
    // logs one line and plays plain stereo.
    static std::unique_ptr<AudioEngine> Open(Backend backend, bool hrtf = false);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The back end actually in use: OpenAL, Loopback or Null, never Auto.
    Backend ActiveBackend() const { return active_; }
    // "auto", "openal", "null", "loopback" (any case); false for anything else.
    static bool ParseBackend(std::string_view text, Backend& out);
    static const char* BackendName(Backend backend);

    // --- Clip library ---
    // Adds a mono clip. Samples are clamped to -1..1. A name already in the
    // library, an empty clip or a sample rate outside 1000..192000 Hz is
    // refused with a log line and gives the empty id.
    ClipId LoadClip(std::string_view name, std::span<const float> samples, int sampleRate);
    // A clip whose samples come later (made on a worker): its length is known
    // now, so voices of it keep their clocks; they sound from FillClip on, at
    // the point their clock has reached. Same refusals as LoadClip.
    ClipId AddPendingClip(std::string_view name, std::size_t frames, int sampleRate);
    // The samples of a pending clip; false (and nothing changes) for a clip
    // that has them already or a count other than the one announced.
    bool FillClip(ClipId clip, std::span<const float> samples);
    // False while a pending clip waits for its samples.
    bool ClipReady(ClipId clip) const;
    // False on the null back end: nothing is heard, so nothing need be made.
    bool Audible() const { return active_ != Backend::Null; }
    ClipId FindClip(std::string_view name) const;
    // Null for the empty or an unknown id.
    const AudioClip* Clip(ClipId clip) const;
    // Seconds; 0 for the empty or an unknown id.
    float ClipLength(ClipId clip) const;
    std::size_t ClipCount() const { return clips_.size(); }
    std::vector<std::string> ClipNames() const;  // in load order

    // --- Voices ---
    // Starts the clip from its beginning. volume is clamped to 0..1; spatial
    // voices are heard from position (world units), others straight at the
    // listener. An unknown clip logs and gives the empty id.
    VoiceId Play(ClipId clip, float volume, bool loop, bool spatial, Vec3 position = {});
    // A voice that plays once and overlaps whatever else plays; stopping other
    // voices does not touch it. The first form is flat, the second positioned.
    VoiceId PlayOneShot(ClipId clip, float volume);
    VoiceId PlayOneShot(ClipId clip, float volume, Vec3 position);

    // All of these ignore a handle whose voice has ended.
    void Stop(VoiceId voice);
    void StopAll();
    void SetVolume(VoiceId voice, float volume);
    void SetPosition(VoiceId voice, Vec3 position);
    // Turning looping off lets the current pass run to the clip's end.
    void SetLoop(VoiceId voice, bool loop);

    bool IsPlaying(VoiceId voice) const;
    // Seconds into the clip (wraps for a looping voice); 0 for an ended voice.
    float PlaybackTime(VoiceId voice) const;
    // The voice's own volume, 0 for an ended voice.
    float Volume(VoiceId voice) const;
    // The gain the back end was last given for this voice and the listener:
    // the voice's volume times the master volume. Read back from the device
    // where it has one (OpenAL), so tests see what the output really uses.
    float OutputGain(VoiceId voice) const;
    int PlayingCount() const;

    // --- Rooms ---
    // The reverb of the room the listener is in, faded in over fadeSeconds
    // while the last one fades out. Devices without the effects extension
    // play it dry (HasEffects says so).
    void SetRoom(const ReverbParams& room, float fadeSeconds);
    bool HasEffects() const;
    bool HrtfActive() const;
    // A voice heard through a wall or a closed door: gain and gainHF (at 5 kHz), 0..1.
    void SetOcclusion(VoiceId voice, float gain, float gainHF);
    // Weight of reverb slot 0 and 1 (0..1), for tests.
    float RoomWeight(int slot) const { return slot == 0 ? roomWeight_[0] : roomWeight_[1]; }

    // --- Listener ---
    // The listener's pose in world units; rotation turns +z (forward) and +y (up).
    void SetListener(Vec3 position, Quat rotation);
    Vec3 ListenerPosition() const { return listenerPosition_; }
    Quat ListenerRotation() const { return listenerRotation_; }
    // Applied on top of every voice's volume; clamped to 0..1.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return master_; }

    // Once per frame with the frame's real (unscaled) duration in seconds.
    // Negative or non-finite durations count as 0.
    void Update(float realDeltaSeconds);

    // Loopback only: mixes the next `frames` frames at kLoopbackRate and returns
    // them as interleaved stereo (left, right). Empty on other back ends. The
    // device's mix runs on its own; keep it in step with Update by hand.
    static constexpr int kLoopbackRate = 44100;  // Hz
    std::vector<float> RenderOutput(int frames);

private:
    struct Voice {
        ClipId clip;
        float volume = 1;
        bool loop = false;
        bool spatial = false;
        Vec3 position;
        double clock = 0;  // seconds into the clip
        int deviceSource = -1;
        bool waiting = false;  // the clip's samples are not made yet
        float occlusionGain = 1, occlusionHF = 1;
    };

    AudioEngine(Backend active, std::unique_ptr<AudioDevice> device);
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    void End(std::uint32_t slot);

    Backend active_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioClip> clips_;
    std::vector<int> clipBuffers_;  // the device's buffer per clip, -1 for none
    std::vector<bool> clipPending_;  // samples still to come
    std::unordered_map<std::string, std::uint32_t> clipIndex_;
    // Only the game thread touches voices: the device mixes on its own from
    // the sources it was handed, never from this table.
    SlotTable<Voice> voices_;
    Vec3 listenerPosition_;
    Quat listenerRotation_;
    float master_ = 1;
    bool loggedBadDelta_ = false;
    // Two reverb slots: the room faded in (current_) and the one fading out.
    int roomSlot_ = 0;
    float roomWeight_[2] = {0, 0};
    float roomFade_ = 1;  // seconds of the running fade
    bool roomSet_ = false;
};

}  // namespace nw
