/*
 * Turns clip recipes into sample buffers, keeping the results on disk so that later runs can read
 * them back. Callers queue work with BakeAll or BakeFiles and collect it with Take or Wait. In
 * threaded builds the worker in Run parses recipe files and makes clips, otherwise the calling
 * thread does both. The queue, the parsed recipes, the finished clips, the messages and the counts
 * are shared under one mutex, which is let go during parsing, synthesis and pruning. A recipe
 * index lets a start skip parsing, and owner records tell pruning which cache files are still in
 * use.
 */
#include "platform/audio/ClipBaker.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>
#include <filesystem>
#include <fstream>
#include <utility>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace nw {
namespace {

// ReadEntry compares these bytes first, so changing them makes existing entries count as bad and
// be made again.
constexpr char kMagic[8] = {'N', 'W', 'S', 'N', 'D', '0', '1', '\n'};

// Stored as raw memory at the front of an entry, followed directly by the 16-bit samples. The
// fields add up to 32 bytes; changing their order or size changes the file format.
struct Header {
    char magic[8];
    std::uint64_t key;
    std::uint32_t rate;
    std::uint32_t frames;
    std::uint64_t checksum;
};

// Xors in each byte, then multiplies, so a byte's position counts as well as its value. It runs
// over the samples as they lie in memory, matching how WriteEntry stores them.
std::uint64_t Checksum(const std::vector<std::int16_t>& pcm) {
    std::uint64_t h = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(pcm.data());
    for (std::size_t i = 0; i < pcm.size() * sizeof(std::int16_t); ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Can be continued: passing an earlier result as h gives the same sum as hashing the joined text
// at once. ReadIndex relies on this to check, line by line, a sum that WriteIndex took over the
// whole text.
std::uint64_t TextSum(std::string_view text, std::uint64_t h = 1469598103934665603ull) {
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

constexpr char kLiveMagic[] = "NWLIVE1";

// Lower case only, because the names are printed with %016llx.
bool IsHex16(std::string_view s) {
    return s.size() == 16 && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Our own names only: a clip entry, a recipe index, or one of theirs being written.
enum class CacheFile { Other, Clip, Index, Temp };
// Sorts a file name by its shape alone. A clip is 16 hex digits plus ".snd" (20 characters), an
// index "recipes-" plus 16 digits plus ".idx" (8 + 16 + 4 = 28). Whatever follows ".tmp" is
// ignored, so "0123456789abcdef.snd.tmp4f10" is Temp, while "notes.tmp" stays Other and is left
// alone by pruning.
CacheFile KindOf(std::string_view name) {
    const std::size_t temp = name.find(".tmp");
    const std::string_view base = temp == std::string_view::npos ? name : name.substr(0, temp);
    CacheFile kind = CacheFile::Other;
    if (base.size() == 20 && base.ends_with(".snd") && IsHex16(base.substr(0, 16))) kind = CacheFile::Clip;
    if (base.size() == 28 && base.starts_with("recipes-") && base.ends_with(".idx") && IsHex16(base.substr(8, 16)))
        kind = CacheFile::Index;
    return kind != CacheFile::Other && temp != std::string_view::npos ? CacheFile::Temp : kind;
}

// Looks at the link itself rather than its target, so a symbolic link is refused, as is a missing
// file.
bool IsPlainFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() == std::filesystem::file_type::regular;
}

// A file whose time cannot be read counts as young, which makes the callers keep it.
bool OlderThan(const std::filesystem::path& p, std::chrono::hours age) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(p, ec);
    return !ec && std::filesystem::file_time_type::clock::now() - written > age;
}

}  // namespace

// An empty dir_ means no disk cache, and the disk steps elsewhere test for it. The worker reads
// dir_ without the lock, so the folder must be settled before the thread starts.
ClipBaker::ClipBaker(std::string cacheDir) : dir_(std::move(cacheDir)) {
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        if (ec) {
            messages_.push_back("audio: sound cache '" + dir_ + "' cannot be made (" + ec.message() +
                                "); clips are made at every start");
            dir_.clear();
        }
    }
#if NW_AUDIO_THREADS
    worker_ = std::thread([this] { Run(); });
#endif
}

ClipBaker::~ClipBaker() {
    {
        // Set under the mutex so the worker cannot test its wait condition, miss the change and
        // then sleep through the notify.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
#if NW_AUDIO_THREADS
    // A clip being made is finished first; what is still queued is dropped.
    if (worker_.joinable()) worker_.join();
#endif
}

std::string ClipBaker::DefaultCacheDir() {
    // This override is taken even when it is set but empty, unlike the two below, and an empty
    // folder turns the disk cache off.
    if (const char* dir = std::getenv("NW_SOUND_CACHE")) return dir;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/nightward/sounds";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/nightward/sounds";
    return "";
}

// The name comes from the key alone, so a recipe whose key changes gets a new entry and the old
// one is left for DeleteStale.
std::string ClipBaker::EntryPath(const std::string& dir, const ClipRecipe& recipe) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.snd", static_cast<unsigned long long>(recipe.key));
    return dir + "/" + name;
}

// Gives the samples, or nothing with the reason in why. An empty why means there was no entry to
// open; Make uses the difference to report and count only the bad ones.
std::optional<std::vector<float>> ClipBaker::ReadEntry(const std::string& dir, const ClipRecipe& recipe,
                                                       std::string& why) {
    why.clear();
    std::ifstream in(EntryPath(dir, recipe), std::ios::binary);
    if (!in) return std::nullopt;  // not made yet: nothing wrong
    Header h{};
    // The expected length comes from the recipe, and the header must agree with it before samples
    // are read, so a damaged count cannot set the size of the buffer.
    const std::size_t frames = ClipFrames(recipe);
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) {
        why = "its header is cut short";
    } else if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        why = "it is not a sound cache entry";
    } else if (h.key != recipe.key || h.rate != static_cast<std::uint32_t>(recipe.sampleRate) || h.frames != frames) {
        why = "it was made from another recipe";
    } else {
        std::vector<std::int16_t> pcm(frames);
        const auto bytes = static_cast<std::streamsize>(frames * sizeof(std::int16_t));
        char extra = 0;
        // The size must match exactly: all samples have to be there, and the attempt to read one
        // more byte has to fail.
        if (!in.read(reinterpret_cast<char*>(pcm.data()), bytes)) why = "its samples are cut short";
        else if (in.read(&extra, 1)) why = "it is longer than its header says";
        else if (Checksum(pcm) != h.checksum) why = "its samples do not match their checksum";
        else {
            std::vector<float> samples(frames);
            for (std::size_t i = 0; i < frames; ++i) samples[i] = pcm[i] / 32767.0f;
            return samples;
        }
    }
    return std::nullopt;
}

