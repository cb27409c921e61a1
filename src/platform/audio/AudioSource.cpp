#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <future>
#include <map>

#include "platform/audio/ClipBaker.h"
#include "platform/audio/ClipRecipe.h"
#include "platform/audio/RoomSound.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace nw {
namespace {

// Adds the time until it goes out of scope to a frame's sound cost.
class CostTimer {
public:
    explicit CostTimer(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~CostTimer() { total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
    CostTimer(const CostTimer&) = delete;
    CostTimer& operator=(const CostTimer&) = delete;

private:
    double& total_;
    std::chrono::steady_clock::time_point start_;
};

// Recipes are parsed once per run and each clip made once: later worlds
// (scene tests, a second level) reuse the samples. The baker makes them on
// its worker, from the disk cache when it has them.
struct RecipeBook {
    std::map<std::string, ClipRecipe> recipes;
    std::map<std::string, std::vector<std::string>> groups;  // "ZombieGroan" -> its recipes
    std::unique_ptr<ClipBaker> baker;
    bool started = false, loaded = false;
    bool prefetched = false;

    std::string folder;
    std::vector<std::string> files;
    bool light = false;  // the recipes came from the index: no layers on the game thread

    struct Read {
        std::vector<ClipRecipe> recipes;
        std::vector<std::string> errors;
    };
    std::future<Read> reading;  // the files parsed away from the game thread, when the index did not match

    // Names and lengths from the index when it matches the files; else the
    // files are parsed (on a thread of their own where there are threads) and
    // the index written for the next start. Finish waits for what Start began.
    void Start(const std::string& recipeFolder) {
        if (started) return;
        started = true;
        folder = recipeFolder;
        std::error_code ec;
        std::vector<std::filesystem::path> paths;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".json") paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        for (const auto& p : paths) files.push_back(p.string());
        Read fromIndex;
        light = Baker().ReadIndex(files, fromIndex.recipes, fromIndex.errors);
        if (light) {
            std::promise<Read> ready;
            ready.set_value(std::move(fromIndex));
            reading = ready.get_future();
            return;
        }
        const auto parse = [files = files, baker = baker.get()] {
            Read read;
            for (const std::string& file : files) {
                ClipRecipeLoad load = ReadClipRecipeFile(file);
                read.errors.insert(read.errors.end(), load.errors.begin(), load.errors.end());
                for (ClipRecipe& r : load.recipes) read.recipes.push_back(std::move(r));
            }
            baker->WriteIndex(files, read.recipes, read.errors);
            return read;
        };
#if NW_AUDIO_THREADS
        reading = std::async(std::launch::async, parse);
#else
        reading = std::async(std::launch::deferred, parse);
#endif
    }
    void Finish() {
        if (loaded) return;
        loaded = true;
        Read read = reading.get();
        for (const std::string& e : read.errors) Log(e);
        std::vector<std::uint64_t> keys;
        for (const ClipRecipe& r : read.recipes) keys.push_back(r.key);
        Baker().ForgetStale(folder, files, keys);  // clips of recipes since changed
        for (ClipRecipe& r : read.recipes) {
            if (recipes.contains(r.name)) continue;
            if (!r.group.empty()) groups[r.group].push_back(r.name);
            recipes.emplace(r.name, std::move(r));
        }
        for (auto& [name, r] : recipes) {
            if (r.stinger.empty() || recipes.contains(r.stinger) || groups.contains(r.stinger)) continue;
            Log(r.source + "/stinger: no clip or voice named '" + r.stinger + "'; the clip plays without one");
            r.stinger.clear();
        }
    }
    ClipBaker& Baker() {
        if (!baker) baker = std::make_unique<ClipBaker>(ClipBaker::DefaultCacheDir());
        return *baker;
    }
    // Every clip queued for the worker, once per run and only when something
    // will be heard: a run on the null device never makes a sample.
    void Prefetch() {
        if (prefetched) return;
        prefetched = true;
        if (light) {
            Baker().BakeFiles(files);  // the worker reads them
            return;
        }
        std::vector<const ClipRecipe*> all;
        all.reserve(recipes.size());
        for (const auto& [name, r] : recipes) all.push_back(&r);
        Baker().BakeAll(all);
    }
};

std::map<std::string, RecipeBook>& Books() {
    static std::map<std::string, RecipeBook> books;
    return books;
}

// Starts reading a content folder's recipes; the world goes on building meanwhile.
void StartBook(const std::string& contentDir) { Books()[contentDir].Start(contentDir + "/audio"); }

// One book per content folder: worlds of one run may read different folders.
RecipeBook& Book(const std::string& contentDir) {
    RecipeBook& book = Books()[contentDir];
    book.Start(contentDir + "/audio");
    book.Finish();
    return book;
}

// A scene may name a recipe of content/audio/ or a clip loaded on the engine by name.
std::string CheckSound(World& world, const std::string& name) {
    if (AudioSystem* system = world.GetSystem<AudioSystem>(); system && system->Engine().FindClip(name)) return "";
    const RecipeBook& book = Book(world.ContentDir());
    if (book.recipes.contains(name) || book.groups.contains(name)) return "";
    return "no sound named '" + name.substr(0, 80) + "' in audio/";
}

// The comma expression runs the registration during static initialisation; the bool only gives it
// something to initialise.
const bool kRegistered = (SetAssetCheck(AssetKind::Sound, &CheckSound), true);

AudioSystem* SystemOf(World& world) { return world.GetSystem<AudioSystem>(); }

struct GroupVolumes {
    float master = 1, music = 1, effects = 1;
    float calmDuck = 1;  // the level's own music under a threat
};
// Shared by every world in the process, so the levels carry over when a new world starts.
GroupVolumes& Groups() {
    static GroupVolumes groups;
    return groups;
}

}  // namespace

AudioSystem::AudioSystem(World& world)
    : world_(world),
      engine_(AudioEngine::Open(world.Options().headless ? AudioEngine::Backend::Null : AudioEngine::Backend::Auto,
                                HrtfPreference())) {
    const CostTimer timer(frameCost_);
    StartBook(world.ContentDir());  // finished when a sound is first asked for
}

AudioSystem::~AudioSystem() {
    Groups().calmDuck = 1;  // the next world's music starts calm
    // With frame statistics on: what sound cost the game thread, at its worst.
    if (std::getenv("NW_FRAME_STATS") && frames_ > 0) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "sound stats: %lld frames, worst %.3f ms of sound in a frame, %lld frames over 1 ms, %zu clips "
                      "still being made",
                      frames_, worstFrameMs_, framesOver1ms_, pending_.size());
        Log(line);
    }
}

