// OpenAL Soft output. The only file that includes AL headers.
//
// OpenAL's frame is right-handed (-z ahead); the game's is left-handed (+z
// ahead). Negating z maps one onto the other: forward stays forward and +x
// stays on the listener's right.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
// The effects extension's header is not everywhere (the browser's OpenAL has
// none): without it the device plays plain stereo, as on an OpenAL without EFX.
#if __has_include(<AL/efx.h>)
#include <AL/efx.h>
// This settles only what can be compiled. Whether the device really offers effects is decided at
// run time in SetUpEffects.
#define NW_HAVE_EFX 1
#else
#define NW_HAVE_EFX 0
#endif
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
// Under the clamped inverse model set by the factories, the gain is 1 / (1 + 1 * (d - 1)), that is
// 1/d: 0.25 at 4 units, and 0.025 at 40 units and beyond.
constexpr float kMaxDistance = 40.0f;       // units
constexpr float kRolloff = 1.0f;

// Only one OpenAL context is current per process; a second engine asking for
// OpenAL while one lives gets the null device instead.
bool g_contextInUse = false;

// Positions and directions pass through this exactly once on their way to OpenAL; a second pass
// would turn them back.
ALfloat Z(float z) { return -z; }

// ALSA prints about ten lines to stderr when there is no sound card, and
// OpenAL adds its own; the game says it once itself. OpenAL reads its log
// level when first used, so this runs before the first device opens.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Silences ALSA for the length of a scope. Copying is barred because each copy's destructor would
// reset the process-wide handler again.
class QuietOpen {
public:
    QuietOpen() {
        setenv("ALSOFT_LOGLEVEL", "0", 0);  // a level set by the user stays
        snd_lib_error_set_handler(&QuietAlsa);
    }
    // Null puts ALSA's default handler back. The environment variable set above stays set.
    ~QuietOpen() { snd_lib_error_set_handler(nullptr); }
    QuietOpen(const QuietOpen&) = delete;
    QuietOpen& operator=(const QuietOpen&) = delete;
};

#if NW_HAVE_EFX
// The effects extension's entry points: looked up at run time, as the
// extension asks (and absent on builds whose OpenAL has none).
struct Efx {
    LPALGENEFFECTS genEffects = nullptr;
    LPALDELETEEFFECTS deleteEffects = nullptr;
    LPALEFFECTI effecti = nullptr;
    LPALEFFECTF effectf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
    LPALAUXILIARYEFFECTSLOTF slotf = nullptr;
    LPALGENFILTERS genFilters = nullptr;
    LPALDELETEFILTERS deleteFilters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;

    // F is deduced from the field, so the cast always matches the pointer being filled.
    template <class F>
    static void Get(F& f, const char* name) {
        f = reinterpret_cast<F>(alGetProcAddress(name));
    }
    // All or nothing: one missing entry point makes this false, effects_ then stays false, and the
    // methods that use these pointers return before calling one.
    bool Load() {
        Get(genEffects, "alGenEffects");
        Get(deleteEffects, "alDeleteEffects");
        Get(effecti, "alEffecti");
        Get(effectf, "alEffectf");
        Get(genSlots, "alGenAuxiliaryEffectSlots");
        Get(deleteSlots, "alDeleteAuxiliaryEffectSlots");
        Get(sloti, "alAuxiliaryEffectSloti");
        Get(slotf, "alAuxiliaryEffectSlotf");
        Get(genFilters, "alGenFilters");
        Get(deleteFilters, "alDeleteFilters");
        Get(filteri, "alFilteri");
        Get(filterf, "alFilterf");
        return genEffects && deleteEffects && effecti && effectf && genSlots && deleteSlots && sloti && slotf &&
               genFilters && deleteFilters && filteri && filterf;
    }
};

#else
struct Efx {
    bool Load() { return false; }
};
#endif

// Sizes the effect and slot arrays and is also the number of sends asked of the context. The
// message in SetUpEffects spells the number out, so it has to change along with this.
[[maybe_unused]] constexpr int kSends = 2;  // reverb slots: the room faded in and the one fading out

