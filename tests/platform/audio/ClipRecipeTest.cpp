/*
 * Feeds recipe JSON through parsing, synthesis and loading, and judges the outcome by exact error
 * text or by measurements on the samples. Parser tests read ParseClipRecipes results directly;
 * most synthesis tests go through Render, which parses one recipe and synthesizes it, then apply
 * peak, RMS, brightness or crossing counts. Expected values are worked out from pitch, timing and
 * filter settings, so there are no stored reference waveforms. Folder tests load into an engine
 * opened with the Null backend and compare the captured log. The content tests share one engine,
 * filled once before the first of them runs and deleted after the last.
 */
#include "platform/audio/ClipRecipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"

namespace nw {
namespace {

namespace fs = std::filesystem;

// Wraps a single JSON object in the clips array and expects exactly one recipe from it. On failure
// it records the problem and returns a default recipe, so the calling test goes on without reading
// from an empty list.
ClipRecipe One(const std::string& text) {
    const ClipRecipeLoad load = ParseClipRecipes(R"({"clips": [)" + text + "]}", "test.json");
    // The streamed part is evaluated only when the expectation fails, which is when the error list
    // has a front element to print.
    EXPECT_TRUE(load.errors.empty()) << load.errors.front();
    EXPECT_EQ(load.recipes.size(), 1u);
    return load.recipes.empty() ? ClipRecipe{} : load.recipes.front();
}

std::vector<float> Render(const std::string& text) { return SynthesizeClip(One(text)); }

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

// Works on the half-open range [from, to), and an empty range gives 0 instead of a division by
// zero. The caller must keep to within s.size(). The sum is a double because a long clip adds tens
// of thousands of small squares.
float Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? static_cast<float>(std::sqrt(sum / double(to - from))) : 0.0f;
}

// How much of the signal is in its highs: RMS of the sample-to-sample change
// over RMS of the signal (about 1.41 for white noise, near 0 for a deep rumble).
float Brightness(const std::vector<float>& s) {
    // Needs at least one sample, since the size is unsigned, and a signal that is not silent,
    // since its RMS is the divisor. Neighbouring white noise samples are independent, so their
    // difference has twice the variance: sqrt(2) gives the 1.41.
    std::vector<float> d(s.size() - 1);
    for (std::size_t i = 0; i + 1 < s.size(); ++i) d[i] = s[i + 1] - s[i];
    return Rms(d, 0, d.size()) / Rms(s, 0, s.size());
}

// Counts one crossing per cycle of a simple wave, so the count over one second is its pitch in Hz.
// A wave that begins exactly at zero has no negative sample before it and loses its first
// crossing, which is why callers allow a small tolerance.
int UpwardCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    // The comparison adds 0 or 1. Landing exactly on zero counts as the crossing, and the
    // following step from zero upwards is not counted again.
    for (std::size_t i = from + 1; i < to; ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

TEST(ClipRecipeParse, AnErrorNamesTheFileAndTheField) {
    struct Case {
        // One element of the clips array as raw JSON. It need not be an object: one case is a bare
        // string.
        const char* clip;
        // The whole expected line: source name, then the path to the field from the document root,
        // then the message.
        const char* error;
    } cases[] = {
        {R"({"length": 1, "layers": [{"type": "noise"}]})", "test.json: /clips/0/name: is missing"},
        {R"({"name": "A", "layers": [{"type": "noise"}]})", "test.json: /clips/0/length: is missing"},
        {R"({"name": "A", "length": 0, "layers": [{"type": "noise"}]})",
         "test.json: /clips/0/length: must be between 0.01 and 60 (is 0)"},
        {R"({"name": "A", "length": 1, "layers": []})", "test.json: /clips/0/layers: must be a non-empty array"},
        {R"({"name": "A", "length": 1, "lenght": 2, "layers": [{"type": "noise"}]})",
         "test.json: /clips/0/lenght: unknown field"},
        {R"({"name": "A", "length": 1, "layers": [{"type": "buzz"}]})",
         "test.json: /clips/0/layers/0/type: must be one of noise, tone"},
        {R"({"name": "A", "length": 1, "layers": [{"type": "tone"}]})",
         "test.json: /clips/0/layers/0/frequency: is missing"},
        {R"({"name": "A", "length": 1, "layers": [{"type": "noise", "frequency": 40}]})",
         "test.json: /clips/0/layers/0/frequency: unknown field"},
        {R"({"name": "A", "length": 1, "layers": [{"type": "noise", "color": "blue"}]})",
         "test.json: /clips/0/layers/0/color: must be one of white, pink, brown"},
        {R"({"name": "A", "length": 1, "layers": [{"type": "noise", "filter": {"type": "lowpass", "cutoff": 0}}]})",
         "test.json: /clips/0/layers/0/filter/cutoff: must be between 10 and 20000 (is 0)"},
        {R"({"name": "A", "length": 1, "layers": [{"type": "noise", "filter": {"cutoff": 100}}]})",
         "test.json: /clips/0/layers/0/filter/type: is missing"},
        {R"({"name": "A", "length": 1, "layers": [{"type": "noise", "envelope": {"attack": "fast"}}]})",
         "test.json: /clips/0/layers/0/envelope/attack: must be a number"},
        {R"({"name": "A", "length": 1, "layers": [{"type": "noise", "start": 1.5}]})",
         "test.json: /clips/0/layers/0/start: must be before the clip's end (1)"},
        {R"({"name": "A", "length": 1, "layers": [{"type": "noise", "repeat": 3}]})",
         "test.json: /clips/0/layers/0/interval: must be more than 0 when repeat is above 1"},
        {R"({"name": "A", "length": 1, "seed": 1.5, "layers": [{"type": "noise"}]})",
         "test.json: /clips/0/seed: must be a whole number"},
        {R"({"name": "A", "length": 1, "reverb": {"time": 1}, "layers": [{"type": "noise"}]})",
         "test.json: /clips/0/reverb/mix: is missing"},
        {R"({"name": "A", "length": 1, "loopCrossfade": 0.8, "layers": [{"type": "noise"}]})",
         "test.json: /clips/0/loopCrossfade: must be between 0 and 0.5 (is 0.8)"},
        {R"({"name": "A", "length": 1, "layers": [{"type": "tone", "frequency": 9, "vibrato": {"rate": 2}}]})",
         "test.json: /clips/0/layers/0/vibrato/depth: is missing"},
        {R"("just a string")", "test.json: /clips/0: must be an object"},
        {R"({"name": "A", "length": -2, "layers": [{"type": "noise"}]})",
         "test.json: /clips/0/length: must be between 0.01 and 60 (is -2)"},
        {R"({"name": "A", "length": 3600, "layers": [{"type": "noise"}]})",
         "test.json: /clips/0/length: must be between 0.01 and 60 (is 3600)"},
        // Above half the sample rate a frequency folds back as noise.
        {R"({"name": "A", "length": 1, "sampleRate": 22050, "layers": [{"type": "noise", "filter": {"type": "lowpass", "cutoff": 15000}}]})",
         "test.json: /clips/0/layers/0/filter/cutoff: must be at most half the sample rate, 11025 (is 15000)"},
        {R"({"name": "A", "length": 1, "sampleRate": 16000, "layers": [{"type": "noise", "filter": {"type": "bandpass", "cutoff": 900, "cutoffEnd": 9000}}]})",
         "test.json: /clips/0/layers/0/filter/cutoffEnd: must be at most half the sample rate, 8000 (is 9000)"},
        {R"({"name": "A", "length": 1, "sampleRate": 22050, "layers": [{"type": "tone", "frequency": 15625}]})",
         "test.json: /clips/0/layers/0/frequency: must be at most half the sample rate, 11025 (is 15625)"},
        {R"({"name": "A", "voice": "", "length": 1, "layers": [{"type": "noise"}]})",
         "test.json: /clips/0/voice: must be a non-empty string"},
        {R"({"name": "A", "stinger": 3, "length": 1, "layers": [{"type": "noise"}]})",
         "test.json: /clips/0/stinger: must be the name of a clip or voice"},
    };
    // Each case holds a single fault, so exactly one error is expected. A second message, for
    // example about a field that was skipped because of the first, would fail the size check.
    for (const Case& c : cases) {
        const ClipRecipeLoad load = ParseClipRecipes(std::string(R"({"clips": [)") + c.clip + "]}", "test.json");
        EXPECT_TRUE(load.recipes.empty()) << c.clip;
        // An ASSERT, because the next line indexes the list. It ends the whole test, so the cases
        // after a failing one are not tried.
        ASSERT_EQ(load.errors.size(), 1u) << c.clip;
        EXPECT_EQ(load.errors[0], c.error);
    }
    // Faults of the document itself: broken JSON has no field to point at, so the message carries
    // just the source name. Valid JSON of the wrong shape is reported at /clips.
    EXPECT_EQ(ParseClipRecipes("{", "bad.json").errors, std::vector<std::string>{"bad.json: not valid JSON"});
    EXPECT_EQ(ParseClipRecipes("[]", "bad.json").errors,
              std::vector<std::string>{"bad.json: /clips: must be an array of recipes"});
}

// Four entries, of which index 1 has a bad frequency and index 2 repeats a name. The first use of
// a name is kept and the later one is reported, and the errors come in document order.
TEST(ClipRecipeParse, ABadRecipeIsLeftOutAndTheOthersLoad) {
    const ClipRecipeLoad load = ParseClipRecipes(R"({"clips": [
        {"name": "Good1", "length": 0.5, "layers": [{"type": "noise"}]},
        {"name": "Bad", "length": 0.5, "layers": [{"type": "tone", "frequency": -3}]},
        {"name": "Good1", "length": 0.5, "layers": [{"type": "noise"}]},
        {"name": "Good2", "length": 0.5, "layers": [{"type": "tone", "frequency": 220}]}]})",
                                                 "mixed.json");
    ASSERT_EQ(load.recipes.size(), 2u);
    EXPECT_EQ(load.recipes[0].name, "Good1");
    EXPECT_EQ(load.recipes[1].name, "Good2");
    // The source path uses the position in the JSON array, not in the result: this recipe is
    // recipes[1] but was written as entry 3.
    EXPECT_EQ(load.recipes[1].source, "mixed.json: /clips/3");
    EXPECT_EQ(load.errors, (std::vector<std::string>{
                               "mixed.json: /clips/1/layers/0/frequency: must be between 1 and 20000 (is -3)",
                               "mixed.json: /clips/2/name: clip 'Good1' appears twice"}));
}

class RecipeFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name is fixed, so whatever an interrupted run left behind is deleted first.
        // An old recipe file would otherwise be loaded too and change the counts and log lines.
        dir = fs::path(NW_BINARY_DIR) / "audio_recipe_folder_test";
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the loader reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    fs::path dir;
};

// Two clips load: Tick from a.json and Tock from c.json. The malformed b.json costs just its own
// contents, and notes.txt produces neither a clip nor a log line. The order of the expected lines
// also requires the files to be handled in name order.
TEST_F(RecipeFolder, LoadsEveryGoodRecipeAndLogsEachBadOneWithItsFile) {
    Write("a.json", R"({"clips": [{"name": "Tick", "length": 0.1, "layers": [{"type": "noise"}]},
                                  {"name": "Broken", "length": 0.1, "layers": [{"type": "noise", "gain": -1}]}]})");
    Write("b.json", R"({"clips": [)");
    Write("c.json", R"({"clips": [{"name": "Tick", "length": 0.3, "layers": [{"type": "noise"}]},
                                  {"name": "Tock", "length": 0.2, "layers": [{"type": "tone", "frequency": 300}]}]})");
    Write("notes.txt", "not a recipe");
    LogCapture log;
    auto audio = AudioEngine::Open(AudioEngine::Backend::Null);
    EXPECT_EQ(LoadClipRecipeFolder(*audio, dir.string()), 2);
    EXPECT_EQ(audio->ClipNames(), (std::vector<std::string>{"Tick", "Tock"}));
    EXPECT_FLOAT_EQ(audio->ClipLength(audio->FindClip("Tick")), 0.1f);  // the first file wins
    const std::string a = (dir / "a.json").string(), b = (dir / "b.json").string(), c = (dir / "c.json").string();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "audio: " + a + ": /clips/1/layers/0/gain: must be between 0 and 8 (is -1)",
                               "audio: " + b + ": not valid JSON",
                               "audio: " + c + ": /clips/0/name: clip 'Tick' is already loaded"}));

    // A fresh capture, so the count of one is not mixed with the three lines above. A folder that
    // does not exist gives 0 clips and one message.
    LogCapture missing;
    EXPECT_EQ(LoadClipRecipeFolder(*audio, (dir / "nowhere").string()), 0);
    EXPECT_EQ(missing.Lines().size(), 1u);
}