ClipId AudioSystem::Clip(const std::string& asked) {
    if (asked.empty()) return {};
    const CostTimer timer(frameCost_);
    (void)kRegistered;
    RecipeBook& book = Book(world_.ContentDir());
    std::string name = asked;
    // A voice with several takes: any of them but the one heard last. Its own
    // generator, so sound never shifts the game's random numbers.
    const auto recipeOf = book.recipes.find(asked);
    const std::string& voice = recipeOf != book.recipes.end() ? recipeOf->second.group : asked;
    if (auto group = book.groups.find(voice); group != book.groups.end()) {
        const std::vector<std::string>& takes = group->second;
        std::string& last = lastOfGroup_[voice];
        voiceRandom_ = voiceRandom_ * 6364136223846793005ull + 1442695040888963407ull;
        const auto draw = static_cast<std::size_t>(voiceRandom_ >> 33);
        const auto lastAt = static_cast<std::size_t>(std::find(takes.begin(), takes.end(), last) - takes.begin());
        std::size_t pick = draw % takes.size();
        if (lastAt < takes.size() && takes.size() > 1) pick = (lastAt + 1 + draw % (takes.size() - 1)) % takes.size();
        name = last = takes[pick];
    }
    if (ClipId id = engine_->FindClip(name)) return id;
    auto recipe = book.recipes.find(name);
    if (recipe == book.recipes.end()) {
        Log("No sound clip named " + name);
        return {};
    }
    const ClipRecipe& r = recipe->second;
    const ClipId id = engine_->AddPendingClip(name, ClipFrames(r), r.sampleRate);
    // Nothing is heard on the null device: the clip keeps its length (and so
    // every clock) and never gets samples.
    if (!id || !engine_->Audible()) return id;
    // Handed to the device at the end of the frame, a few per frame, even when
    // the cache had it: a level asking for twenty clips at once is not held up.
    book.Baker().Take(r);  // first in the worker's line
    pending_.push_back({id, &r});
    return id;
}

