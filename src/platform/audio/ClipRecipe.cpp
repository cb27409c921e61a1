// Reading recipe files: strict (an unknown or misspelt field is an error, not
// a silent default) and every message names the file and the JSON path.
#include "platform/audio/ClipRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Log.h"

namespace nw {
namespace {

using nlohmann::json;

// "%g" keeps limits short in messages: 20000.0 prints as "20000" and 0.95 as "0.95", where
// std::to_string would add trailing zeros.
std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Collects the first error of one recipe.
class Reader {
public:
    // Keeps a reference to source, not a copy, so the string must outlive the Reader.
    // ParseClipRecipes makes one Reader per clip, so one clip's error cannot hide another's.
    explicit Reader(const std::string& source) : source_(source) {}

    // Returns false so that a check can record its message and give up in one return statement.
    // The first message stays even if a caller goes on to fail again.
    bool Fail(const std::string& path, const std::string& what) {
        if (error_.empty()) error_ = source_ + ": " + path + ": " + what;
        return false;
    }
    const std::string& Error() const { return error_; }

    // Refuses a value that is not an object, then any key outside allowed. It does not ask for any
    // key to be present; that is left to the required flag of Float and Choice.
    bool Object(const json& j, const std::string& path, std::initializer_list<const char*> allowed) {
        if (!j.is_object()) return Fail(path, "must be an object");
        for (const auto& item : j.items()) {
            const bool known = std::any_of(allowed.begin(), allowed.end(),
                                           [&](const char* a) { return item.key() == a; });
            if (!known) return Fail(path + "/" + item.key(), "unknown field");
        }
        return true;
    }

    // An absent optional field returns true and leaves out alone, so the default already in the
    // struct stands. The range is tested in double, both ends included, before narrowing to float;
    // out is written only when every check has passed.
    bool Float(const json& j, const char* key, const std::string& path, float& out, double lo, double hi,
               bool required = false) {
        const std::string at = path + "/" + key;
        if (!j.contains(key)) return required ? Fail(at, "is missing") : true;
        const json& v = j[key];
        if (!v.is_number() || !std::isfinite(v.get<double>())) return Fail(at, "must be a number");
        const double d = v.get<double>();
        if (d < lo || d > hi) return Fail(at, "must be between " + Num(lo) + " and " + Num(hi) + " (is " + Num(d) + ")");
        out = static_cast<float>(d);
        return true;
    }

