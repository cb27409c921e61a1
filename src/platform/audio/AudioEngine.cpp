/*
 * Keeps clips, voices and room reverb as the engine's own state and passes them on to an
 * AudioDevice that makes the sound. A clip id is its place in clips_ plus one, and clipBuffers_
 * and clipPending_ run parallel to clips_, so the three must grow together. Play puts a voice in a
 * slot of voices_; from then on Update alone moves its clock and ends or wraps it, whether or not
 * a device source sounds for it. A pending clip has a length but no samples yet: its voices wait
 * silently until FillClip starts them at their clock.
 */
#include "platform/audio/AudioEngine.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

namespace nw {
namespace {

// Both limits are themselves allowed. The lower one also keeps a zero rate out of the length
// divisions below.
constexpr int kMinSampleRate = 1000;    // Hz
constexpr int kMaxSampleRate = 192000;  // Hz

// Infinity becomes 0 like NaN, so a broken value goes silent instead of to full volume.
float Clamp01OrZero(float v) { return std::isfinite(v) ? mathf::Clamp01(v) : 0.0f; }

}  // namespace

// An engine is returned even when the wanted device fails: the reason is logged and the null
// device takes over. Auto is tried as OpenAL, so active_ names what really runs. A failed Loopback
// goes straight to Null, without trying a sound card.
std::unique_ptr<AudioEngine> AudioEngine::Open(Backend backend, bool hrtf) {
    std::string why;
    if (backend == Backend::Loopback) {
        if (auto device = MakeOpenALLoopbackDevice(kLoopbackRate, why, hrtf)) {
            return std::unique_ptr<AudioEngine>(new AudioEngine(Backend::Loopback, std::move(device)));
        }
        Log("audio: " + why + "; playing silent");
    } else if (backend != Backend::Null) {
        if (auto device = MakeOpenALAudioDevice(why, hrtf)) {
            return std::unique_ptr<AudioEngine>(new AudioEngine(Backend::OpenAL, std::move(device)));
        }
        Log("audio: " + why + "; playing silent");
    }
    return std::unique_ptr<AudioEngine>(new AudioEngine(Backend::Null, MakeNullAudioDevice()));
}

AudioEngine::AudioEngine(Backend active, std::unique_ptr<AudioDevice> device)
    : active_(active), device_(std::move(device)) {
    // The device starts from the engine's values, so both agree before the first setter call.
    device_->SetListener(listenerPosition_, listenerRotation_);
    device_->SetListenerGain(master_);
}

// The body runs before the members are destroyed, so device_ is still there to stop its sources.
AudioEngine::~AudioEngine() { StopAll(); }

// On an unknown word out keeps its old value, so a caller can set its default beforehand. The cast
// to unsigned char is needed because tolower is undefined for negative char values.
bool AudioEngine::ParseBackend(std::string_view text, Backend& out) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "auto") out = Backend::Auto;
    else if (lower == "openal") out = Backend::OpenAL;
    else if (lower == "null") out = Backend::Null;
    else if (lower == "loopback") out = Backend::Loopback;
    else return false;
    return true;
}

const char* AudioEngine::BackendName(Backend backend) {
    switch (backend) {
        case Backend::Auto: return "auto";
        case Backend::OpenAL: return "openal";
        case Backend::Null: return "null";
        case Backend::Loopback: return "loopback";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "?";
}

// Refusals return an empty id and change nothing. The checks come before the first push_back, so
// the parallel lists cannot get out of step halfway.
ClipId AudioEngine::LoadClip(std::string_view name, std::span<const float> samples, int sampleRate) {
    const std::string key(name);
    if (key.empty()) {
        Log("audio: a clip needs a name");
        return {};
    }
    if (clipIndex_.contains(key)) {
        Log("audio: clip '" + key + "' is already loaded; the new one is ignored");
        return {};
    }
    if (samples.empty()) {
        Log("audio: clip '" + key + "' has no samples");
        return {};
    }
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        Log("audio: clip '" + key + "' has sample rate " + std::to_string(sampleRate) + " Hz, outside " +
            std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate));
        return {};
    }
    AudioClip clip;
    clip.name = key;
    clip.sampleRate = sampleRate;
    clip.samples.assign(samples.begin(), samples.end());
    // A NaN or infinite sample becomes silence, and anything beyond full scale is clipped.
    for (float& s : clip.samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // 22050 samples at 44100 Hz last 0.5 seconds. Since empty clips were refused, the length is
    // above 0, which the wrap in Update relies on.
    clip.length = static_cast<double>(clip.samples.size()) / sampleRate;
    // A device without room gives -1 here; the clip still counts as loaded, because voices keep
    // time by its length.
    clipBuffers_.push_back(device_->CreateBuffer(clip.samples, sampleRate));
    clipPending_.push_back(false);
    clips_.push_back(std::move(clip));
    // Taken after the push, so the first clip gets 1 and 0 is left to mean no clip.
    const auto index = static_cast<std::uint32_t>(clips_.size());
    clipIndex_.emplace(key, index);
    return ClipId{index};
}

