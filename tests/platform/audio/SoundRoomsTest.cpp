// Rooms, muffling, the clip cache, voices and the music's layers.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipBaker.h"
#include "platform/audio/ClipRecipe.h"
#include "platform/audio/RoomSound.h"
#include "support/TestDir.h"
#include "support/WorldFixture.h"

namespace nw::test {
namespace {

namespace fs = std::filesystem;

// Wraps one clip object in a full recipe document and returns its first recipe. A parse error
// fails the test without stopping it, and the default recipe then stands in so that front() is not
// called on an empty list. The streamed errors.front() is evaluated only when the expectation
// fails, that is, when there is an error to read.
ClipRecipe Recipe(const std::string& text) {
    const ClipRecipeLoad load = ParseClipRecipes(R"({"clips": [)" + text + "]}", "test.json");
    EXPECT_TRUE(load.errors.empty()) << load.errors.front();
    return load.recipes.empty() ? ClipRecipe{} : load.recipes.front();
}

// Energy of the left channel from one time to another (seconds), in dB.
double EnergyDb(const std::vector<float>& stereo, double from, double to) {
    // Times become frame numbers. The samples are interleaved, so the left sample of frame i is at
    // 2 * i and the buffer holds size / 2 frames. Only the end is clamped; a start past it just
    // leaves the loop with nothing to add.
    const auto a = static_cast<std::size_t>(from * AudioEngine::kLoopbackRate);
    const auto b = std::min(stereo.size() / 2, static_cast<std::size_t>(to * AudioEngine::kLoopbackRate));
    // A tiny floor keeps log10 away from zero: pure silence reads as -200 dB instead of minus
    // infinity. The result is a sum, not a mean, so a longer window of the same sound reads
    // higher, and only differences between readings carry meaning.
    double sum = 1e-20;
    for (std::size_t i = a; i < b; ++i) sum += double(stereo[2 * i]) * stereo[2 * i];
    return 10 * std::log10(sum);
}

// The left channel above about 2 kHz: a fourth-order high-pass (two biquads).
std::vector<float> Highs(const std::vector<float>& stereo) {
    std::vector<float> x(stereo.size() / 2);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = stereo[2 * i];
    // High-pass coefficients, already divided by a0 so that the loop need not do it. b0 + b1 + b2
    // comes to zero, which is what removes a constant level entirely.
    const double w = 2 * 3.14159265358979 * 2000.0 / AudioEngine::kLoopbackRate, alpha = std::sin(w) / (2 * 0.707);
    const double c = std::cos(w), a0 = 1 + alpha;
    const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    // Each pass filters the previous pass's output in place and starts from cleared history.
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& v : x) {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // The order matters: x2 must take x1 before x1 takes the new input, and v must be
            // saved as input before the next line overwrites it with the output.
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            v = static_cast<float>(y);
        }
    }
    // The result is laid out as stereo again so that EnergyDb, which steps over pairs, can measure
    // it like a rendered mix.
    std::vector<float> out(stereo.size());
    for (std::size_t i = 0; i < x.size(); ++i) out[2 * i] = out[2 * i + 1] = x[i];
    return out;
}

// Gives nullptr when opening ended on another backend or without effects, since a room or a filter
// could not be heard in the mix then. Callers turn that into a skipped test, not a failure.
std::unique_ptr<AudioEngine> Loopback() {
    auto engine = AudioEngine::Open(AudioEngine::Backend::Loopback);
    if (engine->ActiveBackend() != AudioEngine::Backend::Loopback || !engine->HasEffects()) return nullptr;
    return engine;
}

