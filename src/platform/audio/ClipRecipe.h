#pragma once
// Sound clips described by short recipes and synthesised at load, so the game
// carries no recorded audio. A recipe file holds a list of clips:
//
//   {"clips": [
//     {"name": "Footstep1", "seed": 11, "length": 0.3,
//      "layers": [
//        {"type": "noise", "color": "brown", "length": 0.2, "gain": 0.8,
//         "filter": {"type": "lowpass", "cutoff": 900},
//         "envelope": {"attack": 0.004, "decay": 0.15}},
//        {"type": "tone", "wave": "sine", "frequency": 90, "frequencyEnd": 50, "length": 0.1}],
//      "reverb": {"time": 0.4, "mix": 0.15}}]}
//
// src/platform/audio/README.md lists every field with its unit and range.
// The same recipe always gives the same samples: all noise comes from the
// recipe's own seed, never from the game's random generator.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nw {

class AudioEngine;

struct SynthEnvelope {
    enum class Kind { Flat, AttackDecay, Adsr };
    Kind kind = Kind::Flat;
    float attack = 0;   // seconds from 0 to full
    float decay = 0;    // seconds: AttackDecay falls to silence, Adsr to the sustain level
    float sustain = 1;  // Adsr level, 0 to 1, held until the release
    float release = 0;  // Adsr seconds from the sustain level to silence, at the layer's end
};

struct SynthFilter {
    enum class Type { None, LowPass, HighPass, BandPass };
    Type type = Type::None;
    float cutoff = 1000;     // Hz at the layer's start
    float cutoffEnd = 1000;  // Hz at the layer's end (glides exponentially)
    float q = 0.707f;        // resonance; band width for band-pass
};

struct SynthLayer {
    enum class Kind { Noise, Tone };
    enum class Color { White, Pink, Brown };
    enum class Wave { Sine, Square, Saw, Triangle };
    Kind kind = Kind::Noise;
    Color color = Color::White;
    Wave wave = Wave::Sine;
    float frequency = 440;     // Hz at the layer's start
    float frequencyEnd = 440;  // Hz at the layer's end (glides exponentially)
    float vibratoRate = 0;     // Hz
    float vibratoDepth = 0;    // semitones either way
    float jitter = 0;          // 0 to 1: random change of pitch per wave cycle (creaks, growls)
    float tremoloRate = 0;     // Hz
    float tremoloDepth = 0;    // 0 to 1 of the amplitude
    float start = 0;           // seconds into the clip
    float length = 0;          // seconds; 0 means to the clip's end
    float gain = 1;            // linear
    int repeat = 1;            // copies of the layer...
    float interval = 0;        // ...this many seconds apart
    SynthEnvelope envelope;
    SynthFilter filter;
};

struct ClipRecipe {
    std::string name;
    std::string source;  // "content/audio/doors.json: /clips/2", for messages
    // Names the samples: a hash of the recipe as written and of the
    // synthesiser's version, so a changed recipe or synthesiser is a new key.
    std::uint64_t key = 0;
    // The voice this recipe is one take of ("voice": "ZombieIdle"); asking
    // for the voice or any of its takes plays one of them, never the same
    // twice running. Empty for a clip that is always itself.
    std::string group;
    // A clip or voice played on the music when this one plays ("stinger":
    // "Stinger" on a scripted scare's crash).
    std::string stinger;
    unsigned seed = 1;
    int sampleRate = 44100;  // Hz
    float length = 1;        // seconds
    float gain = 1;          // linear, on the mix
    float peak = 0;          // when above 0, the mix is scaled so its loudest sample is this
    // Seconds of the clip's end cross-faded into its start so it loops without
    // a seam; 0 for a clip that does not loop.
    float loopCrossfade = 0;
    float echoDelay = 0;     // seconds; 0 for no echo
    float echoFeedback = 0;  // 0 to 0.95
    float echoMix = 0;       // 0 to 1
    float reverbTime = 0;    // seconds to fall by 60 dB; 0 for no reverb
    float reverbSize = 1;    // 0.3 to 3: scales the room's delay lengths
    float reverbDamping = 0.3f;  // 0 to 1: how fast the highs die
    float reverbMix = 0;     // 0 to 1
    std::vector<SynthLayer> layers;
};

struct ClipRecipeLoad {
    std::vector<ClipRecipe> recipes;  // every good recipe of the file
    // One line per bad recipe, naming the file and the field:
    // "doors.json: /clips/2/layers/0/filter/cutoff: must be between 10 and 20000"
    std::vector<std::string> errors;
};

// source names the file in messages. A bad recipe is left out; the others load.
ClipRecipeLoad ParseClipRecipes(std::string_view text, const std::string& source);
ClipRecipeLoad ReadClipRecipeFile(const std::string& path);

// Mono samples, -1 to 1, exactly length * sampleRate of them (rounded).
std::vector<float> SynthesizeClip(const ClipRecipe& recipe);
// How many samples SynthesizeClip gives, without making them.
std::size_t ClipFrames(const ClipRecipe& recipe);
// Raised whenever the synthesiser's output changes: every cached clip is then stale.
inline constexpr std::uint64_t kSynthVersion = 1;

// Synthesises every recipe of every *.json file in folder (in file-name order)
// into the engine's clip library; errors are logged and the rest still load.
// Returns the number of clips added.
int LoadClipRecipeFolder(AudioEngine& engine, const std::string& folder);

}  // namespace nw