// Registers a clip whose samples come later through FillClip. The frame count fixes its length
// now, so voices can already start, loop and end on time.
ClipId AudioEngine::AddPendingClip(std::string_view name, std::size_t frames, int sampleRate) {
    const std::string key(name);
    if (key.empty() || clipIndex_.contains(key) || frames == 0 || sampleRate < kMinSampleRate ||
        sampleRate > kMaxSampleRate) {
        Log("audio: pending clip '" + key + "' refused (empty name or samples, taken name, or bad rate)");
        return {};
    }
    AudioClip clip;
    clip.name = key;
    clip.sampleRate = sampleRate;
    clip.length = static_cast<double>(frames) / sampleRate;
    clipBuffers_.push_back(-1);
    clipPending_.push_back(true);
    clips_.push_back(std::move(clip));
    const auto index = static_cast<std::uint32_t>(clips_.size());
    clipIndex_.emplace(key, index);
    return ClipId{index};
}

// False for an unknown id as well as for a clip still waiting for its samples.
bool AudioEngine::ClipReady(ClipId clip) const {
    return Clip(clip) && !clipPending_[clip.value - 1];
}

// Works once per pending clip. Samples of the wrong count are refused and the clip stays pending,
// so a later call with the right count can still fill it.
bool AudioEngine::FillClip(ClipId clip, std::span<const float> samples) {
    if (!Clip(clip) || !clipPending_[clip.value - 1]) return false;
    AudioClip& c = clips_[clip.value - 1];
    // Only the length in seconds was kept, so the count is worked out again. Rounding matters: the
    // division and multiplication may land just below the whole number, and cutting off would lose
    // a frame.
    const auto frames = static_cast<std::size_t>(std::llround(c.length * c.sampleRate));
    if (samples.size() != frames) {
        Log("audio: clip '" + c.name + "' got " + std::to_string(samples.size()) + " samples, not " +
            std::to_string(frames) + "; it stays silent");
        return false;
    }
    c.samples.assign(samples.begin(), samples.end());
    for (float& s : c.samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    clipPending_[clip.value - 1] = false;
    const int buffer = device_->CreateBuffer(c.samples, c.sampleRate);
    clipBuffers_[clip.value - 1] = buffer;
    // Voices that started while the clip was being made join at their clock.
    for (std::uint32_t slot = 0; slot < voices_.SlotCount(); ++slot) {
        Voice* v = voices_.At(slot);
        if (!v || !v->waiting || v->clip != clip) continue;
        // Cleared even if the device has no free source, since the clip is not filled a second
        // time; the voice then runs out silently.
        v->waiting = false;
        // A voice whose clock stands at 0.4 starts 0.4 seconds into the clip, where it would be
        // had the samples been there all along. Volume, loop and position are the latest ones set
        // while it waited.
        v->deviceSource =
            device_->StartSource(buffer, v->volume, v->loop, v->spatial, v->position, static_cast<float>(v->clock));
        // StartSource takes no occlusion, so a value set during the wait has to follow separately;
        // 1, 1 is the open and needs no call.
        if (v->occlusionGain < 1 || v->occlusionHF < 1)
            device_->SetSourceOcclusion(v->deviceSource, v->occlusionGain, v->occlusionHF);
    }
    return true;
}

ClipId AudioEngine::FindClip(std::string_view name) const {
    const auto it = clipIndex_.find(std::string(name));
    return it == clipIndex_.end() ? ClipId{} : ClipId{it->second};
}

// The one place that checks an id's range; elsewhere the lists are indexed with value - 1 only
// after this check, or with an id a voice took from Play.
const AudioClip* AudioEngine::Clip(ClipId clip) const {
    if (clip.value == 0 || clip.value > clips_.size()) return nullptr;
    return &clips_[clip.value - 1];
}

float AudioEngine::ClipLength(ClipId clip) const {
    const AudioClip* c = Clip(clip);
    return c ? static_cast<float>(c->length) : 0.0f;
}

std::vector<std::string> AudioEngine::ClipNames() const {
    std::vector<std::string> names;
    names.reserve(clips_.size());
    for (const auto& c : clips_) names.push_back(c.name);
    return names;
}

VoiceId AudioEngine::Play(ClipId clip, float volume, bool loop, bool spatial, Vec3 position) {
    if (!Clip(clip)) {
        Log("audio: Play with no clip");
        return {};
    }
    const SlotHandle slot = voices_.Insert(Voice{});
    Voice& v = *voices_.Get(slot);
    v.clip = clip;
    v.volume = Clamp01OrZero(volume);
    v.loop = loop;
    v.spatial = spatial;
    v.position = position;
    v.clock = 0;
    // A voice on a pending clip gets no source yet, but its clock runs from now on.
    v.waiting = clipPending_[clip.value - 1];
    if (!v.waiting) v.deviceSource = device_->StartSource(clipBuffers_[clip.value - 1], v.volume, loop, spatial, position);
    return VoiceId{slot.index, slot.generation};
}

VoiceId AudioEngine::PlayOneShot(ClipId clip, float volume) { return Play(clip, volume, false, false); }

VoiceId AudioEngine::PlayOneShot(ClipId clip, float volume, Vec3 position) {
    return Play(clip, volume, false, true, position);
}

// The generation goes along with the slot, so an id kept after its voice ended is not taken for a
// later voice in the same slot.
AudioEngine::Voice* AudioEngine::Find(VoiceId voice) { return voices_.Get(SlotHandle{voice.slot, voice.generation}); }

const AudioEngine::Voice* AudioEngine::Find(VoiceId voice) const {
    return const_cast<AudioEngine*>(this)->Find(voice);
}

// The slot must hold a voice. The source is stopped first because its number is stored in the
// voice, and v must not be used after Remove.
void AudioEngine::End(std::uint32_t slot) {
    const Voice& v = *voices_.At(slot);
    if (v.deviceSource >= 0) device_->StopSource(v.deviceSource);
    voices_.Remove(voices_.HandleAt(slot));
}

void AudioEngine::Stop(VoiceId voice) {
    // End goes by slot alone, so without this check an old id could end the voice that has since
    // taken the slot.
    if (Find(voice)) End(voice.slot);
}

void AudioEngine::StopAll() {
    for (std::uint32_t slot = 0; slot < voices_.SlotCount(); ++slot) {
        if (voices_.At(slot)) End(slot);
    }
}

void AudioEngine::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) {
        // Stored in the voice as well as sent, so one still waiting starts at this volume in
        // FillClip.
        v->volume = Clamp01OrZero(volume);
        device_->SetSourceGain(v->deviceSource, v->volume);
    }
}