    // A number written as 3.0 is refused, since JSON stores it as floating point. An unsigned
    // value too big for long long turns negative in the conversion and then fails the range check,
    // as no caller passes a lo below 0.
    bool Int(const json& j, const char* key, const std::string& path, long long& out, long long lo, long long hi) {
        const std::string at = path + "/" + key;
        if (!j.contains(key)) return true;
        const json& v = j[key];
        if (!v.is_number_integer()) return Fail(at, "must be a whole number");
        const long long n = v.get<long long>();
        if (n < lo || n > hi) return Fail(at, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        out = n;
        return true;
    }

    // One of names; the index into names goes to out.
    bool Choice(const json& j, const char* key, const std::string& path, int& out,
                std::initializer_list<const char*> names, bool required = false) {
        // Callers cast the index straight to an enum, so names must stand in the enum's order:
        // "pink" is 1 and Color::Pink is 1. Reordering either one alone would silently swap
        // sounds.
        const std::string at = path + "/" + key;
        if (!j.contains(key)) return required ? Fail(at, "is missing") : true;
        const json& v = j[key];
        std::string list;
        int i = 0;
        for (const char* n : names) {
            if (v.is_string() && v.get<std::string>() == n) {
                out = i;
                return true;
            }
            list += (i++ ? ", " : "") + std::string(n);
        }
        // Reached by a value that is not a string as well as by an unlisted word; by now the loop
        // has put every name in list, as in "white, pink, brown".
        return Fail(at, "must be one of " + list);
    }

private:
    const std::string& source_;
    std::string error_;
};

constexpr double kMaxLength = 60;  // seconds; recipes are short sounds and loops

bool ReadEnvelope(Reader& r, const json& j, const std::string& path, SynthEnvelope& e) {
    if (!r.Object(j, path, {"attack", "decay", "sustain", "release"})) return false;
    // The fields present choose the shape. {"release": 0.2} alone gives Adsr with sustain left at
    // 1: full level, then a 0.2 second fade. {"decay": 0.15} alone gives a fall to silence. A
    // layer without an envelope object does not come here and stays Flat.
    e.kind = j.contains("sustain") || j.contains("release") ? SynthEnvelope::Kind::Adsr
                                                             : SynthEnvelope::Kind::AttackDecay;
    return r.Float(j, "attack", path, e.attack, 0, 10) && r.Float(j, "decay", path, e.decay, 0, kMaxLength) &&
           r.Float(j, "sustain", path, e.sustain, 0, 1) && r.Float(j, "release", path, e.release, 0, 10);
}

// Frequencies above half the sample rate fold back as noise: refused.
bool BelowNyquist(Reader& r, const std::string& at, float hz, int sampleRate) {
    if (hz <= sampleRate / 2.0f) return true;
    return r.Fail(at, "must be at most half the sample rate, " + Num(sampleRate / 2.0) + " (is " + Num(hz) + ")");
}

bool ReadFilter(Reader& r, const json& j, const std::string& path, SynthFilter& f) {
    if (!r.Object(j, path, {"type", "cutoff", "cutoffEnd", "q"})) return false;
    int type = 0;
    if (!r.Choice(j, "type", path, type, {"lowpass", "highpass", "bandpass"}, true)) return false;
    // The list of names leaves out None, which is 0 in the enum, so the index moves up by one:
    // "lowpass" is 0 and becomes LowPass, 1.
    f.type = static_cast<SynthFilter::Type>(type + 1);
    // The lower limit also keeps the synthesiser's glide, which divides by the starting cutoff,
    // away from zero; the limit on q does the same for the filter's width.
    if (!r.Float(j, "cutoff", path, f.cutoff, 10, 20000, true)) return false;
    // Must come before cutoffEnd is read: without that field the cutoff then holds still, where
    // the struct's default of 1000 would make a 900 Hz filter drift upwards.
    f.cutoffEnd = f.cutoff;
    return r.Float(j, "cutoffEnd", path, f.cutoffEnd, 10, 20000) && r.Float(j, "q", path, f.q, 0.1, 30);
}

// Serves both vibrato and tremolo, which differ only in the deepest value allowed: 24 semitones
// against 1. Both fields are required once the object is there; without the object depth stays 0,
// which the synthesiser takes as off.
bool ReadRate(Reader& r, const json& j, const std::string& path, float& rate, float& depth, double maxDepth) {
    if (!r.Object(j, path, {"rate", "depth"})) return false;
    return r.Float(j, "rate", path, rate, 0, 100, true) && r.Float(j, "depth", path, depth, 0, maxDepth, true);
}

// Needs the clip's length and sample rate already read, because the start and the frequencies are
// checked against them. On failure l may be partly filled and has to be thrown away.
bool ReadLayer(Reader& r, const json& j, const std::string& path, float clipLength, int sampleRate, SynthLayer& l) {
    if (!j.is_object()) return r.Fail(path, "must be an object");
    int kind = 0;
    // The type is read before the field names are checked because the allowed fields depend on it:
    // "wave" on a noise layer, or "color" on a tone, is reported as an unknown field.
    if (!r.Choice(j, "type", path, kind, {"noise", "tone"}, true)) return false;
    l.kind = static_cast<SynthLayer::Kind>(kind);
    if (l.kind == SynthLayer::Kind::Noise) {
        if (!r.Object(j, path, {"type", "color", "start", "length", "gain", "repeat", "interval", "envelope",
                                "filter", "tremolo"}))
            return false;
        int color = 0;
        if (!r.Choice(j, "color", path, color, {"white", "pink", "brown"})) return false;
        l.color = static_cast<SynthLayer::Color>(color);
    } else {
        if (!r.Object(j, path, {"type", "wave", "frequency", "frequencyEnd", "vibrato", "jitter", "start", "length",
                                "gain", "repeat", "interval", "envelope", "filter", "tremolo"}))
            return false;
        int wave = 0;
        if (!r.Choice(j, "wave", path, wave, {"sine", "square", "saw", "triangle"})) return false;
        l.wave = static_cast<SynthLayer::Wave>(wave);
        if (!r.Float(j, "frequency", path, l.frequency, 1, 20000, true)) return false;
        // As with a filter's cutoff, no end value means no glide: a tone given only "frequency":
        // 90 stays at 90 instead of sliding towards the default 440.
        l.frequencyEnd = l.frequency;
        if (!r.Float(j, "frequencyEnd", path, l.frequencyEnd, 1, 20000) ||
            !r.Float(j, "jitter", path, l.jitter, 0, 1))
            return false;
        if (j.contains("vibrato") && !ReadRate(r, j["vibrato"], path + "/vibrato", l.vibratoRate, l.vibratoDepth, 24))
            return false;
    }
    if (!r.Float(j, "start", path, l.start, 0, kMaxLength) || !r.Float(j, "length", path, l.length, 0, kMaxLength) ||
        !r.Float(j, "gain", path, l.gain, 0, 8) || !r.Float(j, "interval", path, l.interval, 0, kMaxLength))
        return false;
    // Only the start is held inside the clip. A layer may run past the end, as may its later
    // repeats; the renderer stops at the end of its buffer.
    if (l.start >= clipLength) return r.Fail(path + "/start", "must be before the clip's end (" + Num(clipLength) + ")");
    long long repeat = 1;
    if (!r.Int(j, "repeat", path, repeat, 1, 64)) return false;
    l.repeat = static_cast<int>(repeat);
    // With an interval of 0 the copies would all start on the same sample and merely add up to a
    // louder layer.
    if (l.repeat > 1 && l.interval <= 0) return r.Fail(path + "/interval", "must be more than 0 when repeat is above 1");
    if (j.contains("tremolo") && !ReadRate(r, j["tremolo"], path + "/tremolo", l.tremoloRate, l.tremoloDepth, 1))
        return false;
    if (j.contains("envelope") && !ReadEnvelope(r, j["envelope"], path + "/envelope", l.envelope)) return false;
    if (j.contains("filter") && !ReadFilter(r, j["filter"], path + "/filter", l.filter)) return false;
    // The fixed limit of 20000 Hz is not enough at low sample rates: at 22050 Hz the highest
    // allowed is 11025, so a tone of 12000 passes Float and is refused here. Noise layers have no
    // pitch to check.
    if (l.kind == SynthLayer::Kind::Tone &&
        (!BelowNyquist(r, path + "/frequency", l.frequency, sampleRate) ||
         !BelowNyquist(r, path + "/frequencyEnd", l.frequencyEnd, sampleRate)))
        return false;
    if (l.filter.type != SynthFilter::Type::None &&
        (!BelowNyquist(r, path + "/filter/cutoff", l.filter.cutoff, sampleRate) ||
         !BelowNyquist(r, path + "/filter/cutoffEnd", l.filter.cutoffEnd, sampleRate)))
        return false;
    return true;
}

// Fills c field by field and stops at the first error, leaving c half filled; ParseClipRecipes
// drops such a recipe whole.
bool ReadRecipe(Reader& r, const json& j, const std::string& path, ClipRecipe& c) {
    if (!r.Object(j, path, {"name", "voice", "stinger", "seed", "sampleRate", "length", "gain", "peak", "loopCrossfade", "echo",
                            "reverb", "layers"}))
        return false;
    if (j.contains("voice")) {
        // An empty voice is refused because an empty group already means a clip that belongs to no
        // voice.
        if (!j["voice"].is_string() || j["voice"].get<std::string>().empty())
            return r.Fail(path + "/voice", "must be a non-empty string");
        c.group = j["voice"].get<std::string>();
    }
    if (j.contains("stinger")) {
        if (!j["stinger"].is_string() || j["stinger"].get<std::string>().empty())
            return r.Fail(path + "/stinger", "must be the name of a clip or voice");
        c.stinger = j["stinger"].get<std::string>();
    }
    if (!j.contains("name")) return r.Fail(path + "/name", "is missing");
    if (!j["name"].is_string() || j["name"].get<std::string>().empty())
        return r.Fail(path + "/name", "must be a non-empty string");
    c.name = j["name"].get<std::string>();
    long long seed = 1, rate = 44100;
    // The seed's upper limit is the largest 32-bit value, so the narrowing to unsigned below loses
    // nothing.
    if (!r.Int(j, "seed", path, seed, 0, 0xFFFFFFFFll) || !r.Int(j, "sampleRate", path, rate, 8000, 96000)) return false;
    c.seed = static_cast<unsigned>(seed);
    c.sampleRate = static_cast<int>(rate);
    // The order matters: the limit for loopCrossfade comes from the length just read, and || works
    // from left to right. A 3 second clip may cross-fade up to 1.5 seconds, so the seam covers at
    // most half of it.
    if (!r.Float(j, "length", path, c.length, 0.01, kMaxLength, true) || !r.Float(j, "gain", path, c.gain, 0, 8) ||
        !r.Float(j, "peak", path, c.peak, 0, 1) ||
        !r.Float(j, "loopCrossfade", path, c.loopCrossfade, 0, c.length / 2))
        return false;
    if (j.contains("echo")) {
        const json& e = j["echo"];
        const std::string at = path + "/echo";
        // A present echo has a delay above 0, and the synthesiser treats a delay of 0, the
        // default, as no echo. Reverb time works the same way, and its lower limit also keeps it
        // usable as a divisor.
        if (!r.Object(e, at, {"delay", "feedback", "mix"}) || !r.Float(e, "delay", at, c.echoDelay, 0.005, 2, true) ||
            !r.Float(e, "feedback", at, c.echoFeedback, 0, 0.95) || !r.Float(e, "mix", at, c.echoMix, 0, 1, true))
            return false;
    }
    if (j.contains("reverb")) {
        const json& e = j["reverb"];
        const std::string at = path + "/reverb";
        if (!r.Object(e, at, {"time", "size", "damping", "mix"}) ||
            !r.Float(e, "time", at, c.reverbTime, 0.05, 20, true) || !r.Float(e, "size", at, c.reverbSize, 0.3, 3) ||
            !r.Float(e, "damping", at, c.reverbDamping, 0, 1) || !r.Float(e, "mix", at, c.reverbMix, 0, 1, true))
            return false;
    }
    if (!j.contains("layers")) return r.Fail(path + "/layers", "is missing");
    const json& layers = j["layers"];
    if (!layers.is_array() || layers.empty()) return r.Fail(path + "/layers", "must be a non-empty array");
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // A new layer each time, so a field left out gets its default and not the previous layer's
        // value.
        SynthLayer layer;
        if (!ReadLayer(r, layers[i], path + "/layers/" + std::to_string(i), c.length, c.sampleRate, layer)) return false;
        c.layers.push_back(layer);
    }
    return true;
}

// FNV-1a over the recipe's JSON (keys sorted, so spacing and order in the
// file do not matter) and the synthesiser's version.
std::uint64_t RecipeKey(const std::string& text) {
    // Each byte is mixed in by exclusive-or and then a multiply, wrapping at 64 bits, so the order
    // of bytes counts. Any change to this arithmetic gives every recipe a new key, and cached
    // clips stop matching.
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ull;
    };
    for (char c : text) mix(static_cast<unsigned char>(c));
    // The version goes in byte by byte, lowest first, so the key does not depend on the machine's
    // byte order.
    for (int i = 0; i < 8; ++i) mix(static_cast<unsigned char>(kSynthVersion >> (8 * i)));
    return h;
}

}  // namespace