// Context attributes: two sends per source for the rooms, binaural when asked.
std::vector<ALCint> ContextAttributes(ALCdevice* device, bool hrtf, std::vector<ALCint> extra) {
    // The list is made of key and value pairs, so extra must hold whole pairs and no terminator of
    // its own. With both extensions present, extra empty and hrtf false, the result is
    // ALC_MAX_AUXILIARY_SENDS, 2, ALC_HRTF_SOFT, ALC_FALSE, 0.
    std::vector<ALCint> a = std::move(extra);
#if NW_HAVE_EFX
    if (alcIsExtensionPresent(device, "ALC_EXT_EFX")) a.insert(a.end(), {ALC_MAX_AUXILIARY_SENDS, kSends});
#endif
#ifdef ALC_HRTF_SOFT
    // A plain "off" is sent too, because without this key OpenAL Soft decides about HRTF by
    // itself.
    if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) a.insert(a.end(), {ALC_HRTF_SOFT, hrtf ? ALC_TRUE : ALC_FALSE});
#else
    (void)device;
    (void)hrtf;
#endif
    // OpenAL reads pairs until it meets a zero key; without it, it would run past the end of the
    // vector.
    a.push_back(0);
    return a;
}

// Owns the device, the context and all OpenAL objects made in it. Callers hold only indices into
// buffers_ and sources_; methods turn them into OpenAL names, and -1 stands for a clip or voice
// that could not be made. Passing -1 back in is allowed and does nothing.
class OpenALAudioDevice final : public AudioDevice {
public:
    // The context must already be current, since SetUpEffects makes AL calls at once; both
    // factories see to that. A null render marks a device that plays by itself.
    OpenALAudioDevice(ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render = nullptr)
        : device_(device), context_(context), render_(render) {
        SetUpEffects();
    }

    // The order matters. Sources go first, because OpenAL refuses to delete a buffer or an effect
    // slot that a source still uses. The context is released before it is destroyed, and the
    // device is closed once nothing in it remains. Clearing the flag last lets the next factory
    // call succeed.
    ~OpenALAudioDevice() override {
        for (ALuint s : sources_) {
            if (s != 0) {
                alSourceStop(s);
                alDeleteSources(1, &s);
            }
        }
#if NW_HAVE_EFX
        if (effects_) {
            for (ALuint f : filters_)
                if (f != 0) efx_.deleteFilters(1, &f);
            efx_.deleteSlots(kSends, slots_);
            efx_.deleteEffects(kSends, reverbs_);
        }
#endif
        if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
        g_contextInUse = false;
    }