// A 20 ms burst, heard 2 units ahead in a room; the mix from its start.
std::vector<float> BurstIn(const char* preset) {
    auto engine = Loopback();
    if (!engine) return {};
    // 882 samples at 44100 a second last 0.02 s.
    std::vector<float> burst(882);
    std::uint32_t r = 7;
    // A fixed start value makes the same noise on every call, so two bursts differ only by their
    // room. The shift keeps the upper 24 bits; divided by 2^23 they run from 0 to just under 2,
    // and less 1 from -1 to just under 1. The unsigned arithmetic wraps by definition.
    for (float& s : burst) s = static_cast<float>((r = r * 1664525u + 1013904223u) >> 8) / 8388608.0f - 1.0f;
    ReverbParams room;
    EXPECT_TRUE(FindReverbPreset(preset, room)) << preset;
    // The room is set before the burst starts and with no fade, so the whole burst is heard in it.
    engine->SetRoom(room, 0);
    engine->Play(engine->LoadClip("Burst", burst, 44100), 1, false, true, {0, 0, 2});
    return engine->RenderOutput(AudioEngine::kLoopbackRate * 2);
}

// Each tail is measured relative to its own burst, so a room that merely plays louder gains
// nothing. The margins are in dB: 3 is about twice the energy, 10 is ten times.
TEST(SoundRooms, ACellarRingsLongAfterABurstWhereTheYardIsQuiet) {
    const std::vector<float> cellar = BurstIn("cellar"), corridor = BurstIn("corridor"), yard = BurstIn("outdoors");
    // One check is enough for all three, as they are rendered by the same helper and an empty mix
    // means there was no usable engine.
    if (cellar.empty()) GTEST_SKIP() << "this OpenAL has no loopback device or effects extension";
    // The tail from 0.3 s to 1.2 s against the burst itself.
    const auto tail = [](const std::vector<float>& s) { return EnergyDb(s, 0.3, 1.2) - EnergyDb(s, 0, 0.05); };
    // The figures go into the test report even on a pass, which helps when a margin has to be
    // judged anew.
    RecordProperty("tailDb", std::to_string(tail(cellar)) + " " + std::to_string(tail(corridor)) + " " +
                                 std::to_string(tail(yard)));
    EXPECT_GT(tail(cellar), tail(corridor) + 3) << tail(cellar) << " " << tail(corridor);
    EXPECT_GT(tail(corridor), tail(yard) + 10) << tail(corridor) << " " << tail(yard);
}

// Compares the same looping noise before and after the voice is occluded. Two figures are needed:
// a plain volume cut would lower both alike, so the highs must lose clearly more than the whole.
TEST(SoundRooms, AWallBetweenTakesTheHighsAndSomeOfTheLevel) {
    auto engine = Loopback();
    if (!engine) GTEST_SKIP() << "this OpenAL has no loopback device or effects extension";
    std::vector<float> noise(44100);
    std::uint32_t r = 3;
    // The generator of BurstIn with another start value and half the amplitude, giving -0.5 to
    // just under 0.5.
    for (float& s : noise) s = 0.5f * (static_cast<float>((r = r * 1664525u + 1013904223u) >> 8) / 8388608.0f - 1.0f);
    // The voice loops so that noise is still sounding in the last of the three renders below.
    const VoiceId v = engine->Play(engine->LoadClip("Hiss", noise, 44100), 1, true, true, {0, 0, 3});
    const std::vector<float> open = engine->RenderOutput(22050);
    engine->SetOcclusion(v, 0.5f, 0.12f);  // one wall, as the audio system sets it
    engine->RenderOutput(2205);            // the filter settles
    const std::vector<float> shut = engine->RenderOutput(22050);
    // Both windows have the same length, so the difference of the two sums is the loss in dB.
    const double highsLost = EnergyDb(Highs(open), 0, 0.5) - EnergyDb(Highs(shut), 0, 0.5);
    const double allLost = EnergyDb(open, 0, 0.5) - EnergyDb(shut, 0, 0.5);
    RecordProperty("lostDb", std::to_string(highsLost) + " " + std::to_string(allLost));
    EXPECT_GE(highsLost, 10.0);
    EXPECT_GT(highsLost, allLost + 3);  // duller, not only quieter
    EXPECT_GE(allLost, 3.0);
}