ClipRecipeLoad ParseClipRecipes(std::string_view text, const std::string& source) {
    ClipRecipeLoad load;
    // The false turns exceptions off: bad JSON, including empty text, comes back as a discarded
    // value and not as a throw.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        load.errors.push_back(source + ": not valid JSON");
        return load;
    }
    if (!root.is_object() || !root.contains("clips") || !root["clips"].is_array()) {
        load.errors.push_back(source + ": /clips: must be an array of recipes");
        return load;
    }
    for (const auto& item : root.items()) {
        // An unknown field beside "clips" is reported but does not stop the file; its clips are
        // still read.
        if (item.key() != "clips") load.errors.push_back(source + ": /" + item.key() + ": unknown field");
    }
    const json& clips = root["clips"];
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const std::string path = "/clips/" + std::to_string(i);
        Reader reader(source);
        ClipRecipe recipe;
        recipe.source = source + ": " + path;
        if (!ReadRecipe(reader, clips[i], path, recipe)) {
            load.errors.push_back(reader.Error());
            continue;
        }
        // The first good recipe with a name wins. Only recipes already accepted from this text are
        // compared, so a bad clip does not reserve its name, and clashes between files are left to
        // LoadClipRecipeFolder.
        const bool duplicate = std::any_of(load.recipes.begin(), load.recipes.end(),
                                           [&](const ClipRecipe& r) { return r.name == recipe.name; });
        if (duplicate) {
            load.errors.push_back(source + ": " + path + "/name: clip '" + recipe.name + "' appears twice");
            continue;
        }
        // Hashes the parsed value written out again, so 0.30 and 0.3 give one key, but 1 and 1.0
        // give two. The name is part of it: renaming a clip changes its key though its samples
        // stay the same.
        recipe.key = RecipeKey(clips[i].dump());
        load.recipes.push_back(std::move(recipe));
    }
    return load;
}