// The recipe combines filtered noise, a jittered tone, echo and reverb, so a hidden source of
// variation in one of these stages would show. The samples are compared for exact equality, with
// no tolerance.
TEST(ClipSynth, TheSameRecipeAlwaysGivesTheSameSamplesAndTheSeedChangesThem) {
    const std::string recipe = R"({"name": "N", "seed": 7, "length": 0.5, "layers": [
        {"type": "noise", "color": "pink", "filter": {"type": "bandpass", "cutoff": 800, "cutoffEnd": 2000}},
        {"type": "tone", "wave": "saw", "frequency": 60, "jitter": 0.3}],
        "echo": {"delay": 0.05, "feedback": 0.4, "mix": 0.3}, "reverb": {"time": 0.7, "mix": 0.3}})";
    const std::vector<float> a = Render(recipe);
    EXPECT_EQ(a, Render(recipe));
    std::string reseeded = recipe;
    // The 9 is the length of the searched text, quotes and space included. If the recipe is
    // reformatted so that the text is not found, replace throws instead of silently leaving the
    // seed unchanged.
    reseeded.replace(reseeded.find("\"seed\": 7"), 9, "\"seed\": 8");
    EXPECT_NE(a, Render(reseeded));
    EXPECT_GT(Rms(a, 0, a.size()), 0.01f);
}