// With the Null backend the fade is driven by Update alone, so its weights can be checked exactly.
// After 0.25 s of a 1 s fade the new room is at 0.25 and the old one at 0.75. Turning back must go
// on from 0.75, leaving 0.25 s to run.
TEST(SoundRooms, RoomsCrossFadeAndAFadeCutShortTurnsBackFromWhereItWas) {
    auto engine = AudioEngine::Open(AudioEngine::Backend::Null);
    ReverbParams a, b;
    FindReverbPreset("hall", a);
    FindReverbPreset("cellar", b);
    engine->SetRoom(a, 1.0f);  // the first room is there at once
    EXPECT_FLOAT_EQ(engine->RoomWeight(0) + engine->RoomWeight(1), 1.0f);
    // The larger or smaller weight is taken throughout, so the test does not depend on which slot
    // holds which room.
    const float first = std::max(engine->RoomWeight(0), engine->RoomWeight(1));
    EXPECT_FLOAT_EQ(first, 1.0f);
    engine->SetRoom(b, 1.0f);
    engine->Update(0.25f);
    EXPECT_NEAR(std::min(engine->RoomWeight(0), engine->RoomWeight(1)), 0.25f, 1e-4);
    engine->SetRoom(a, 1.0f);  // back before the fade is done: no jump
    EXPECT_NEAR(std::max(engine->RoomWeight(0), engine->RoomWeight(1)), 0.75f, 1e-4);
    // 0.3 s is more than the 0.25 s still to go, so this also checks that the weight stops at 1.
    engine->Update(0.3f);
    EXPECT_NEAR(std::max(engine->RoomWeight(0), engine->RoomWeight(1)), 1.0f, 1e-4);
    EXPECT_NEAR(engine->RoomWeight(0) + engine->RoomWeight(1), 1.0f, 1e-5);
}

// Most expectations compare one place with another, so the formula can be tuned as long as the
// ranking holds. Only two limits are absolute: the cellar decays for more than 1.5 s and the yard
// for no more than 0.6 s.
TEST(SoundRooms, SizeAndSurfacesGiveTheDecay) {
    const ReverbParams cellar = ReverbFor({{8.8f, 2.6f, 7.8f}, true, 0, "stone concrete", "stone"});
    const ReverbParams parlour = ReverbFor({{6.3f, 3.0f, 6.8f}, true, 0, "parlourPaper wallpaper", "carpet"});
    const ReverbParams corridor = ReverbFor({{21.8f, 3.0f, 3.0f}, true, 0, "paint", "lino"});
    const ReverbParams yard = ReverbFor({{20, 4.2f, 18}, false, 0, "stone", "gravel"});
    EXPECT_GT(cellar.decayTime, 1.5f);
    EXPECT_LT(parlour.decayTime, cellar.decayTime / 2);
    EXPECT_LE(yard.decayTime, 0.6f);
    EXPECT_LT(yard.lateGain, corridor.lateGain);
    EXPECT_GT(corridor.reflectionsGain, cellar.reflectionsGain);  // a narrow room's flutter
    EXPECT_LT(parlour.decayHFRatio, cellar.decayHFRatio);         // soft rooms lose their highs first
}

// A clip may be played before its samples exist. Its length is known from the announced count and
// rate, 44100 / 44100 = 1 s, so the voice can keep time. Filling the clip at 0.4 s must not
// restart the voice, and after 0.7 s more it stands at 1.1 s, past the end, and has stopped.
TEST(SoundRooms, APendingClipsVoiceKeepsItsClockAndJoinsWhereItHasGot) {
    auto engine = AudioEngine::Open(AudioEngine::Backend::Null);
    const ClipId clip = engine->AddPendingClip("Later", 44100, 44100);
    ASSERT_TRUE(clip);
    EXPECT_FALSE(engine->ClipReady(clip));
    EXPECT_FLOAT_EQ(engine->ClipLength(clip), 1.0f);
    const VoiceId v = engine->Play(clip, 1, false, false);
    engine->Update(0.4f);
    // A refused fill must leave the clip pending, or the correct one on the next line would be
    // turned away.
    EXPECT_FALSE(engine->FillClip(clip, std::vector<float>(100)));  // not the count announced
    EXPECT_TRUE(engine->FillClip(clip, std::vector<float>(44100, 0.25f)));
    EXPECT_TRUE(engine->ClipReady(clip));
    EXPECT_FALSE(engine->FillClip(clip, std::vector<float>(44100)));  // only once
    EXPECT_NEAR(engine->PlaybackTime(v), 0.4f, 1e-5);
    engine->Update(0.7f);
    EXPECT_FALSE(engine->IsPlaying(v));
}