namespace {
bool g_hrtf = false;
AudioSystem::OcclusionQuery g_occlusion = nullptr;

// Each wall or closed door in the way: -6 dB, and the highs a further -18 dB.
constexpr float kWallGain = 0.5f;
constexpr float kWallGainHF = 0.12f;
constexpr float kOcclusionEase = 0.12f;  // seconds: a door swinging shut is heard closing
constexpr unsigned kOcclusionEvery = 4;  // frames between measurements of one source
constexpr float kRoomFade = 1.2f;        // seconds from one room's reverb to the next
constexpr std::chrono::microseconds kFillBudget{1500};  // of a frame, for clips arriving from the worker
}  // namespace

void AudioSystem::SetOcclusionQuery(OcclusionQuery query) { g_occlusion = query; }

namespace {
constexpr float kThreatHold = 5.0f;  // seconds a threat is held after its last report, per step down
constexpr float kLayerRise = 1.5f;   // seconds for a layer to fade in
constexpr float kLayerFall = 4.0f;   // ...and out: danger leaves slower than it comes
// Each layer's volume at each threat (calm, hunted, chase).
constexpr float kLayerMix[3][3] = {{1.0f, 0.55f, 0.35f}, {0.0f, 0.7f, 0.45f}, {0.0f, 0.0f, 0.8f}};
constexpr const char* kLayerClips[3] = {"", "MusicHunted", "MusicChase"};
}  // namespace

void AudioSystem::ReportThreat(World& world, Threat threat) {
    if (AudioSystem* system = world.GetSystem<AudioSystem>(); system && threat > system->reported_)
        system->reported_ = threat;
}

void AudioSystem::UpdateMusic(float dt) {
    if (reported_ > threat_) threat_ = reported_;
    if (reported_ == threat_ && threat_ != Threat::Calm) {
        threatHold_ = kThreatHold;
    } else if (threat_ != Threat::Calm && (threatHold_ -= dt) <= 0) {
        threat_ = static_cast<Threat>(static_cast<int>(threat_) - 1);  // chase, then hunted, then calm
        threatHold_ = kThreatHold;
    }
    reported_ = Threat::Calm;
    const int t = static_cast<int>(threat_);
    const float music = AudioSource::MusicGroupVolume();
    for (int layer = 0; layer < 3; ++layer) {
        const float target = kLayerMix[layer][t];
        float& v = layerVolume_[layer];
        const float step = dt / (target > v ? kLayerRise : kLayerFall);
        v = target > v ? std::min(target, v + step) : std::max(target, v - step);
        if (layer == 0) continue;
        VoiceId& voice = layerVoice_[layer];
        if (v > 0 && !engine_->IsPlaying(voice)) {
            // Both threat layers start together and are the same length: they stay in time.
            for (int l = 1; l < 3; ++l) {
                if (engine_->IsPlaying(layerVoice_[l])) continue;
                if (const ClipId clip = Clip(kLayerClips[l])) layerVoice_[l] = engine_->Play(clip, 0, true, false);
            }
        }
        if (v <= 0 && threat_ == Threat::Calm && engine_->IsPlaying(voice)) {
            // Faded all the way out: stopping now cuts nothing.
            engine_->Stop(voice);
            voice = {};
        }
        engine_->SetVolume(voice, v * music);
    }
    AudioSource::SetCalmDuck(layerVolume_[0]);
}