TEST(ClipSynth, AClipHasExactlyItsLengthInSamples) {
    struct Case {
        float length;
        int rate;
    } cases[] = {{0.01f, 8000}, {0.3f, 44100}, {1.0f, 22050}, {2.345f, 48000}, {8.0f, 22050}};
    for (const Case& c : cases) {
        // Built directly instead of through the parser, so each field not set here keeps its
        // default.
        ClipRecipe r;
        r.name = "L";
        r.length = c.length;
        r.sampleRate = c.rate;
        r.layers.push_back({});
        r.reverbTime = 0.5f;  // a tail never makes the clip longer
        r.reverbMix = 0.5f;
        // Rounded instead of truncated, because a float product can land just beside the whole
        // number: 2.345 s at 48000 must give 112560 samples.
        EXPECT_EQ(SynthesizeClip(r).size(), static_cast<std::size_t>(std::lround(c.length * c.rate)))
            << c.length << " s at " << c.rate;
        // Renders again with the reverb still on and a crossfade of a quarter of the length, 2 s
        // for the 8 s clip. The blending must not change the number of samples.
        r.loopCrossfade = c.length / 4;
        EXPECT_EQ(SynthesizeClip(r).size(), static_cast<std::size_t>(std::lround(c.length * c.rate)));
    }
}

TEST(ClipSynth, TonesHaveTheirPitchAndGlide) {
    const auto flat = Render(R"({"name": "T", "length": 1, "layers": [{"type": "tone", "frequency": 440}]})");
    // 440 cycles in one second, give or take the crossing that may be lost at the edge.
    EXPECT_NEAR(UpwardCrossings(flat, 0, flat.size()), 440, 1);
    // 100 Hz gliding to 400 Hz: slow in the first tenth, fast in the last.
    const auto glide = Render(R"({"name": "G", "length": 1, "layers": [
        {"type": "tone", "wave": "triangle", "frequency": 100, "frequencyEnd": 400}]})");
    EXPECT_NEAR(UpwardCrossings(glide, 0, 4410), 11, 2);    // about 100 * 2^(0.05*2) Hz over 0.1 s
    // The middle of the last tenth is at 0.95 s, where the glide has reached 100 * 2^(0.95*2),
    // about 373 Hz. That makes about 37 crossings in 0.1 s.
    EXPECT_NEAR(UpwardCrossings(glide, 39690, 44100), 38, 2);
    for (const char* wave : {"square", "saw"}) {
        const auto s = Render(std::string(R"({"name": "W", "length": 0.5, "layers": [{"type": "tone", "wave": ")") +
                              wave + R"(", "frequency": 200}]})");
        // 200 Hz over half a second is 100 cycles.
        EXPECT_NEAR(UpwardCrossings(s, 0, s.size()), 100, 2) << wave;
    }
}