// Gives each test an empty cache folder and one short recipe. The tests work on real files: they
// read, damage and replace the entries between one baker and the next.
class ClipCache : public ::testing::Test {
protected:
    void SetUp() override {
        dir = OwnTestDir("clip-cache");
        // Entries left by an interrupted run would count as cache hits and upset the statistics,
        // so the folder is cleared before use as well as after.
        fs::remove_all(dir);
        fs::create_directories(dir);
        recipe = Recipe(R"({"name": "Tick", "seed": 5, "length": 0.2,
            "layers": [{"type": "noise", "filter": {"type": "lowpass", "cutoff": 3000}}]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Entry() const { return ClipBaker::EntryPath(dir.string(), recipe); }
    fs::path dir;
    ClipRecipe recipe;
};

// The members are reordered at both levels, in the clip and inside its filter, and the key must
// not move. If it did, tidying a recipe file would throw away good cache entries.
TEST_F(ClipCache, TheKeyFollowsWhatTheRecipeSaysNotHowItIsWritten) {
    const ClipRecipe same = Recipe(R"({"length": 0.2, "name": "Tick",
        "layers": [{"filter": {"cutoff": 3000, "type": "lowpass"}, "type": "noise"}], "seed": 5})");
    // Only the seed differs, 6 for 5, and that alone must give another key.
    const ClipRecipe other = Recipe(R"({"name": "Tick", "seed": 6, "length": 0.2,
        "layers": [{"type": "noise", "filter": {"type": "lowpass", "cutoff": 3000}}]})");
    EXPECT_EQ(recipe.key, same.key);
    EXPECT_NE(recipe.key, other.key);
}

TEST_F(ClipCache, ASecondStartReadsTheCacheAndGetsTheSameSamples) {
    std::vector<float> made;
    {
        // The scope ends the first baker before the second opens the folder, so the second has
        // nothing in memory to lean on. Its counters then tell reading from making.
        ClipBaker baker(dir.string());
        made = *baker.Wait(recipe);
        EXPECT_EQ(baker.Stats().synthesised, 1);
    }
    ClipBaker again(dir.string());
    // Compared float for float: the entry must hold the samples without any loss.
    EXPECT_EQ(*again.Wait(recipe), made);
    EXPECT_EQ(again.Stats().fromCache, 1);
    EXPECT_EQ(again.Stats().synthesised, 0);
    EXPECT_EQ(made.size(), ClipFrames(recipe));
}