// Clamps to -1..1 and scales by 32767, the factor ReadEntry divides by. For example 0.5 becomes
// 16383.5, is stored as 16384 and reads back as about 0.500015. Returns false if the entry could
// not be put in place; the caller still has its samples.
bool ClipBaker::WriteEntry(const std::string& dir, const ClipRecipe& recipe, const std::vector<float>& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = recipe.key;
    h.rate = static_cast<std::uint32_t>(recipe.sampleRate);
    h.frames = static_cast<std::uint32_t>(pcm.size());
    h.checksum = Checksum(pcm);
    // Written aside and renamed: a run stopped halfway leaves no half entry.
    const std::string path = EntryPath(dir, recipe);
    // The temporary lies beside the entry, so the rename stays within one folder, and its ".tmp"
    // lets KindOf recognise one left behind.
    const std::string temp = path + ".tmp" + std::to_string(reinterpret_cast<std::uintptr_t>(&h) & 0xffff);
    {
        // The stream closes at the end of this block, so buffered bytes are written out before the
        // rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * sizeof(std::int16_t)));
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) std::remove(temp.c_str());
    return !ec;
}

// Must be called without mutex_ held: it takes the lock itself for the counts and messages, and
// does the slow reading and synthesis outside it.
std::shared_ptr<const std::vector<float>> ClipBaker::Make(const ClipRecipe& recipe) {
    std::string why;
    if (!dir_.empty()) {
        if (auto cached = ReadEntry(dir_, recipe, why)) {
            std::lock_guard lock(mutex_);
            ++counts_.fromCache;
            return std::make_shared<const std::vector<float>>(std::move(*cached));
        }
    }
    // Samples as the device gets them (16-bit), the same from the cache or not.
    std::vector<float> samples = SynthesizeClip(recipe);
    // Rounds to the same steps a stored entry has. WriteEntry then recovers the same integers, so
    // the first run and later ones hear equal samples.
    for (float& s : samples) s = static_cast<float>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)) / 32767.0f;
    const bool stored = !dir_.empty() && WriteEntry(dir_, recipe, samples);
    std::lock_guard lock(mutex_);
    ++counts_.synthesised;
    // Set only when an entry existed but was refused, so a clip made for the first time is not
    // reported as rebuilt.
    if (!why.empty()) {
        ++counts_.rebuilt;
        messages_.push_back("audio: cached clip '" + recipe.name + "' (" + EntryPath(dir_, recipe) + ") is bad: " +
                            why + "; made again");
    }
    if (!dir_.empty() && !stored) messages_.push_back("audio: clip '" + recipe.name + "' could not be cached");
    return std::make_shared<const std::vector<float>>(std::move(samples));
}