void AudioSystem::Played(const std::string& clip) {
    RecipeBook& book = Book(world_.ContentDir());
    const auto recipe = book.recipes.find(clip);
    if (recipe == book.recipes.end() || recipe->second.stinger.empty()) return;
    // A stinger never stops the last one: they overlap and ring out.
    if (const ClipId id = Clip(recipe->second.stinger)) engine_->PlayOneShot(id, AudioSource::MusicGroupVolume());
}

void AudioSystem::UpdateRooms(Vec3 ear) {
    const SoundZone* best = nullptr;
    zones.ForEach([&](SoundZone& z) {
        if (z.IsActiveAndEnabled() && z.Contains(ear) && (!best || z.Volume() < best->Volume())) best = &z;
    });
    if (best == zone_ && roomChosen_) return;
    const bool first = !roomChosen_;
    roomChosen_ = true;
    zone_ = best;
    ReverbParams outside;
    FindReverbPreset("outdoors", outside);
    engine_->SetRoom(best ? best->Reverb() : outside, first ? 0.0f : kRoomFade);
}

void AudioSystem::SetHrtfPreference(bool on) { g_hrtf = on; }
bool AudioSystem::HrtfPreference() {
    // NW_HRTF=1 or 0 wins over the scheme: the player's own headphones or speakers.
    if (const char* env = std::getenv("NW_HRTF"); env && (*env == '0' || *env == '1')) return *env == '1';
    return g_hrtf;
}

void AudioSystem::FillPending() {
    if (pending_.empty()) return;
    ClipBaker& baker = Book(world_.ContentDir()).Baker();
    for (const std::string& m : baker.TakeMessages()) Log(m);
    // A few clips a frame: handing one to the device copies all its samples.
    const auto start = std::chrono::steady_clock::now();
    std::erase_if(pending_, [&](const Pending& p) {
        if (std::chrono::steady_clock::now() - start > kFillBudget) return false;
        auto samples = baker.Take(*p.recipe);
        if (!samples) return false;
        engine_->FillClip(p.clip, *samples);
        return true;
    });
}

std::vector<std::string> AudioSystem::RecipeNames() const {
    RecipeBook& book = Book(world_.ContentDir());
    std::vector<std::string> names;
    for (const auto& [name, recipe] : book.recipes) names.push_back(name);
    for (const auto& [name, members] : book.groups)
        if (!book.recipes.contains(name)) names.push_back(name);
    return names;
}

void AudioSystem::AfterLateUpdate(World& world) {
    {
        const CostTimer timer(frameCost_);
        Mix(world);
    }
    const double ms = frameCost_ * 1000;
    frameCost_ = 0;
    worstFrameMs_ = std::max(worstFrameMs_, ms);
    if (ms > 1.0) ++framesOver1ms_;
    ++frames_;
}

void AudioSystem::Mix(World& world) {
    // The listener: the first enabled AudioListener, else the main camera.
    SceneObject* ear = nullptr;
    listeners.ForEach([&](AudioListener& l) {
        if (!ear && l.IsActiveAndEnabled()) ear = l.Object();
    });
    if (!ear) ear = world.FindWithTag("MainCamera");
    if (ear) engine_->SetListener(ear->transform.Position(), ear->transform.Rotation());
    if (engine_->Audible()) Book(world.ContentDir()).Prefetch();
    FillPending();
    UpdateMusic(world.GetTime().unscaledDeltaTime);
    const Vec3 earAt = engine_->ListenerPosition();
    UpdateRooms(earAt);
    if (engine_->Audible()) {
        const float dt = world.GetTime().unscaledDeltaTime;
        unsigned index = 0;
        const unsigned turn = occlusionTurn_++ % kOcclusionEvery;
        sources.ForEach([&](AudioSource& s) {
            if (!s.spatial) return;
            float walls = s.walls_;
            if (g_occlusion && (index++ % kOcclusionEvery) == turn && s.IsPlaying())
                walls = g_occlusion(world, earAt, s.GetTransform().Position(), s.Object());
            s.Occlude(*engine_, walls, dt);
        });
    }
    sources.ForEach([this](AudioSource& s) { s.Follow(*engine_); });
    engine_->Update(world.GetTime().unscaledDeltaTime);
}