// Each damaged entry must be refused with its own reason, made again with the right samples,
// reported once and replaced on disk. Every case starts from the good bytes and overwrites the
// whole file, so the cases do not depend on each other.
TEST_F(ClipCache, ACorruptOrStaleEntryIsMadeAgainAndNeverPlayed) {
    std::vector<float> good;
    {
        ClipBaker baker(dir.string());
        good = *baker.Wait(recipe);
    }
    std::string bytes;
    {
        std::ifstream in(Entry(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Stops here if the entry is implausibly short, because the cuts and the flipped byte below
    // count on there being enough bytes.
    ASSERT_GT(bytes.size(), 100u);
    // The same name but another seed and other layers. Its entry is well formed in itself, so only
    // a check against the recipe can tell that it does not belong under this path.
    const ClipRecipe other = Recipe(R"({"name": "Tick", "seed": 9, "length": 0.2, "layers": [{"type": "noise"}]})");
    std::string otherBytes;
    {
        ClipBaker baker(dir.string());
        baker.Wait(other);
        std::ifstream in(ClipBaker::EntryPath(dir.string(), other), std::ios::binary);
        otherBytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // One kind of damage: a label for failures, the bytes to write, and the reason ReadEntry must
    // give.
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    };
    std::string flipped = bytes;
    // XOR with one bit is sure to change the byte. The middle of the file lies among the samples,
    // so the header still reads well and the checksum has to catch it.
    flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x40);
    std::string badMagic = bytes;
    badMagic[0] = 'X';
    const Case cases[] = {
        {"a flipped sample bit", flipped, "its samples do not match their checksum"},
        {"cut short", bytes.substr(0, bytes.size() - 10), "its samples are cut short"},
        {"a cut header", bytes.substr(0, 12), "its header is cut short"},
        {"not an entry", badMagic, "it is not a sound cache entry"},
        {"another recipe's samples", otherBytes, "it was made from another recipe"},
        {"bytes after the end", bytes + "xx", "it is longer than its header says"},
    };
    for (const Case& c : cases) {
        {
            // The inner scope closes the stream, so the damaged bytes are on disk before anything
            // reads them.
            std::ofstream out(Entry(), std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        std::string why;
        EXPECT_FALSE(ClipBaker::ReadEntry(dir.string(), recipe, why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        // A new baker for each case starts its counters and messages afresh, which is why exactly
        // one rebuild and one message are expected every time.
        ClipBaker baker(dir.string());
        EXPECT_EQ(*baker.Wait(recipe), good) << c.what;
        EXPECT_EQ(baker.Stats().rebuilt, 1) << c.what;
        const std::vector<std::string> messages = baker.TakeMessages();
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_NE(messages[0].find(std::string("cached clip 'Tick'")), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find(c.why), std::string::npos) << messages[0];
        EXPECT_TRUE(ClipBaker::ReadEntry(dir.string(), recipe, why)) << c.what << ": rewritten";
    }
}

// The index stands in for parsing the recipe files again, so it must bring back the same recipes
// and the same errors. It must be refused once its own text or a recipe file has changed.
TEST_F(ClipCache, TheRecipeIndexComesBackWholeAndAnAlteredOneIsNotUsed) {
    const fs::path folder = dir / "recipes";
    fs::create_directories(folder);
    const std::string file = (folder / "a.json").string();
    // The unnamed stream closes at the end of the statement, so the file is complete when it is
    // read. The three clips cover a voice with its own sample rate, a stinger, and a bad length
    // that yields an error and no recipe.
    std::ofstream(file) << R"({"clips": [
        {"name": "Groan1", "voice": "Groan", "length": 1.3, "sampleRate": 22050, "layers": [{"type": "noise"}]},
        {"name": "Crash", "stinger": "Groan", "length": 0.25, "layers": [{"type": "noise"}]},
        {"name": "Bad", "length": -1, "layers": [{"type": "noise"}]}]})";
    const ClipRecipeLoad load = ReadClipRecipeFile(file);
    // The cache gets a folder of its own, apart from the recipes, so that the index is the one
    // file found there further down.
    ClipBaker baker((dir / "cache").string());
    baker.WriteIndex({file}, load.recipes, load.errors);
    std::vector<ClipRecipe> back;
    std::vector<std::string> errors;
    ASSERT_TRUE(baker.ReadIndex({file}, back, errors));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(errors, load.errors);  // the refusals are told again at the next start
    for (std::size_t i = 0; i < back.size(); ++i) {
        const ClipRecipe &a = back[i], &b = load.recipes[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.group, b.group);
        EXPECT_EQ(a.stinger, b.stinger);
        EXPECT_EQ(a.sampleRate, b.sampleRate);
        EXPECT_EQ(a.length, b.length);  // exactly: the frame count follows from it
        EXPECT_EQ(a.key, b.key);
        EXPECT_EQ(a.source, b.source);
        // The index leaves the layers out: a recipe read from it can name, time and key a clip,
        // but does not itself hold what is needed to synthesise it.
        EXPECT_TRUE(a.layers.empty());
    }
    fs::path index;
    for (const auto& e : fs::directory_iterator(dir / "cache")) index = e.path();
    std::string text;
    {
        std::ifstream in(index, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string altered = text;
    // "Groan1" becomes "Gxoan1". The length stays the same and the text still looks like a name,
    // so its form alone does not give the change away.
    altered[altered.find("Groan1") + 1] = 'x';  // another name, as a flipped bit would give
    for (const std::string& bad : {altered, text.substr(0, text.size() / 2)}) {
        std::ofstream(index, std::ios::binary | std::ios::trunc) << bad;
        EXPECT_FALSE(baker.ReadIndex({file}, back, errors));
    }
    // The good index is put back first, so the refusal below can come only from the recipe file.
    // The added space changes no recipe, yet it is enough.
    std::ofstream(index, std::ios::binary | std::ios::trunc) << text;
    std::ofstream(file, std::ios::app) << " ";  // the files changed: another index
    EXPECT_FALSE(baker.ReadIndex({file}, back, errors));
}

// Fills a cache with one file for each reason to delete or keep, runs one baker over it and checks
// what is left. Deleting too much would cost foreign files or another process's work; deleting too
// little would let the cache grow.
TEST_F(ClipCache, StaleFilesGoOnlyOursAndNeverThroughALink) {
    const fs::path cache = dir / "cache", recipes = dir / "recipes", goneFolder = dir / "gone", outside = dir / "outside";
    for (const fs::path& p : {cache, recipes, goneFolder, outside}) fs::create_directories(p);
    const auto touch = [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "x"; };
    const ClipRecipe other = Recipe(R"({"name": "Tock", "seed": 2, "length": 0.1, "layers": [{"type": "noise"}]})");
    const ClipRecipe elsewhere = Recipe(R"({"name": "Tuck", "seed": 3, "length": 0.1, "layers": [{"type": "noise"}]})");
    const std::string c = cache.string();
    {
        // This run leaves both a clip and a record that the folder keeps it alive. The folder
        // still exists at this point and is removed only afterwards, which is what makes the
        // record out of date.
        ClipBaker first(c);  // another folder, since deleted, had made 'Tuck'
        first.ForgetStale(goneFolder.string(), {}, {elsewhere.key});
        first.Wait(elsewhere);
    }
    fs::remove_all(goneFolder);
    // These names have the form of real cache files, 16 hex digits and a known ending, so the name
    // alone does not spare them.
    const fs::path oldClip = cache / "00000000000000aa.snd", oldIndex = cache / "recipes-00000000000000bb.idx";
    const fs::path oldTemp = cache / "00000000000000cc.snd.tmp12", freshTemp = cache / "00000000000000dd.snd.tmp34";
    const fs::path foreign = cache / "notes.txt", target = outside / "00000000000000ee.snd";
    const fs::path link = cache / "00000000000000ee.snd", sub = cache / "00000000000000ff.snd";
    for (const fs::path& p : {oldClip, oldIndex, oldTemp, freshTemp, foreign, target}) touch(p);
    // The two temporary files differ in kind only by age: this one is set two hours back, while
    // the other has just been written.
    fs::last_write_time(oldTemp, fs::file_time_type::clock::now() - std::chrono::hours(2));
    fs::create_symlink(target, link);
    // A folder whose name looks like a clip's, with a file inside, shows that the search does not
    // go down into it.
    fs::create_directories(sub);
    touch(sub / "00000000000000aa.snd");
    {
        // Leaving the scope ends the baker before the files are looked at.
        ClipBaker baker(c);
        baker.ForgetStale(recipes.string(), {}, {recipe.key, other.key});
        baker.Wait(recipe);  // the worker deletes before it makes
        baker.Wait(other);
    }
    std::string why;
    EXPECT_TRUE(ClipBaker::ReadEntry(c, recipe, why)) << "a live clip stays";
    EXPECT_TRUE(ClipBaker::ReadEntry(c, other, why));
    struct Row {
        fs::path path;
        bool kept;
        const char* what;
    };
    const Row rows[] = {
        {ClipBaker::EntryPath(c, elsewhere), false, "a clip of a folder that is gone"},
        {oldClip, false, "a clip of a recipe since changed"},
        {oldIndex, false, "an index of recipe files since changed"},
        {oldTemp, false, "a write left over from a stopped run"},
        {freshTemp, true, "a write that may be going on now"},
        {foreign, true, "a file that is not ours"},
        {link, true, "a link with our kind of name"},
        {target, true, "the file a link points at"},
        {sub / "00000000000000aa.snd", true, "a file below the folder"},
    };
    // symlink_status looks at the link itself and does not follow it. With plain exists, the
    // link's row would report on its target, which has a row of its own.
    for (const Row& r : rows) EXPECT_EQ(fs::exists(fs::symlink_status(r.path)), r.kept) << r.what;
    int manifests = 0;
    // The comparison adds 1 for each list found. Only the list of the recipes folder should
    // remain.
    for (const auto& e : fs::directory_iterator(cache / "owners")) manifests += e.path().extension() == ".live";
    EXPECT_EQ(manifests, 1) << "the gone folder's list of live clips goes too";
    EXPECT_EQ(ClipBaker::DeleteStale(c), 0) << "a second pass finds nothing";
}

// Runs the audio system inside a test world; System() expects the world to have one.
class SoundWorld : public WorldFixture {
protected:
    AudioSystem& System() { return *world.GetSystem<AudioSystem>(); }
};

TEST_F(SoundWorld, TheNullDeviceMakesNoSamplesButKeepsEveryLength) {
    const ClipId id = System().Clip("Music1");
    ASSERT_TRUE(id);
    EXPECT_FALSE(System().Engine().ClipReady(id));
    EXPECT_TRUE(System().Engine().Clip(id)->samples.empty());
    EXPECT_FLOAT_EQ(System().Engine().ClipLength(id), 8.0f);
    EXPECT_EQ(System().PendingClips(), 0u);  // nothing waits for a worker either
}

// Asking for a voice by name picks one of its takes. Forty draws check the rule against repeats,
// and the set of names shows that the voice has at least two takes in use. The first draw is
// compared with an empty name and so passes.
TEST_F(SoundWorld, AVoiceNeverSaysTheSameTakeTwiceRunning) {
    for (const char* voice : {"ZombieGroan", "ZombieSnarl", "ZombieScream", "ZombieBreath", "Stinger"}) {
        std::set<std::string> heard;
        std::string last;
        for (int i = 0; i < 40; ++i) {
            const std::string take = System().Engine().Clip(System().Clip(voice))->name;
            EXPECT_NE(take, last) << voice;
            last = take;
            heard.insert(take);
        }
        EXPECT_GE(heard.size(), 2u) << voice;
    }
    // A scene naming one take gets the voice: the prefab's "ZombieGroan1" varies too.
    std::set<std::string> takes;
    for (int i = 0; i < 20; ++i) takes.insert(System().Engine().Clip(System().Clip("ZombieGroan1"))->name);
    EXPECT_GE(takes.size(), 3u);
    // rfind with position 0 can match only at the start, so this asks whether the name begins with
    // the voice's.
    for (const std::string& t : takes) EXPECT_EQ(t.rfind("ZombieGroan", 0), 0u) << t;
}

// Drives the threat up and down again and watches the volume of all three layers on every frame.
// The largest change between two frames is kept, so a jump anywhere in the run is caught at the
// end.
TEST_F(SoundWorld, TheMusicFollowsTheThreatUpQuicklyDownSlowlyAndNeverJumps) {
    Load(R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource", "clip": "Music1", "loop": true,
        "playOnAwake": true}]}]})");
    AudioSystem& audio = System();
    // The volumes before the first frame: calm at full, the other two silent. A wrong start here
    // would itself count as a jump.
    float last[3] = {1, 0, 0};
    float biggestStep = 0;
    const auto frame = [&](int n, Threat report) {
        for (int i = 0; i < n; ++i) {
            // A threat has to be reported again on each frame. Calm is never reported; it is what
            // remains when reports stop.
            if (report != Threat::Calm) AudioSystem::ReportThreat(world, report);
            Frames(1);
            for (int l = 0; l < 3; ++l) {
                const float v = audio.LayerVolume(static_cast<Threat>(l));
                biggestStep = std::max(biggestStep, std::abs(v - last[l]));
                last[l] = v;
            }
        }
    };
    frame(60, Threat::Calm);
    EXPECT_EQ(audio.MusicThreat(), Threat::Calm);
    EXPECT_FLOAT_EQ(audio.LayerVolume(Threat::Hunted), 0.0f);
    frame(120, Threat::Hunted);
    EXPECT_EQ(audio.MusicThreat(), Threat::Hunted);
    EXPECT_NEAR(audio.LayerVolume(Threat::Hunted), 0.7f, 1e-3);
    EXPECT_NEAR(audio.LayerVolume(Threat::Calm), 0.55f, 1e-3);
    frame(120, Threat::Chase);
    EXPECT_NEAR(audio.LayerVolume(Threat::Chase), 0.8f, 1e-3);
    EXPECT_LT(Obj("Music")->GetComponent<AudioSource>()->EffectiveVolume(), 0.4f);  // the calm music ducked
    frame(4 * 60, Threat::Calm);  // held for a while after the zombie is gone
    EXPECT_EQ(audio.MusicThreat(), Threat::Chase);
    // The threat was still Chase after 240 calm frames; after 1200 more it must be back to Calm,
    // with the layers exactly at their resting volumes.
    frame(20 * 60, Threat::Calm);
    EXPECT_EQ(audio.MusicThreat(), Threat::Calm);
    EXPECT_FLOAT_EQ(audio.LayerVolume(Threat::Chase), 0.0f);
    EXPECT_FLOAT_EQ(audio.LayerVolume(Threat::Calm), 1.0f);
    // A full swing from 0 to 1 may take no less than 1.5 s, which at 60 frames a second is about
    // 0.0111 a frame. The small addition allows for rounding.
    EXPECT_LE(biggestStep, 1.0f / 60 / 1.5f + 1e-4f);  // every change a fade
}

