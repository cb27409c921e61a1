#pragma once
// What the engine asks of an output device. Internal to platform/audio: the
// engine keeps every clock and handle itself and only forwards sound to the
// device, so the null device and OpenAL behave the same to the game.
#include <memory>
#include <string>
#include <span>

#include "platform/core/Math.h"

namespace nw {

// A room's reverb, in the effects extension's own units.
struct ReverbParams {
    float density = 1, diffusion = 1, gain = 0.32f, gainHF = 0.89f;
    float decayTime = 1.49f, decayHFRatio = 0.83f;  // seconds for 60 dB; highs' share of it
    float reflectionsGain = 0.05f, reflectionsDelay = 0.007f;
    float lateGain = 1.26f, lateDelay = 0.011f;
    float airAbsorptionHF = 0.994f;
    bool operator==(const ReverbParams&) const = default;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // A device buffer holding a mono clip; -1 when the device has no room.
    virtual int CreateBuffer(std::span<const float> samples, int sampleRate) = 0;
    // Starts buffer offset seconds in; -1 when no source is free (the voice
    // then runs on its clock alone, silently).
    virtual int StartSource(int buffer, float gain, bool loop, bool spatial, Vec3 position, float offset = 0) = 0;
    // Stops and frees the source.
    virtual void StopSource(int source) = 0;
    virtual void SetSourceGain(int source, float gain) = 0;
    virtual void SetSourcePosition(int source, Vec3 position) = 0;
    virtual void SetSourceLoop(int source, bool loop) = 0;
    // The gain the device holds for the source, read back.
    virtual float SourceGain(int source) const = 0;

    virtual void SetListener(Vec3 position, Quat rotation) = 0;
    virtual void SetListenerGain(float gain) = 0;
    virtual float ListenerGain() const = 0;

    // --- Rooms (effects extension); devices without it ignore these ---
    virtual bool HasEffects() const { return false; }
    // Two reverb slots, so one room fades in while the last fades out; every
    // positioned source feeds both, each heard at its slot's weight (0..1).
    virtual void SetReverb(int /*slot*/, const ReverbParams& /*room*/) {}
    virtual void SetReverbWeight(int /*slot*/, float /*weight*/) {}
    // A source behind a wall or a closed door: quieter (gain) and duller
    // (gainHF at 5 kHz), both 0..1; 1, 1 is in the open.
    virtual void SetSourceOcclusion(int /*source*/, float /*gain*/, float /*gainHF*/) {}
    // Whether the output is binaural; a device without it says false.
    virtual bool HrtfActive() const { return false; }

    // Mixes the next frames into interleaved stereo; false for devices that
    // play to a sound card or nowhere.
    virtual bool Render(float* /*stereo*/, int /*frames*/) { return false; }
};

std::unique_ptr<AudioDevice> MakeNullAudioDevice();
// Null when OpenAL has no device to open (no sound card) or fails to set up,
// with the reason in why (the caller logs it, once). Opening is quiet: the
// sound libraries' own complaints about missing cards are not printed.
// hrtf asks for binaural output (headphones); the device may not have it.
std::unique_ptr<AudioDevice> MakeOpenALAudioDevice(std::string& why, bool hrtf = false);
// OpenAL mixing into memory at sampleRate, for Render; null (reason in why)
// when the library lacks its loopback extension.
std::unique_ptr<AudioDevice> MakeOpenALLoopbackDevice(int sampleRate, std::string& why, bool hrtf = false);

}  // namespace nw