void AudioEngine::SetPosition(VoiceId voice, Vec3 position) {
    if (Voice* v = Find(voice)) {
        // Kept for a voice that is not spatial too, though the device is told only for spatial
        // ones.
        v->position = position;
        if (v->spatial) device_->SetSourcePosition(v->deviceSource, position);
    }
}

void AudioEngine::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Find(voice)) {
        // Switching the loop off lets the current pass play out, because Update ends the voice
        // only when its clock next reaches the length.
        v->loop = loop;
        device_->SetSourceLoop(v->deviceSource, loop);
    }
}

// Goes by the engine's clock, so silent and waiting voices count as playing.
bool AudioEngine::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

float AudioEngine::PlaybackTime(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? static_cast<float>(v->clock) : 0.0f;
}

float AudioEngine::Volume(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->volume : 0.0f;
}

float AudioEngine::OutputGain(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0.0f;
    // A voice that got no device source is silent but keeps its clock.
    const float source = v->deviceSource >= 0 ? device_->SourceGain(v->deviceSource) : 0.0f;
    // Read back from the device instead of from the stored volume: a source gain of 0.5 under a
    // listener gain of 0.8 gives 0.4.
    return source * device_->ListenerGain();
}

int AudioEngine::PlayingCount() const {
    return static_cast<int>(voices_.Size());
}