// Records which cache files this recipe folder still needs, then asks for a prune. The record has
// a marker line, the folder, the index's file name and one key per line, which is the order
// DeleteStale reads. If it cannot be written no prune is asked for, since this folder's clips
// could then look unused.
void ClipBaker::ForgetStale(const std::string& recipeFolder, const std::vector<std::string>& files,
                            const std::vector<std::uint64_t>& liveKeys) {
    if (dir_.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path owners = fs::path(dir_) / "owners";
    fs::create_directory(owners, ec);
    // The link itself is examined, so an "owners" that is a symbolic link is turned down too.
    if (fs::symlink_status(owners, ec).type() != fs::file_type::directory) return;  // not ours to use
    // Different spellings of one folder give one path here, and so share one record.
    const std::string folder = fs::weakly_canonical(recipeFolder, ec).string();
    std::string text = std::string(kLiveMagic) + "\n" + folder + "\n" +
                       fs::path(IndexPath(files)).filename().string() + "\n";
    for (std::uint64_t key : liveKeys) {
        char hex[20];
        std::snprintf(hex, sizeof hex, "%016llx\n", static_cast<unsigned long long>(key));
        text += hex;
    }
    char name[40];
    // Named from the folder's path, so a later run on the same folder replaces its record and
    // renews the file time that DeleteStale checks.
    std::snprintf(name, sizeof name, "%016llx.live", static_cast<unsigned long long>(TextSum(folder)));
    // Before anything of this folder is made: another run pruning meanwhile keeps it.
    const fs::path path = owners / name, temp = owners / (std::string(name) + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return;
    }
    fs::rename(temp, path, ec);
    if (ec) return;
#if NW_AUDIO_THREADS
    {
        std::lock_guard lock(mutex_);
        pruneWanted_ = true;
    }
    wake_.notify_all();
#else
    DeleteStale(dir_);
#endif
}

// Works in two passes: the owner records give the set of names in use, then cache files outside
// that set are removed. Returns how many were removed, not counting expired records. Without an
// owners folder it removes nothing.
int ClipBaker::DeleteStale(const std::string& dir) {
    namespace fs = std::filesystem;
    using std::chrono::hours;
    std::error_code ec;
    const fs::path owners = fs::path(dir) / "owners";
    if (fs::symlink_status(owners, ec).type() != fs::file_type::directory) return 0;  // nothing known to be live
    std::set<std::string> live;  // file names
    for (const fs::directory_entry& e : fs::directory_iterator(owners, ec)) {
        const fs::path p = e.path();
        // Also passes over records still being written, whose extension is ".tmp".
        if (p.extension() != ".live" || !IsPlainFile(p)) continue;
        std::ifstream in(p, std::ios::binary);
        std::string magic, folder, index, key;
        const bool read = std::getline(in, magic) && magic == kLiveMagic && std::getline(in, folder) &&
                          std::getline(in, index);
        // A folder deleted (a test's) or unused for a month keeps nothing.
        std::error_code gone;
        if (!read || !fs::is_directory(folder, gone) || OlderThan(p, hours(24 * 30))) {
            // Closed first because some platforms refuse to remove an open file.
            in.close();
            fs::remove(p, gone);
            continue;
        }
        live.insert(index);
        while (std::getline(in, key))
            if (IsHex16(key)) live.insert(key + ".snd");
    }
    int removed = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const fs::path p = e.path();
        const std::string name = p.filename().string();
        const CacheFile kind = KindOf(name);
        // Names of kind Other, the owners folder among them, are skipped. Temporaries are not
        // listed in live, so the age test below decides about them.
        if (kind == CacheFile::Other || !IsPlainFile(p) || live.contains(name)) continue;
        // Another run may be writing this one right now.
        if (kind == CacheFile::Temp && !OlderThan(p, hours(1))) continue;
        std::error_code failed;
        if (fs::remove(p, failed)) ++removed;
    }
    return removed;
}