TEST(ClipSynth, FiltersShapeTheSpectrum) {
    const auto white = Render(R"({"name": "W", "length": 0.5, "layers": [{"type": "noise"}]})");
    const auto low = Render(R"({"name": "L", "length": 0.5, "layers": [
        {"type": "noise", "filter": {"type": "lowpass", "cutoff": 300}}]})");
    const auto high = Render(R"({"name": "H", "length": 0.5, "layers": [
        {"type": "noise", "filter": {"type": "highpass", "cutoff": 12000}}]})");
    const auto band = Render(R"({"name": "B", "length": 0.5, "layers": [
        {"type": "noise", "filter": {"type": "bandpass", "cutoff": 2000, "q": 5}}]})");
    const auto brown = Render(R"({"name": "R", "length": 0.5, "layers": [{"type": "noise", "color": "brown"}]})");
    EXPECT_NEAR(Brightness(white), 1.41f, 0.1f);
    EXPECT_LT(Brightness(low), 0.1f);
    // A pure tone has brightness 2 sin(pi f / rate), which is about 1.5 at 12 kHz and nears 2 at
    // half the sample rate. Noise kept above the cutoff must therefore lie beyond the 1.41 of
    // white noise.
    EXPECT_GT(Brightness(high), 1.6f);
    // A band at 2 kHz changes by about 2 sin(pi f / rate) per sample (0.28);
    // the filter's skirts let some higher noise through.
    EXPECT_GT(Brightness(band), 0.2f);
    EXPECT_LT(Brightness(band), 0.45f);
    const auto pink = Render(R"({"name": "P", "length": 0.5, "layers": [{"type": "noise", "color": "pink"}]})");
    EXPECT_LT(Brightness(brown), 0.3f);
    EXPECT_GT(Brightness(pink), Brightness(brown));
    // Together with the line above this fixes the order brown, pink, white, with pink clearly
    // apart from white: 0.8 * 1.41 is about 1.13.
    EXPECT_LT(Brightness(pink), Brightness(white) * 0.8f);
    // Brightness is a ratio and would look right for an almost silent result as well, so the level
    // of the narrow band is checked separately.
    EXPECT_GT(Rms(band, 0, band.size()), 0.02f);
}

// Square waves are used because their magnitude stays at 1, so the peak of a short stretch reads
// the envelope directly. At 10000 samples per second the first burst starts at sample 2000, tops
// out at 2100 and ends at 3100.
TEST(ClipSynth, EnvelopesStartLayersAndShapeTheirLoudness) {
    // A burst at 0.2 s that rises over 0.01 s and dies over 0.1 s; 1 kHz steps.
    const auto s = Render(R"({"name": "E", "sampleRate": 10000, "length": 0.5, "layers": [
        {"type": "tone", "wave": "square", "frequency": 50, "start": 0.2, "envelope": {"attack": 0.01, "decay": 0.1}}]})");
    EXPECT_EQ(Peak({s.begin(), s.begin() + 2000}), 0.0f);         // before the start
    EXPECT_NEAR(Peak({s.begin() + 2090, s.begin() + 2110}), 1.0f, 0.05f);  // at the top of the attack
    // Sample 2600 is halfway through the decay, where a straight line would still be at 0.5. The
    // limit of 0.25 demands a curve that drops faster at first.
    EXPECT_LT(Peak({s.begin() + 2600, s.begin() + 2700}), 0.25f);  // falling
    EXPECT_EQ(Peak({s.begin() + 3101, s.end()}), 0.0f);           // over
    // ADSR: holds the sustain level until the release at the layer's end.
    const auto a = Render(R"({"name": "A", "sampleRate": 10000, "length": 1, "layers": [
        {"type": "tone", "wave": "square", "frequency": 50, "length": 0.8,
         "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.2}}]})");
    // Attack and decay are over by sample 2000. The 0.2 s release is timed to finish at the
    // layer's end, sample 8000, so it begins at 6000 and the level between holds at 0.5.
    EXPECT_NEAR(Peak({a.begin() + 3000, a.begin() + 6000}), 0.5f, 0.01f);
    EXPECT_LT(Peak({a.begin() + 7800, a.begin() + 8000}), 0.1f);
    EXPECT_EQ(Peak({a.begin() + 8001, a.end()}), 0.0f);
}

