// OpenAL Soft output. The only file that includes AL headers.
//
// OpenAL's frame is right-handed (-z ahead); the game's is left-handed (+z
// ahead). Negating z maps one onto the other: forward stays forward and +x
// stays on the listener's right.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

namespace nw {
namespace {

// Distance attenuation for positioned voices: full volume within 1 unit, then
// falling as 1/distance, no further fall beyond 40 units (the length of the
// longest corridor; quieter than that is inaudible under music anyway).
constexpr float kReferenceDistance = 1.0f;  // units
constexpr float kMaxDistance = 40.0f;       // units
// Under the clamped inverse model the gain factor at distance d is reference / (reference +
// rolloff * (d - reference)), which with these values is 1/d: 4 units give 0.25, and 40 units or
// more give 0.025.
constexpr float kRolloff = 1.0f;

// Only one OpenAL context is current per process; a second engine asking for
// OpenAL while one lives gets the null device instead.
bool g_contextInUse = false;

// Positions and direction vectors both go through this: (1, 2, 3) becomes (1, 2, -3). A vector
// passed on without it would be mirrored front to back.
ALfloat Z(float z) { return -z; }

// ALSA prints about ten lines to stderr when there is no sound card, and
// OpenAL adds its own; the game says it once itself. OpenAL reads its log
// level when first used, so this runs before the first device opens.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Silences ALSA for the lifetime of the object, so it is held just around the call that opens the
// device.
class QuietOpen {
public:
    QuietOpen() {
        setenv("ALSOFT_LOGLEVEL", "0", 0);  // a level set by the user stays
        snd_lib_error_set_handler(&QuietAlsa);
    }
    // A null handler gives ALSA its default one back, so later errors print as usual. The
    // environment variable stays set.
    ~QuietOpen() { snd_lib_error_set_handler(nullptr); }
    // A copy would run the destructor too and put the default handler back early.
    QuietOpen(const QuietOpen&) = delete;
    QuietOpen& operator=(const QuietOpen&) = delete;
};

// Owns the device, the context and all AL objects made through it. Callers get indices into
// buffers_ and sources_, not AL names; -1 means failure and is harmless to pass back in, as every
// lookup checks the range.
class OpenALAudioDevice final : public AudioDevice {
public:
    // The context must already be current, since the AL calls below act on whichever context is.
    // Without a render function, Render refuses.
    OpenALAudioDevice(ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render = nullptr)
        : device_(device), context_(context), render_(render) {}

    // The order matters: OpenAL will not delete a buffer that a source still uses, a context
    // should not be current when it is destroyed, and a device cannot be closed before its
    // contexts are gone. The flag is cleared last, when a new device may be made.
    ~OpenALAudioDevice() override {
        for (ALuint s : sources_) {
            if (s != 0) {
                alSourceStop(s);
                alDeleteSources(1, &s);
            }
        }
        if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
        g_contextInUse = false;
    }

    int CreateBuffer(std::span<const float> samples, int sampleRate) override {
        std::vector<ALshort> pcm(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The clamp comes before the narrowing: 1.2 would scale to 39320, which does not fit
            // 16 bits. 1.0 gives 32767 and -1.0 gives -32767.
            pcm[i] = static_cast<ALshort>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        }
        // Reading the error also clears it, so the check after alGenBuffers cannot pick up a
        // leftover from an earlier call.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            Log("audio: OpenAL could not make a buffer; the clip plays silently");
            return -1;
        }
        // OpenAL copies the samples, so pcm may end with this function. Mono matters as well:
        // OpenAL does not position buffers with more channels.
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                     sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            // The buffer name exists although filling it failed, and it is not in buffers_ yet, so
            // the destructor would miss it.
            alDeleteBuffers(1, &buffer);
            Log("audio: OpenAL refused the clip's samples; the clip plays silently");
            return -1;
        }
        // Entries are not removed before the destructor runs, so an index stays valid as long as
        // the device does.
        buffers_.push_back(buffer);
        return static_cast<int>(buffers_.size() - 1);
    }