// One Play gives two voices, the clip and its stinger. The one-shot then adds just one, making
// three.
TEST_F(SoundWorld, AScaresCrashBringsAStingerOnTheMusic) {
    Load(R"({"objects": [{"name": "Scare", "components": [{"type": "AudioSource", "clip": "PunchHit"}]}]})");
    AudioSource* s = Obj("Scare")->GetComponent<AudioSource>();
    s->Play();
    EXPECT_EQ(System().Engine().PlayingCount(), 2);
    s->PlayOneShot("DoorSlam");  // no stinger of its own
    EXPECT_EQ(System().Engine().PlayingCount(), 3);
}

// In x and z the hall covers -10 to 10 and the cellar -1 to 3. The camera at 1 is in both and gets
// the cellar, at 8 it is in the hall alone, and at x = 80 in neither.
TEST_F(SoundWorld, TheListenerIsInTheSmallestZoneAroundItAndAnUnknownPresetIsRefused) {
    Load(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "position": [1, 1.6, 1]},
        {"name": "Hall", "components": [{"type": "SoundZone", "center": [0, 1.5, 0], "size": [20, 3, 20]}]},
        {"name": "Cellar", "position": [0, 0, 0],
         "components": [{"type": "SoundZone", "center": [1, 1.5, 1], "size": [4, 3, 4], "preset": "cellar"}]}]})");
    Frames(1);
    ASSERT_TRUE(System().ListenerZone());
    EXPECT_EQ(System().ListenerZone()->Object()->Name(), "Cellar");
    Obj("Camera")->transform.SetPosition({8, 1.6f, 8});
    // The zone is brought up to date as the world runs, so a frame must pass after each move
    // before asking.
    Frames(1);
    EXPECT_EQ(System().ListenerZone()->Object()->Name(), "Hall");
    Obj("Camera")->transform.SetPosition({80, 1.6f, 8});
    Frames(1);
    EXPECT_EQ(System().ListenerZone(), nullptr);  // outdoors

    // The error must name the object, the field and the refused value, so that whoever wrote the
    // scene can find the place.
    const std::string error = LoadError(R"({"objects": [{"name": "Crypt",
        "components": [{"type": "SoundZone", "size": [4, 3, 4], "preset": "cathedral"}]}]})", "Crypt.json");
    EXPECT_NE(error.find("Crypt"), std::string::npos) << error;
    EXPECT_NE(error.find("SoundZone.preset"), std::string::npos) << error;
    EXPECT_NE(error.find("no reverb preset 'cathedral'"), std::string::npos) << error;
}

}  // namespace
}  // namespace nw::test