void AudioSource::Awake() {
    if (playOnAwake && !clip.Empty()) Play();
}

void AudioSource::OnEnable() {
    if (auto* system = SystemOf(GetWorld())) system->sources.Add(this);
}

void AudioSource::OnDisable() {
    // Ends only the main voice. One-shots play on to their end, but no longer follow the object
    // once it leaves the list.
    Stop();
    if (auto* system = SystemOf(GetWorld())) system->sources.Remove(this);
}

void AudioSource::Play() {
    AudioSystem* system = SystemOf(GetWorld());
    if (!system) return;
    AudioEngine& engine = system->Engine();
    engine.Stop(voice_);
    const ClipId id = system->Clip(clip.name);
    if (!id) return;
    voice_ = engine.Play(id, EffectiveVolume(), loop, spatial, GetTransform().Position());
    system->Played(engine.Clip(id)->name);
    if (spatial && (occlusionGain_ < 1 || occlusionHF_ < 1)) engine.SetOcclusion(voice_, occlusionGain_, occlusionHF_);
}

void AudioSource::Stop() {
    if (AudioSystem* system = SystemOf(GetWorld())) system->Engine().Stop(voice_);
    voice_ = {};
}

bool AudioSource::IsPlaying() const {
    AudioSystem* system = SystemOf(GetWorld());
    if (!system) return false;
    const AudioEngine& engine = system->Engine();
    if (engine.IsPlaying(voice_)) return true;
    for (VoiceId v : oneShots_)
        if (engine.IsPlaying(v)) return true;
    return false;
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    AudioSystem* system = SystemOf(GetWorld());
    if (!system || !IsActiveAndEnabled()) return;
    const ClipId id = system->Clip(clipName);
    if (!id) return;
    AudioEngine& engine = system->Engine();
    std::erase_if(oneShots_, [&](VoiceId v) { return !engine.IsPlaying(v); });
    const float v = EffectiveVolume() * volumeScale;
    oneShots_.push_back(spatial ? engine.PlayOneShot(id, v, GetTransform().Position()) : engine.PlayOneShot(id, v));
    system->Played(engine.Clip(id)->name);
    if (spatial && (occlusionGain_ < 1 || occlusionHF_ < 1)) engine.SetOcclusion(oneShots_.back(), occlusionGain_, occlusionHF_);
}

void AudioSource::SetVolume(float v) {
    volume = mathf::Clamp01(v);
    if (AudioSystem* system = SystemOf(GetWorld())) system->Engine().SetVolume(voice_, EffectiveVolume());
}

// The prefix test is case-sensitive: MusicTheme counts as music without the flag, musicTheme does
// not.
bool AudioSource::IsMusic() const { return music || clip.name.starts_with("Music"); }

float AudioSource::EffectiveVolume() const {
    const GroupVolumes& g = Groups();
    return volume * g.master * (IsMusic() ? g.music * g.calmDuck : g.effects);
}

float AudioSource::MusicGroupVolume() { return Groups().master * Groups().music; }

void AudioSource::SetCalmDuck(float v) {
    GroupVolumes& g = Groups();
    if (g.calmDuck == v) return;
    SetGroupVolumes(g.master, g.music, g.effects, mathf::Clamp01(v));
}

void AudioSource::SetGroupVolumes(float master, float musicVolume, float effectsVolume) {
    SetGroupVolumes(master, musicVolume, effectsVolume, Groups().calmDuck);
}