    int StartSource(int buffer, float gain, bool loop, bool spatial, Vec3 position) override {
        // A clip whose CreateBuffer failed arrives here as -1 and gets no voice, without another
        // log line.
        if (buffer < 0 || static_cast<std::size_t>(buffer) >= buffers_.size()) return -1;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            // Logged once per device, since a shortage of sources can hit voice after voice.
            if (!loggedNoSource_) Log("audio: OpenAL has no free source; extra voices play silently");
            loggedNoSource_ = true;
            return -1;
        }
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffers_[static_cast<std::size_t>(buffer)]));
        alSourcef(source, AL_GAIN, gain);
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // These three are properties of each source, so every new one needs them; the distance
        // model that uses them belongs to the context and is set by the factory functions.
        alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
        alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, kRolloff);
        if (spatial) {
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(source, AL_POSITION, position.x, position.y, Z(position.z));
        } else {
            // At the listener itself: no panning, no distance fall-off.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0, 0, 0);
        }
        alSourcePlay(source);
        // One check covers all the calls since alGenSources, because the error stays recorded
        // until it is read.
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &source);
            Log("audio: OpenAL could not start a source; the voice plays silently");
            return -1;
        }
        // A slot is taken only once the source plays, so a failed start leaves the table as it
        // was. Freed slots are filled before the vector grows.
        for (std::size_t i = 0; i < sources_.size(); ++i) {
            if (sources_[i] == 0) {
                sources_[i] = source;
                return static_cast<int>(i);
            }
        }
        sources_.push_back(source);
        return static_cast<int>(sources_.size() - 1);
    }

    // This is what frees a slot: a voice that reaches the end of its clip by itself keeps its
    // source until it is stopped here.
    void StopSource(int source) override {
        if (ALuint s = Source(source)) {
            alSourceStop(s);
            alDeleteSources(1, &s);
            sources_[static_cast<std::size_t>(source)] = 0;
        }
    }
    void SetSourceGain(int source, float gain) override {
        if (ALuint s = Source(source)) alSourcef(s, AL_GAIN, gain);
    }
    void SetSourcePosition(int source, Vec3 p) override {
        ALuint s = Source(source);
        if (s == 0) return;
        ALint relative = AL_FALSE;
        // A source started as not spatial must stay at the listener. For it a position would count
        // as an offset from the listener and bring back panning and fall-off.
        alGetSourcei(s, AL_SOURCE_RELATIVE, &relative);
        if (relative == AL_FALSE) alSource3f(s, AL_POSITION, p.x, p.y, Z(p.z));
    }
    void SetSourceLoop(int source, bool loop) override {
        if (ALuint s = Source(source)) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    float SourceGain(int source) const override {
        // Stays 0 when the handle is unknown or stopped, the same answer the null device gives.
        ALfloat gain = 0;
        if (ALuint s = Source(source)) alGetSourcef(s, AL_GAIN, &gain);
        return gain;
    }

    void SetListener(Vec3 position, Quat rotation) override {
        const Vec3 at = rotation * Vec3::Forward();
        const Vec3 up = rotation * Vec3::Up();
        // OpenAL takes the forward vector and then the up vector in one array. The rotation is
        // applied in the game's frame and only the results are flipped, so an unrotated listener
        // looks along (0, 0, -1).
        const ALfloat orientation[6] = {at.x, at.y, Z(at.z), up.x, up.y, Z(up.z)};
        alListener3f(AL_POSITION, position.x, position.y, Z(position.z));
        alListenerfv(AL_ORIENTATION, orientation);
    }
    void SetListenerGain(float gain) override { alListenerf(AL_GAIN, gain); }
    float ListenerGain() const override {
        ALfloat gain = 0;
        alGetListenerf(AL_GAIN, &gain);
        return gain;
    }

    bool Render(float* stereo, int frames) override {
        // A device that plays through the sound card has no render function; stereo is then left
        // untouched. Otherwise it must have room for 2 * frames floats.
        if (!render_) return false;
        render_(device_, stereo, frames);
        return true;
    }

private:
    ALuint Source(int source) const {
        // Out-of-range handles and free slots both come back as 0, so callers need a single test.
        if (source < 0 || static_cast<std::size_t>(source) >= sources_.size()) return 0;
        return sources_[static_cast<std::size_t>(source)];
    }

    ALCdevice* device_;
    ALCcontext* context_;
    LPALCRENDERSAMPLESSOFT render_;
    std::vector<ALuint> buffers_;
    std::vector<ALuint> sources_;  // 0 marks a free slot
    bool loggedNoSource_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeOpenALAudioDevice(std::string& why) {
    // Tested before anything is opened, because making a second context current would take the AL
    // calls of the living device away from its own.
    if (g_contextInUse) {
        why = "another engine already holds the OpenAL device";
        return nullptr;
    }
    ALCdevice* device = nullptr;
    {
        const QuietOpen quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        why = "no sound device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        // The name has to be fetched and copied into why before the device is closed.
        const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        why = "OpenAL opened '" + std::string(name ? name : "?") + "' but could not create a context";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // The model is state of the current context, so it can only be set from here on.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Set after the last failure exit, so a failed attempt does not block the next one; the
    // destructor clears it.
    g_contextInUse = true;
    return std::make_unique<OpenALAudioDevice>(device, context);
}

// Makes a device that mixes only when Render is called, into the caller's memory instead of a
// sound card.
std::unique_ptr<AudioDevice> MakeOpenALLoopbackDevice(int sampleRate, std::string& why) {
    if (g_contextInUse) {
        why = "another engine already holds the OpenAL device";
        return nullptr;
    }
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        why = "this OpenAL has no loopback device";
        return nullptr;
    }
    // Extension entry points are looked up, not linked, as the extension asks.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // If either entry point is missing, device stays null and the same message covers it.
    ALCdevice* device = open && render ? open(nullptr) : nullptr;
    if (!device) {
        why = "OpenAL could not open a loopback device";
        return nullptr;
    }
    // Key and value pairs ended by 0. Channels and type must match the float pairs that Render
    // writes. HRTF is switched off, so panning stays plain stereo.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        why = "OpenAL could not mix stereo floats at " + std::to_string(sampleRate) + " Hz";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    g_contextInUse = true;
    return std::make_unique<OpenALAudioDevice>(device, context, render);
}

}  // namespace nw