    // Returns the clip's index in buffers_. Buffers are only ever appended and live until the
    // destructor, so an index stays good for the device's whole life.
    int CreateBuffer(std::span<const float> samples, int sampleRate) override {
        std::vector<ALshort> pcm(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Without the clamp, a sample beyond full scale would not fit 16 bits. 0.5 becomes
            // 16384 (16383.5 rounded away from zero), 1.5 becomes 32767 and -1 becomes -32767.
            pcm[i] = static_cast<ALshort>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        }
        // OpenAL holds an error until it is read, so an old one is dropped here lest it be blamed
        // on this clip.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            Log("audio: OpenAL could not make a buffer; the clip plays silently");
            return -1;
        }
        // Mono is needed for positioned voices: OpenAL does not spatialise stereo buffers. The
        // samples are copied, so pcm may go when the method returns.
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                     sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            Log("audio: OpenAL refused the clip's samples; the clip plays silently");
            return -1;
        }
        buffers_.push_back(buffer);
        return static_cast<int>(buffers_.size() - 1);
    }

    // Makes a new OpenAL source for each voice, sets it up fully, plays it and only then enters it
    // in the tables, so a failure leaves them unchanged. The error check after the play call
    // covers all the settings before it as well.
    int StartSource(int buffer, float gain, bool loop, bool spatial, Vec3 position, float offset) override {
        if (buffer < 0 || static_cast<std::size_t>(buffer) >= buffers_.size()) return -1;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            // Running out of sources can repeat with every new sound, so this is logged once per
            // device.
            if (!loggedNoSource_) Log("audio: OpenAL has no free source; extra voices play silently");
            loggedNoSource_ = true;
            return -1;
        }
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffers_[static_cast<std::size_t>(buffer)]));
        alSourcef(source, AL_GAIN, gain);
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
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
        // Set before playing, so the voice begins at this point instead of jumping to it.
        if (offset > 0) alSourcef(source, AL_SEC_OFFSET, offset);
        alSourcePlay(source);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &source);
            Log("audio: OpenAL could not start a source; the voice plays silently");
            return -1;
        }
        int index = -1;
        // Reuses the first freed slot: with sources_ holding 5, 0, 7 the new voice gets index 1.
        // If none is free, sources_ and filters_ grow together, because both are read with the
        // same index.
        for (std::size_t i = 0; i < sources_.size() && index < 0; ++i) {
            if (sources_[i] == 0) index = static_cast<int>(i);
        }
        if (index < 0) {
            index = static_cast<int>(sources_.size());
            sources_.push_back(0);
            filters_.push_back(0);
        }
        sources_[static_cast<std::size_t>(index)] = source;
#if NW_HAVE_EFX
        if (effects_) {
            // Positioned sounds are in the room and excite its reverb; flat
            // ones (music, the player's own breath) are not.
            const ALint none = AL_EFFECTSLOT_NULL;
            // Every send is set, with no filter at first; SetSourceOcclusion later puts the
            // voice's filter on them.
            for (int send = 0; send < kSends; ++send)
                alSource3i(source, AL_AUXILIARY_SEND_FILTER, spatial ? static_cast<ALint>(slots_[send]) : none, send,
                           AL_FILTER_NULL);
        }