void AudioSource::SetGroupVolumes(float master, float musicVolume, float effectsVolume, float duck) {
    Groups() = {mathf::Clamp01(master), mathf::Clamp01(musicVolume), mathf::Clamp01(effectsVolume), duck};
    World* world = World::Current();
    if (AudioSystem* system = world ? SystemOf(*world) : nullptr)
        system->sources.ForEach([system](AudioSource& s) { system->Engine().SetVolume(s.voice_, s.EffectiveVolume()); });
}

void AudioSource::SetLoop(bool on) {
    loop = on;
    if (AudioSystem* system = SystemOf(GetWorld())) system->Engine().SetLoop(voice_, on);
}

void AudioSource::Follow(AudioEngine& engine) {
    if (!spatial) return;
    const Vec3 p = GetTransform().Position();
    engine.SetPosition(voice_, p);
    // Ended one-shots may still be listed here; the engine ignores their handles.
    for (VoiceId v : oneShots_) engine.SetPosition(v, p);
}

void AudioSource::Occlude(AudioEngine& engine, float walls, float dt) {
    walls_ = walls;
    const float gain = std::pow(kWallGain, walls);
    const float hf = std::pow(kWallGainHF, walls);
    const float k = dt > 0 ? std::min(1.0f, dt / kOcclusionEase) : 0.0f;
    const float oldGain = occlusionGain_, oldHF = occlusionHF_;
    occlusionGain_ += (gain - occlusionGain_) * k;
    occlusionHF_ += (hf - occlusionHF_) * k;
    if (std::abs(occlusionGain_ - gain) < 1e-3f) occlusionGain_ = gain;
    if (std::abs(occlusionHF_ - hf) < 1e-3f) occlusionHF_ = hf;
    if (oldGain == occlusionGain_ && oldHF == occlusionHF_) return;
    engine.SetOcclusion(voice_, occlusionGain_, occlusionHF_);
    for (VoiceId v : oneShots_) engine.SetOcclusion(v, occlusionGain_, occlusionHF_);
}

void AudioListener::OnEnable() {
    if (auto* system = SystemOf(GetWorld())) system->listeners.Add(this);
}

void AudioListener::OnDisable() {
    if (auto* system = SystemOf(GetWorld())) system->listeners.Remove(this);
}

// Being static, this goes through the current world, and reports full volume when there is no
// world or audio system.
float AudioListener::MasterVolume() {
    World* world = World::Current();
    AudioSystem* system = world ? SystemOf(*world) : nullptr;
    return system ? system->Engine().MasterVolume() : 1.0f;
}

void AudioListener::SetMasterVolume(float volume) {
    World* world = World::Current();
    if (AudioSystem* system = world ? SystemOf(*world) : nullptr) system->Engine().SetMasterVolume(volume);
}

namespace {
NW_SYSTEM(AudioSystem);
}  // namespace

NW_COMPONENT(AudioSource) {
    NW_FIELDS(type, clip);
    NW_FIELDS(type, volume);
    NW_FIELDS(type, music);
    NW_FIELDS(type, loop);
    NW_FIELDS(type, playOnAwake);
    NW_FIELDS(type, spatial);
    type.Property("isPlaying", &AudioSource::IsPlaying);
    type.Property("wallsBetween", &AudioSource::WallsBetween);  // walls and shut doors to the listener
    type.Property("occlusionGain", &AudioSource::OcclusionGain);
    NW_OPS(type, Play);
    NW_OPS(type, Stop);
    type.Op("PlayOneShot", &AudioSource::PlayOneShotName);
    NW_OPS(type, SetClip);
}

NW_COMPONENT(AudioListener) {
    // Reads the world the listener belongs to, whereas the static MasterVolume uses the current
    // one.
    type.Property("masterVolume", [](const AudioListener& listener) {  // 0 to 1
        AudioSystem* system = SystemOf(listener.GetWorld());
        return system ? system->Engine().MasterVolume() : 1.0f;
    });
}

}  // namespace nw