TEST(ClipSynth, RepeatsEchoAndPeakScaling) {
    const auto r = Render(R"({"name": "R", "sampleRate": 10000, "length": 1, "peak": 0.5, "layers": [
        {"type": "noise", "length": 0.02, "repeat": 3, "interval": 0.25}]})");
    // The peak setting applies to the finished mix: the loudest sample of the whole clip is scaled
    // to 0.5.
    EXPECT_FLOAT_EQ(Peak(r), 0.5f);
    // An interval of 0.25 s puts the bursts at samples 0, 2500 and 5000, each 200 samples long.
    for (int k = 0; k < 3; ++k) EXPECT_GT(Rms(r, 2500 * k, 2500 * k + 200), 0.05f) << k;
    // The gap between the bursts must be exactly zero, not merely quiet.
    EXPECT_EQ(Rms(r, 800, 2400), 0.0f);
    // Echo: a copy of the burst 0.1 s later, weaker.
    const auto e = Render(R"({"name": "E", "sampleRate": 10000, "length": 0.5, "layers": [{"type": "noise", "length": 0.02}],
        "echo": {"delay": 0.1, "feedback": 0, "mix": 0.5}})");
    // The echo of samples 0 to 200 falls on 1000 to 1200. Dividing the two levels gives the mix
    // value of 0.5, whatever overall scaling the clip received.
    EXPECT_NEAR(Rms(e, 1000, 1200) / Rms(e, 0, 200), 0.5f, 0.01f);
    // With feedback at 0 there is a single copy, so nothing may follow it.
    EXPECT_EQ(Rms(e, 1300, 5000), 0.0f);
}

TEST(ClipSynth, ALoopingClipHasNoSeamWhereItWrapsAround) {
    // The object is left open on purpose: each render below adds either the crossfade field or
    // just the closing brace. In 2 s the tones run 114.6 and 182.2 cycles, not whole numbers, so
    // without blending the end would not meet the start.
    const std::string base = R"({"name": "Drone", "sampleRate": 8000, "length": 2, "layers": [
        {"type": "tone", "wave": "sine", "frequency": 57.3}, {"type": "tone", "wave": "sine", "frequency": 91.1}])";
    auto largestStep = [](const std::vector<float>& s) {
        float m = 0;
        for (std::size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
        return m;
    };
    const auto looped = Render(base + R"(, "loopCrossfade": 0.5})");
    // Playing on from the last sample to the first is one more step in the signal. It may be no
    // larger than the biggest step inside the clip, plus 5 percent.
    EXPECT_LE(std::fabs(looped.front() - looped.back()), largestStep(looped) * 1.05f);
    // The last 40 samples are 5 ms. Without this check a clip faded to silence at both ends would
    // pass the seam test too.
    EXPECT_GT(Rms(looped, looped.size() - 40, looped.size()), 0.05f);  // not faded out at its end
    // A clip that does not loop fades out instead, so a cut-off tail does not click.
    const auto plain = Render(base + "}");
    EXPECT_EQ(plain.back(), 0.0f);
}

TEST(WavFile, WritesA16BitMonoFileWithTheClipsSamples) {
    // The last value is the length in seconds: 4 samples at 8000 per second.
    AudioClip clip{"Test", 8000, {0.0f, 0.5f, -1.0f, 1.0f}, 0.0005};
    const fs::path path = fs::path(NW_BINARY_DIR) / "audio_wav_test.wav";
    ASSERT_TRUE(WriteWav(path.string(), clip));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. Stream buffer
    // iterators also deliver whitespace bytes, which formatted reading would skip.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    // A 44-byte header and four samples of two bytes. It must hold before the fixed offsets below
    // are read.
    ASSERT_EQ(bytes.size(), 44u + 8u);
    // Puts the value together from its bytes, lowest first, so the check does not depend on the
    // byte order of the machine running it.
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
               std::uint32_t(bytes[at + 3]) << 24;
    };
    // The two bytes are joined as an int and then narrowed to restore the sign: 0x01, 0x80 is
    // 32769, which becomes -32767.
    auto s16 = [&](std::size_t at) { return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The size field leaves out the first 8 bytes of the file: 52 - 8 = 44.
    EXPECT_EQ(u32(4), 44u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(24), 8000u);  // sample rate
    EXPECT_EQ(s16(34), 16);     // bits
    EXPECT_EQ(u32(40), 8u);     // data bytes
    EXPECT_EQ(s16(44), 0);
    // Samples are scaled by 32767 and rounded: 0.5 gives 16383.5, stored as 16384. Full scale is
    // symmetric, so -1 becomes -32767 and not -32768.
    EXPECT_EQ(s16(46), 16384);
    EXPECT_EQ(s16(48), -32767);
    EXPECT_EQ(s16(50), 32767);

    LogCapture log;
    EXPECT_FALSE(WriteWav("/nonexistent-dir/x.wav", clip));
    EXPECT_EQ(log.Lines().size(), 1u);
}