void AudioEngine::SetListener(Vec3 position, Quat rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation.Normalized();
    device_->SetListener(listenerPosition_, listenerRotation_);
}

void AudioEngine::SetMasterVolume(float volume) {
    master_ = Clamp01OrZero(volume);
    device_->SetListenerGain(master_);
}

std::vector<float> AudioEngine::RenderOutput(int frames) {
    if (frames <= 0) return {};
    // Two floats per frame, left then right, so 480 frames take 960. The result is empty if the
    // device does not render to memory.
    std::vector<float> stereo(static_cast<std::size_t>(frames) * 2, 0.0f);
    if (!device_->Render(stereo.data(), frames)) return {};
    return stereo;
}

void AudioEngine::SetRoom(const ReverbParams& room, float fadeSeconds) {
    if (!roomSet_) {
        // The first room is there from the start: no fade from nothing.
        roomSet_ = true;
        roomWeight_[roomSlot_] = 1;
        device_->SetReverb(roomSlot_, room);
        device_->SetReverbWeight(roomSlot_, 1);
        return;
    }
    // The new room takes over the slot of the room before last, which is at weight 0 once a fade
    // has finished.
    roomSlot_ = 1 - roomSlot_;
    roomFade_ = std::max(fadeSeconds, 0.0f);
    // A fade cut short starts from where the outgoing room had got to.
    if (roomFade_ == 0) roomWeight_[roomSlot_] = 1;
    // If a new room arrives when the fading pair stands at 0.7 and 0.3, it takes the 0.7 slot at
    // that weight and the other stays at 0.3. Neither weight jumps, and the rest of the fade is
    // shorter, since only 0.3 remains to climb.
    roomWeight_[1 - roomSlot_] = 1 - roomWeight_[roomSlot_];
    device_->SetReverb(roomSlot_, room);
    device_->SetReverbWeight(roomSlot_, roomWeight_[roomSlot_]);
    device_->SetReverbWeight(1 - roomSlot_, roomWeight_[1 - roomSlot_]);
}

bool AudioEngine::HasEffects() const { return device_->HasEffects(); }
bool AudioEngine::HrtfActive() const { return device_->HrtfActive(); }

void AudioEngine::SetOcclusion(VoiceId voice, float gain, float gainHF) {
    if (Voice* v = Find(voice)) {
        // Both values stay in the voice so that FillClip can send them once a waiting voice gets
        // its source.
        v->occlusionGain = Clamp01OrZero(gain);
        v->occlusionHF = Clamp01OrZero(gainHF);
        device_->SetSourceOcclusion(v->deviceSource, v->occlusionGain, v->occlusionHF);
    }
}

void AudioEngine::Update(float realDeltaSeconds) {
    double dt = realDeltaSeconds;
    // A bad frame time stops clocks and fades for this call only. It is logged once, as it could
    // otherwise repeat each frame.
    if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0) {
        if (!loggedBadDelta_) Log("audio: Update with a negative or non-finite frame time; counted as 0");
        loggedBadDelta_ = true;
        dt = 0;
    }
    if (roomSet_ && roomWeight_[roomSlot_] < 1) {
        // Linear in amplitude over the fade: the sum of both rooms stays at one.
        const float step = roomFade_ > 0 ? static_cast<float>(dt) / roomFade_ : 1.0f;
        roomWeight_[roomSlot_] = std::min(1.0f, roomWeight_[roomSlot_] + step);
        roomWeight_[1 - roomSlot_] = 1 - roomWeight_[roomSlot_];
        device_->SetReverbWeight(roomSlot_, roomWeight_[roomSlot_]);
        device_->SetReverbWeight(1 - roomSlot_, roomWeight_[1 - roomSlot_]);
    }
    for (std::uint32_t slot = 0; slot < voices_.SlotCount(); ++slot) {
        Voice* v = voices_.At(slot);
        if (!v) continue;
        const double length = clips_[v->clip.value - 1].length;
        // Waiting voices move on too, so one whose clip is filled too late ends here without
        // having sounded.
        v->clock += dt;
        if (v->clock < length) continue;
        if (v->loop) {
            // The remainder is kept so that a loop does not drift: with a length of 0.5, a clock
            // of 1.2 becomes 0.2, even though the frame ran over more than one pass.
            v->clock = std::fmod(v->clock, length);
        } else {
            End(slot);
        }
    }
}

}  // namespace nw