// Queues the pointers themselves, so the recipes must stay alive and in place until the worker has
// dealt with them.
void ClipBaker::BakeAll(const std::vector<const ClipRecipe*>& recipes) {
    {
        std::lock_guard lock(mutex_);
        for (const ClipRecipe* r : recipes) {
            // Indexing queued_ adds false for a new key. The mark is not cleared after baking, so
            // a key enters the prefetch once.
            if (made_.contains(r->key) || queued_[r->key]) continue;
            queued_[r->key] = true;
            queue_.push_back(r);
        }
    }
    wake_.notify_all();
}

// Recipes read from the index carry no layers and cannot be synthesised; this finds the parsed one
// with the same key, or null while its file is unread. Call with mutex_ held, since parsing fills
// the map.
const ClipRecipe* ClipBaker::Full(const ClipRecipe& recipe) const {
    if (!recipe.layers.empty()) return &recipe;
    const auto it = fullByKey_.find(recipe.key);
    return it == fullByKey_.end() ? nullptr : it->second;
}

std::vector<ClipRecipe> ClipBaker::ParseFiles(const std::vector<std::string>& files) {
    std::vector<ClipRecipe> all;
    for (const std::string& file : files) {
        ClipRecipeLoad load = ReadClipRecipeFile(file);
        for (ClipRecipe& r : load.recipes) all.push_back(std::move(r));
    }
    return all;
}

// The caller holds mutex_. When two recipes share a key the first one is kept.
void ClipBaker::AddParsed(std::vector<ClipRecipe> recipes) {
    {
        for (ClipRecipe& r : recipes) {
            if (fullByKey_.contains(r.key)) continue;
            parsed_.push_back(std::move(r));
            // fullByKey_ and queue_ keep this address, so parsed_ must not move its elements as it
            // grows.
            const ClipRecipe* full = &parsed_.back();
            fullByKey_[full->key] = full;
            if (!made_.contains(full->key) && !queued_[full->key]) {
                queued_[full->key] = true;
                queue_.push_back(full);
            }
        }
    }
    // Done after the prefetch is queued, so clips already asked for go ahead of it. With A then B
    // wanted, the queue starts B, A. A key queued twice does no harm, as Run skips clips already
    // made.
    for (std::uint64_t key : wanted_)
        if (auto it = fullByKey_.find(key); it != fullByKey_.end()) queue_.push_front(it->second);
    wanted_.clear();
}

void ClipBaker::BakeFiles(std::vector<std::string> files) {
    {
        std::lock_guard lock(mutex_);
#if NW_AUDIO_THREADS
        // Only noted here, so the caller does not wait for the parsing.
        filesToParse_.insert(filesToParse_.end(), files.begin(), files.end());
#else
        AddParsed(ParseFiles(files));
#endif
    }
    wake_.notify_all();
}

// Reads every file in full on each call. The order of the list matters too, because names and
// bytes go into one running sum.
std::string ClipBaker::IndexPath(const std::vector<std::string>& files) const {
    // The files' names and bytes, and the reader's version: any change is another index.
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::string_view text) {
        for (char c : text) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
    };
    // If the index's layout changes, this text must change too, or an index in the old layout
    // would be found under the same name.
    mix("recipe index 1 synth " + std::to_string(kSynthVersion));
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        mix(f);
        mix(bytes);
    }
    char name[40];
    std::snprintf(name, sizeof name, "recipes-%016llx.idx", static_cast<unsigned long long>(h));
    return dir_ + "/" + name;
}

