#pragma once
// Audio emitters and the listener as scene components, on the audio engine.
// Clips are named assets synthesised on first use from the recipes in
// content/audio/*.json. Headless worlds play on the null back end, whose
// clocks run exactly as a real device would (real, unscaled time).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentSet.h"
#include "platform/core/World.h"

namespace nw {

struct ClipRecipe;

class AudioSource : public Component {
public:
    SoundRef clip;
    float volume = 1.0f;  // 0 to 1
    bool loop = false;
    bool playOnAwake = false;
    bool spatial = false;  // positional in 3D (the listener hears where it is)
    bool music = false;    // in the music group (clips named "Music..." are too); else an effect

    // The player's volumes, 0 to 1: every source is scaled by master and its
    // group's volume, playing voices at once. (The listener's master volume,
    // which the story fades, is a separate factor.)
    static void SetGroupVolumes(float master, float musicVolume, float effectsVolume);
    // The music's volume as the player set it (layers and stingers play at it).
    static float MusicGroupVolume();
    // The calm layer (the level's own music) is turned down under a threat.
    static void SetCalmDuck(float volume);
    bool IsMusic() const;
    // volume as the engine gets it: scaled by the player's volumes.
    float EffectiveVolume() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Plays the clip from its start (stopping what this source played before).
    void Play();
    void Stop();
    // True while the clip or any one-shot of this source is sounding.
    bool IsPlaying() const;
    // Plays a clip once over whatever this source plays; one-shots overlap.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
    void PlayOneShotName(const std::string& clipName) { PlayOneShot(clipName, 1.0f); }
    void SetClip(const std::string& clipName) { clip.name = clipName; }
    void SetVolume(float v);
    float Volume() const { return volume; }
    void SetLoop(bool on);

    // Called by the audio system each frame: voices follow the object.
    void Follow(AudioEngine& engine);
    // Walls (and closed doors) between this source and the listener, as last
    // measured (a fraction when the sound comes round through openings), and
    // the muffling heard now (eased toward what the walls give).
    float WallsBetween() const { return walls_; }
    float OcclusionGain() const { return occlusionGain_; }
    float OcclusionHF() const { return occlusionHF_; }

private:
    friend class AudioSystem;
    static void SetGroupVolumes(float master, float musicVolume, float effectsVolume, float duck);
    void Occlude(AudioEngine& engine, float walls, float dt);

    VoiceId voice_;
    std::vector<VoiceId> oneShots_;
    float walls_ = 0;
    float occlusionGain_ = 1, occlusionHF_ = 1;
};

// Where the player hears from (put it on the main camera); the master volume is global.
class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    static float MasterVolume();
    static void SetMasterVolume(float volume);
};

class SoundZone;

// How much danger the player is in, as the music hears it.
enum class Threat { Calm = 0, Hunted = 1, Chase = 2 };

class AudioSystem : public WorldSystem {
public:
    // The walls and closed doors on the way from a source to the listener
    // (owner: the source's object, whose own colliders do not count); see
    // SoundWay.h. Set by the program, which links the physics and the walk
    // mesh; without it nothing is muffled.
    using OcclusionQuery = float (*)(World& world, Vec3 ear, Vec3 source, const SceneObject* owner);
    static void SetOcclusionQuery(OcclusionQuery query);

    // An enemy's word, each frame, on how it threatens the player; the
    // highest of a frame wins. The music's layers follow: calm (the level's
    // own music), hunted and chase (MusicHunted, MusicChase) faded in over it,
    // and back down a few seconds after the last word.
    static void ReportThreat(World& world, Threat threat);
    Threat MusicThreat() const { return threat_; }
    // The layers' volumes now (0..1): calm, hunted, chase.
    float LayerVolume(Threat layer) const { return layerVolume_[static_cast<int>(layer)]; }
    // Called when a source starts a clip: a scare's stinger goes on the music.
    void Played(const std::string& clip);

    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    void AfterLateUpdate(World& world) override;

    AudioEngine& Engine() { return *engine_; }
    // The clip of that name; empty if unknown. A voice with several recipes
    // ("ZombieGroan" for ZombieGroan1..3) gives one of them, never the same
    // twice running. The clip's samples are made on a worker: until they
    // arrive a voice of it keeps its clock silently, then joins where it is.
    ClipId Clip(const std::string& name);
    // Every recipe name, for tools.
    std::vector<std::string> RecipeNames() const;

    ComponentSet<AudioSource> sources;
    ComponentSet<AudioListener> listeners;
    ComponentSet<SoundZone> zones;
    // The zone the listener stands in (null outdoors, outside every zone).
    const SoundZone* ListenerZone() const { return zone_; }

    // Binaural output for headphones (the headset scheme turns it on). Applies
    // to the engines opened from now on.
    static void SetHrtfPreference(bool on);
    static bool HrtfPreference();
    // Clips waiting for the worker (0 once the level's sounds are all made).
    std::size_t PendingClips() const { return pending_.size(); }

private:
    struct Pending {
        ClipId clip;
        const ClipRecipe* recipe;
    };
    void FillPending();
    void Mix(World& world);
    void UpdateMusic(float dt);
    void UpdateRooms(Vec3 ear);

    World& world_;
    std::unique_ptr<AudioEngine> engine_;
    std::vector<Pending> pending_;
    std::map<std::string, std::string> lastOfGroup_;
    std::uint64_t voiceRandom_ = 0x9E3779B97F4A7C15ull;
    const SoundZone* zone_ = nullptr;
    bool roomChosen_ = false;
    unsigned occlusionTurn_ = 0;
    // The game thread's time in sound this frame, and the worst so far.
    double frameCost_ = 0, worstFrameMs_ = 0;
    long long frames_ = 0, framesOver1ms_ = 0;
    // Music layers.
    Threat reported_ = Threat::Calm, threat_ = Threat::Calm;
    float threatHold_ = 0;  // seconds the current threat stays after its last report
    float layerVolume_[3] = {1, 0, 0};
    VoiceId layerVoice_[3];
};

}  // namespace nw