#endif
        return index;
    }

    // A voice that plays to its end keeps its slot and its OpenAL source until this is called. The
    // slot's filter stays behind for the next voice there, and a second stop finds 0 and does
    // nothing.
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
        // Only OpenAL remembers whether the voice was started flat, so it is asked. A flat voice
        // must stay at the origin relative to the listener; a world position would pan it and make
        // it fade.
        alGetSourcei(s, AL_SOURCE_RELATIVE, &relative);
        if (relative == AL_FALSE) alSource3f(s, AL_POSITION, p.x, p.y, Z(p.z));
    }
    void SetSourceLoop(int source, bool loop) override {
        if (ALuint s = Source(source)) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    // Gives the gain as last set, without distance or occlusion, and 0 for an unknown or stopped
    // voice.
    float SourceGain(int source) const override {
        ALfloat gain = 0;
        if (ALuint s = Source(source)) alGetSourcef(s, AL_GAIN, &gain);
        return gain;
    }

    bool HasEffects() const override { return effects_; }
#ifdef ALC_HRTF_SOFT
    // Asks the device for its present state, which may differ from what the factory requested.
    bool HrtfActive() const override {
        if (!alcIsExtensionPresent(device_, "ALC_SOFT_HRTF")) return false;
        ALCint on = ALC_FALSE;
        alcGetIntegerv(device_, ALC_HRTF_SOFT, 1, &on);
        return on == ALC_TRUE;
    }
#endif
#if NW_HAVE_EFX

    // Writes the room into the slot's effect object, then hands that to the slot. The two branches
    // set the same eleven values under the names of the two effect types, so a new parameter needs
    // a line in both.
    void SetReverb(int slot, const ReverbParams& r) override {
        if (!effects_ || slot < 0 || slot >= kSends) return;
        const ALuint e = reverbs_[slot];
        if (eax_) {
            efx_.effectf(e, AL_EAXREVERB_DENSITY, r.density);
            efx_.effectf(e, AL_EAXREVERB_DIFFUSION, r.diffusion);
            efx_.effectf(e, AL_EAXREVERB_GAIN, r.gain);
            efx_.effectf(e, AL_EAXREVERB_GAINHF, r.gainHF);
            efx_.effectf(e, AL_EAXREVERB_DECAY_TIME, r.decayTime);
            efx_.effectf(e, AL_EAXREVERB_DECAY_HFRATIO, r.decayHFRatio);
            efx_.effectf(e, AL_EAXREVERB_REFLECTIONS_GAIN, r.reflectionsGain);
            efx_.effectf(e, AL_EAXREVERB_REFLECTIONS_DELAY, r.reflectionsDelay);
            efx_.effectf(e, AL_EAXREVERB_LATE_REVERB_GAIN, r.lateGain);
            efx_.effectf(e, AL_EAXREVERB_LATE_REVERB_DELAY, r.lateDelay);
            efx_.effectf(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, r.airAbsorptionHF);
        } else {
            efx_.effectf(e, AL_REVERB_DENSITY, r.density);
            efx_.effectf(e, AL_REVERB_DIFFUSION, r.diffusion);
            efx_.effectf(e, AL_REVERB_GAIN, r.gain);
            efx_.effectf(e, AL_REVERB_GAINHF, r.gainHF);
            efx_.effectf(e, AL_REVERB_DECAY_TIME, r.decayTime);
            efx_.effectf(e, AL_REVERB_DECAY_HFRATIO, r.decayHFRatio);
            efx_.effectf(e, AL_REVERB_REFLECTIONS_GAIN, r.reflectionsGain);
            efx_.effectf(e, AL_REVERB_REFLECTIONS_DELAY, r.reflectionsDelay);
            efx_.effectf(e, AL_REVERB_LATE_REVERB_GAIN, r.lateGain);
            efx_.effectf(e, AL_REVERB_LATE_REVERB_DELAY, r.lateDelay);
            efx_.effectf(e, AL_REVERB_AIR_ABSORPTION_GAINHF, r.airAbsorptionHF);
        }
        // A slot copies its effect when the effect is attached: attach again.
        efx_.sloti(slots_[slot], AL_EFFECTSLOT_EFFECT, static_cast<ALint>(e));
    }
    // The weight is the slot's output level, so moving one slot from 0 to 1 while the other goes
    // from 1 to 0 crossfades two rooms without touching their parameters.
    void SetReverbWeight(int slot, float weight) override {
        if (!effects_ || slot < 0 || slot >= kSends) return;
        efx_.slotf(slots_[slot], AL_EFFECTSLOT_GAIN, std::clamp(weight, 0.0f, 1.0f));
    }

    // Muffles a voice with a low-pass filter: gain scales the whole sound, gainHF its high
    // frequencies on top, and 1 with 1 leaves it as it was.
    void SetSourceOcclusion(int source, float gain, float gainHF) override {
        const ALuint s = Source(source);
        if (s == 0 || !effects_) return;
        // A reference, so the name that genFilters writes lands in the table and is found again on
        // the next call and by the destructor.
        ALuint& f = filters_[static_cast<std::size_t>(source)];
        if (f == 0) {
            efx_.genFilters(1, &f);
            efx_.filteri(f, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        }
        efx_.filterf(f, AL_LOWPASS_GAIN, std::clamp(gain, 0.0f, 1.0f));
        efx_.filterf(f, AL_LOWPASS_GAINHF, std::clamp(gainHF, 0.0f, 1.0f));
        // Filters are copied when attached, like effects.
        alSourcei(s, AL_DIRECT_FILTER, static_cast<ALint>(f));
        // Flat voices were started with empty sends; connecting them here would put music into the
        // room's reverb.
        ALint relative = AL_FALSE;
        alGetSourcei(s, AL_SOURCE_RELATIVE, &relative);
        if (relative == AL_FALSE)
            for (int send = 0; send < kSends; ++send)
                alSource3i(s, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slots_[send]), send, static_cast<ALint>(f));
    }
#endif

    void SetListener(Vec3 position, Quat rotation) override {
        const Vec3 at = rotation * Vec3::Forward();
        const Vec3 up = rotation * Vec3::Up();
        // OpenAL wants the forward vector followed by the up vector. Both are mirrored like the
        // position: unrotated, the game's forward (0, 0, 1) becomes (0, 0, -1), OpenAL's own
        // default.
        const ALfloat orientation[6] = {at.x, at.y, Z(at.z), up.x, up.y, Z(up.z)};
        alListener3f(AL_POSITION, position.x, position.y, Z(position.z));
        alListenerfv(AL_ORIENTATION, orientation);
    }
    // OpenAL multiplies every voice by this, so it works as a master volume and leaves the
    // sources' own gains alone.
    void SetListenerGain(float gain) override { alListenerf(AL_GAIN, gain); }
    float ListenerGain() const override {
        ALfloat gain = 0;
        alGetListenerf(AL_GAIN, &gain);
        return gain;
    }

    // Works only on a loopback device and returns false on others, leaving the buffer untouched. A
    // frame is one left and one right sample, so 512 frames need room for 1024 floats.
    bool Render(float* stereo, int frames) override {
        if (!render_) return false;
        render_(device_, stereo, frames);
        return true;
    }

private:
    // Sets effects_ only at the very end; each early return leaves it false, and the device goes
    // on playing without reverb or occlusion.
    void SetUpEffects() {
#if !NW_HAVE_EFX
        Log("audio: this OpenAL has no effects extension; rooms play without reverb or muffling, plain stereo");
#else
        if (!alcIsExtensionPresent(device_, "ALC_EXT_EFX") || !efx_.Load()) {
            Log("audio: this OpenAL has no effects extension; rooms play without reverb or muffling, plain stereo");
            return;
        }
        // The sends in the context attributes are a request. What was granted has to be read back,
        // since the rooms need both.
        ALCint sends = 0;
        alcGetIntegerv(device_, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
        if (sends < kSends) {
            Log("audio: OpenAL gives " + std::to_string(sends) + " effect sends, the rooms need 2; no reverb");
            return;
        }
        alGetError();
        efx_.genEffects(kSends, reverbs_);
        efx_.genSlots(kSends, slots_);
        if (alGetError() != AL_NO_ERROR) {
            Log("audio: OpenAL could not make the reverb slots; no reverb");
            return;
        }
        eax_ = alGetEnumValue("AL_EFFECT_EAXREVERB") != 0;
        for (int i = 0; i < kSends; ++i) {
            efx_.effecti(reverbs_[i], AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
            // Effect types have their own property names, so after falling back to the standard
            // reverb, eax_ must be false for SetReverb to pick the matching ones.
            if (alGetError() != AL_NO_ERROR) {
                eax_ = false;
                efx_.effecti(reverbs_[i], AL_EFFECT_TYPE, AL_EFFECT_REVERB);
            }
            // A new slot has full gain; at 0 it stays silent until SetReverbWeight raises it.
            efx_.slotf(slots_[i], AL_EFFECTSLOT_GAIN, 0.0f);
        }
        effects_ = true;
#endif
    }

    // Folds a negative, too large or freed index into 0, which OpenAL never gives to a source, so
    // callers need a single test.
    ALuint Source(int source) const {
        if (source < 0 || static_cast<std::size_t>(source) >= sources_.size()) return 0;
        return sources_[static_cast<std::size_t>(source)];
    }

    ALCdevice* device_;
    ALCcontext* context_;
    LPALCRENDERSAMPLESSOFT render_;
    // Indexed by the numbers CreateBuffer returns; removing an entry would shift the clips after
    // it.
    std::vector<ALuint> buffers_;
    std::vector<ALuint> sources_;  // 0 marks a free slot
    std::vector<ALuint> filters_;  // a source's occlusion filter, made when first needed
    bool loggedNoSource_ = false;
    bool effects_ = false;
#if NW_HAVE_EFX
    Efx efx_;
    bool eax_ = false;
    ALuint reverbs_[kSends] = {0, 0};
    ALuint slots_[kSends] = {0, 0};
#endif
};

// One line saying what the player hears: binaural, or why not.
void LogHrtf(ALCdevice* device, bool asked) {
#ifndef ALC_HRTF_STATUS_SOFT
    if (asked) Log("audio: this OpenAL has no HRTF; plain stereo");
    (void)device;
#else
    // Silent unless HRTF was asked for, so a player who left it off gets no message about it.
    if (!asked) return;
    if (!alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) {
        Log("audio: this OpenAL has no HRTF; plain stereo");
        return;
    }
    ALCint status = ALC_HRTF_DISABLED_SOFT;
    // The status tells what the device did with the request, so this must run after the context
    // was created with the attributes.
    alcGetIntegerv(device, ALC_HRTF_STATUS_SOFT, 1, &status);
    if (status == ALC_HRTF_ENABLED_SOFT || status == ALC_HRTF_REQUIRED_SOFT) {
        const ALCchar* name = alcGetString(device, ALC_HRTF_SPECIFIER_SOFT);
        Log(std::string("audio: HRTF on (") + (name ? name : "?") + ")");
    } else {
        Log("audio: HRTF asked for but not available here (status " + std::to_string(status) +
            ", no data set or not a stereo device); plain stereo");
    }
#endif
}

}  // namespace

// On failure returns null with the reason in why; on success why is left as it was. Whatever was
// opened before a failure is closed again here, because the device object that would own it does
// not exist yet.
std::unique_ptr<AudioDevice> MakeOpenALAudioDevice(std::string& why, bool hrtf) {
    if (g_contextInUse) {
        why = "another engine already holds the OpenAL device";
        return nullptr;
    }
    ALCdevice* device = nullptr;
    {
        // The inner block ends the silence right after opening, so later ALSA errors are printed
        // again.
        const QuietOpen quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        why = "no sound device";
        return nullptr;
    }
    const std::vector<ALCint> attributes = ContextAttributes(device, hrtf, {});
    ALCcontext* context = alcCreateContext(device, attributes.data());
    // Covers two failures: no context at all, or one that could not be made current. Only the
    // second leaves a context to destroy, and that must happen before the device is closed.
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        why = "OpenAL opened '" + std::string(name ? name : "?") + "' but could not create a context";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // The model belongs to the current context, so it can be set only now. The clamped form is
    // what makes the reference and maximum distances act as limits.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Raised only once nothing further can be refused by OpenAL; the device's destructor lowers
    // it.
    g_contextInUse = true;
    LogHrtf(device, hrtf);
    return std::make_unique<OpenALAudioDevice>(device, context);
}

// Makes a device that sends nothing to a sound card: the mix advances only as the caller pulls
// frames through Render.
std::unique_ptr<AudioDevice> MakeOpenALLoopbackDevice(int sampleRate, std::string& why, bool hrtf) {
    if (g_contextInUse) {
        why = "another engine already holds the OpenAL device";
        return nullptr;
    }
    // No device exists yet, so the extension is looked up with a null one.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        why = "this OpenAL has no loopback device";
        return nullptr;
    }
    // Extension entry points are looked up, not linked, as the extension asks.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // Opened only if both functions were found; a device without the render function could never
    // be read.
    ALCdevice* device = open && render ? open(nullptr) : nullptr;
    if (!device) {
        why = "OpenAL could not open a loopback device";
        return nullptr;
    }
    // A loopback device has no hardware format to follow, so channels, sample type and rate must
    // all be given. They also fix what Render writes: interleaved stereo floats at sampleRate.
    const std::vector<ALCint> attributes =
        ContextAttributes(device, hrtf, {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                          ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate});
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        why = "OpenAL could not mix stereo floats at " + std::to_string(sampleRate) + " Hz";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    g_contextInUse = true;
    // Passing render on is what makes Render work for this device.
    return std::make_unique<OpenALAudioDevice>(device, context, render);
}

}  // namespace nw