ClipRecipeLoad ReadClipRecipeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ClipRecipeLoad load;
        load.errors.push_back(path + ": cannot be read");
        return load;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseClipRecipes(text.str(), path);
}

// Works in the calling thread, making each clip's samples before going on to the next, and does
// not use the disk cache.
int LoadClipRecipeFolder(AudioEngine& engine, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    // Uses the error_code forms of opening and stepping, so a missing folder ends the loop with ec
    // set. Subfolders are not entered.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    }
    // An error part of the way through also lands here, so a folder that cannot be listed to its
    // end adds no clips at all.
    if (ec) {
        Log("audio: cannot list the recipe folder '" + folder + "': " + ec.message());
        return 0;
    }
    // Directory order is unspecified. Sorting makes it repeatable which file wins when two of them
    // use the same clip name: the earlier one.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const fs::path& file : files) {
        const ClipRecipeLoad load = ReadClipRecipeFile(file.string());
        for (const std::string& error : load.errors) Log("audio: " + error);
        for (const ClipRecipe& recipe : load.recipes) {
            // Asked before synthesis, so no time goes into samples that would be dropped. It also
            // catches names that were in the engine before this call.
            if (engine.FindClip(recipe.name)) {
                Log("audio: " + recipe.source + "/name: clip '" + recipe.name + "' is already loaded");
                continue;
            }
            const std::vector<float> samples = SynthesizeClip(recipe);
            // Counts only the clips the engine accepts, so the result can be lower than the number
            // of good recipes.
            if (engine.LoadClip(recipe.name, samples, recipe.sampleRate)) ++loaded;
        }
    }
    return loaded;
}

}  // namespace nw