// Fills recipes and errors only on success; on false both are untouched and the caller has to
// parse the files. The recipes it gives have no layers, which Full supplies later by key.
bool ClipBaker::ReadIndex(const std::vector<std::string>& files, std::vector<ClipRecipe>& recipes,
                          std::vector<std::string>& errors) const {
    if (dir_.empty()) return false;
    std::ifstream in(IndexPath(files));
    std::string line;
    if (!in || !std::getline(in, line) || line != "NWIDX1") return false;
    std::vector<ClipRecipe> read;
    std::vector<std::string> said;
    bool ended = false;
    // Starts with the marker line because WriteIndex sums the whole text, that line included.
    std::uint64_t sum = TextSum("NWIDX1\n");
    while (std::getline(in, line)) {
        if (line.rfind("end ", 0) == 0) {
            // A changed byte anywhere (a length, a key) makes the index useless, not wrong.
            ended = std::strtoull(line.c_str() + 4, nullptr, 16) == sum;
            break;
        }
        sum = TextSum(line + "\n", sum);
        // A leading '!' marks a saved error message rather than a recipe.
        if (!line.empty() && line[0] == '!') {
            said.push_back(line.substr(1));
            continue;
        }
        std::vector<std::string> f;
        std::size_t at = 0;
        // Six tabs make seven fields, the last added after the loop. Empty fields are kept, so a
        // recipe without a group still lines up.
        for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1) f.push_back(line.substr(at, tab - at));
        f.push_back(line.substr(at));
        if (f.size() != 7) return false;
        ClipRecipe r;
        r.name = f[0];
        r.group = f[1];
        r.stinger = f[2];
        char* end = nullptr;
        r.sampleRate = static_cast<int>(std::strtol(f[3].c_str(), &end, 10));
        // The length was written as a hexadecimal float (1.5 as 0x1.8p+0), which reads back to
        // exactly the same value.
        r.length = std::strtof(f[4].c_str(), &end);
        r.key = std::strtoull(f[5].c_str(), &end, 16);
        r.source = f[6];
        // Written as a negated test so that a length that is not a number is refused as well.
        if (r.name.empty() || r.sampleRate < 8000 || !(r.length > 0)) return false;
        read.push_back(std::move(r));
    }
    if (!ended) return false;  // cut short or altered: parse the files instead
    recipes = std::move(read);
    errors = std::move(said);
    return true;
}

// Saves the parse result, errors included, so a start from the index can still report them.
// Failures are silent, since a missing index costs only a parse.
void ClipBaker::WriteIndex(const std::vector<std::string>& files, const std::vector<ClipRecipe>& recipes,
                           const std::vector<std::string>& errors) const {
    if (dir_.empty()) return;
    std::string text = "NWIDX1\n";
    // Tabs part the fields and newlines the records. One text containing either stops the whole
    // index from being written, rather than leaving that recipe out.
    const auto clean = [](const std::string& s) { return s.find_first_of("\t\n") == std::string::npos; };
    for (const std::string& e : errors) {
        if (e.find('\n') != std::string::npos) return;
        text += "!" + e + "\n";
    }
    for (const ClipRecipe& r : recipes) {
        if (!clean(r.name) || !clean(r.group) || !clean(r.stinger) || !clean(r.source)) return;
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "%d\t%a\t%016llx", r.sampleRate, static_cast<double>(r.length),
                      static_cast<unsigned long long>(r.key));
        text += r.name + "\t" + r.group + "\t" + r.stinger + "\t" + numbers + "\t" + r.source + "\n";
    }
    char end[32];
    // The sum covers everything before this line, the same span ReadIndex has summed when it meets
    // "end ".
    std::snprintf(end, sizeof end, "end %016llx\n", static_cast<unsigned long long>(TextSum(text)));
    text += end;
    const std::string path = IndexPath(files), temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
}