// The game's own sound set.
class ContentSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Ownership passes to the static pointer, which outlives the individual tests, and
        // TearDownTestSuite deletes the engine.
        audio = AudioEngine::Open(AudioEngine::Backend::Null).release();
        // Started after the engine has opened, so the lines kept below come from loading the
        // folder alone.
        LogCapture log;
        loaded = LoadClipRecipeFolder(*audio, std::string(NW_CONTENT_DIR) + "/audio");
        errors = log.Lines();
    }
    static void TearDownTestSuite() {
        delete audio;
        audio = nullptr;
    }
    static AudioEngine* audio;
    static int loaded;
    // Each line logged during loading, copied out before the capture ends. The content set is
    // expected to load without logging anything.
    static std::vector<std::string> errors;
};
AudioEngine* ContentSounds::audio = nullptr;
int ContentSounds::loaded = 0;
std::vector<std::string> ContentSounds::errors;

TEST_F(ContentSounds, EveryRecipeLoadsAndTheGameFindsItsClips) {
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The number reported by the loader must match what the engine holds, so no counted clip is
    // lost.
    EXPECT_EQ(static_cast<std::size_t>(loaded), audio->ClipCount());
    for (const char* name : {"Footstep1", "Footstep2", "Footstep3", "Footstep4", "DoorCreak", "DoorSlam",
                             "DoorUnlock", "DrawerSlide", "Gunshot", "DryClick", "Reload", "ZombieGroan1",
                             "ZombieGroan2", "ZombieGroan3", "ZombieHit", "ZombieAttack", "PlayerHurt", "Heartbeat",
                             "Music1", "Music2", "Music3", "StingerScare", "StingerReveal", "Losing", "Wind"}) {
        const AudioClip* clip = audio->Clip(audio->FindClip(name));
        // An ASSERT, since the pointer is dereferenced right below.
        ASSERT_NE(clip, nullptr) << name;
        // Audible, never clipped hard, and a plausible length.
        EXPECT_GT(Peak(clip->samples), 0.3f) << name;
        EXPECT_LE(Peak(clip->samples), 1.0f) << name;
        EXPECT_GT(clip->length, 0.05) << name;
        EXPECT_LT(clip->length, 15.0) << name;
    }
    // Music and ambience loop for some seconds.
    for (const char* name : {"Music1", "Music2", "Music3", "Wind"}) {
        // With the 15 s ceiling above, these four must last from 6 up to 15 seconds.
        EXPECT_GE(audio->ClipLength(audio->FindClip(name)), 6.0f) << name;
    }
}

// NW_AUDIO_WAV_DIR=/tmp/sounds nightward_tests_audio --gtest_filter=ContentSounds.*
// writes every clip of the content set as a WAV file to listen to.
TEST_F(ContentSounds, WritesWavFilesWhenAskedTo) {
    const char* dir = std::getenv("NW_AUDIO_WAV_DIR");
    // Unset and empty are treated alike. Ordinary runs report the test as skipped and write
    // nothing.
    if (!dir || !*dir) GTEST_SKIP() << "set NW_AUDIO_WAV_DIR to write the content set as WAV files";
    fs::create_directories(dir);
    for (const std::string& name : audio->ClipNames()) {
        // The clip name becomes the file name, so it has to be usable as one.
        EXPECT_TRUE(WriteWav((fs::path(dir) / (name + ".wav")).string(), *audio->Clip(audio->FindClip(name))));
    }
}

}  // namespace
}  // namespace nw