// Does not wait for the worker: with threads, null means the clip was asked for and the caller
// should try again later. Without threads a known recipe is made on the spot. The recipe passed in
// may itself be queued, so it must outlive the work.
std::shared_ptr<const std::vector<float>> ClipBaker::Take(const ClipRecipe& asked) {
    std::unique_lock lock(mutex_);
    if (auto it = made_.find(asked.key); it != made_.end()) return it->second;
    const ClipRecipe* full = Full(asked);
    if (!full) {
        // AddParsed moves this key to the front of the queue once its recipe is known.
        wanted_.push_back(asked.key);  // its file is still being read
        return nullptr;
    }
    const ClipRecipe& recipe = *full;
#if NW_AUDIO_THREADS
    // The clip may already be further back in the queue; Run drops the second one when it gets
    // there.
    queue_.push_front(&recipe);  // wanted now: ahead of the prefetch
    queued_[recipe.key] = true;
    lock.unlock();
    wake_.notify_all();
    return nullptr;
#else
    // Make takes the same mutex, so holding it here would deadlock.
    lock.unlock();
    auto samples = Make(recipe);
    lock.lock();
    made_[recipe.key] = samples;
    return samples;
#endif
}

// Blocks until the clip is made. A recipe without layers needs its file to have been given to
// BakeFiles, because nothing else can supply them.
std::shared_ptr<const std::vector<float>> ClipBaker::Wait(const ClipRecipe& recipe) {
#if NW_AUDIO_THREADS
    if (recipe.layers.empty()) {
        // Only the worker's parse can give its layers: wait for the clip itself.
        std::unique_lock lock(mutex_);
        // If the recipe is already parsed, AddParsed has seen to its queueing and waiting is
        // enough.
        if (!made_.contains(recipe.key) && !fullByKey_.contains(recipe.key)) wanted_.push_back(recipe.key);
        lock.unlock();
        wake_.notify_all();
        lock.lock();
        done_.wait(lock, [&] { return made_.contains(recipe.key) || stop_; });
        auto it = made_.find(recipe.key);
        return it == made_.end() ? nullptr : it->second;
    }
    if (auto ready = Take(recipe)) return ready;
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so a clip finished since Take let go of the lock is
    // not missed. It is tested again on each wake because done_ is signalled for other clips and
    // for parses too.
    done_.wait(lock, [&] { return made_.contains(recipe.key) || stop_; });
    auto it = made_.find(recipe.key);
    return it == made_.end() ? nullptr : it->second;
#else
    return Take(recipe);
#endif
}

std::vector<std::string> ClipBaker::TakeMessages() {
    std::lock_guard lock(mutex_);
    // Empties the list, so a message is handed out once.
    return std::exchange(messages_, {});
}

ClipBaker::Counts ClipBaker::Stats() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

// The worker's loop. It holds the lock except while pruning, parsing or making a clip, and looks
// for work in the order stop, prune, parse, bake; going back to the wait after each step lets a
// stop take effect between clips.
void ClipBaker::Run() {
#if defined(__linux__)
    // Below the game thread: on a busy machine a frame comes before a clip.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || pruneWanted_ || !queue_.empty() || !filesToParse_.empty(); });
        if (stop_) return;
        if (pruneWanted_) {
            // Cleared before unlocking, so a request made during the prune raises it again and is
            // not lost.
            pruneWanted_ = false;
            lock.unlock();
            DeleteStale(dir_);
            lock.lock();
            continue;
        }
        if (!filesToParse_.empty()) {
            // Taking the whole list leaves an empty one for BakeFiles to fill during the parse.
            const std::vector<std::string> files = std::exchange(filesToParse_, {});
            lock.unlock();  // the game thread may ask for clips meanwhile
            std::vector<ClipRecipe> parsed = ParseFiles(files);
            lock.lock();
            AddParsed(std::move(parsed));
            done_.notify_all();
            continue;
        }
        const ClipRecipe* recipe = queue_.front();
        queue_.pop_front();
        // Catches clips queued more than once, by the prefetch and again by Take or AddParsed.
        if (made_.contains(recipe->key)) continue;
        // Unlocked so that Take is not held up for a whole synthesis; the recipe pointer must stay
        // valid meanwhile.
        lock.unlock();
        auto samples = Make(*recipe);
        lock.lock();
        made_[recipe->key] = std::move(samples);
        done_.notify_all();
    }
}

}  // namespace nw
