#pragma once
// Makes clips from their recipes away from the game thread, and keeps what it
// made in a disk cache keyed by each recipe's content, so the next start-up
// reads samples instead of synthesising them.
//
// With NW_AUDIO_THREADS off (a build without threads) nothing runs in the
// background: Take makes the clip there and then, from the cache when it can.
//
// Cache entries: <key as 16 hex digits>.snd, a header (magic, key, rate,
// frame count, checksum) and 16-bit samples. An entry that does not match its
// recipe in every one of these, or is cut short, is made again and rewritten,
// never played.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/ClipRecipe.h"

namespace nw {

class ClipBaker {
public:
    // cacheDir "" keeps nothing on disk.
    explicit ClipBaker(std::string cacheDir);
    ~ClipBaker();
    ClipBaker(const ClipBaker&) = delete;
    ClipBaker& operator=(const ClipBaker&) = delete;

    // The folder used when the player has not named one: NW_SOUND_CACHE, else
    // $XDG_CACHE_HOME/nightward/sounds, else ~/.cache/nightward/sounds; "" when none.
    static std::string DefaultCacheDir();

    // Queues every recipe, in order; clips already made or queued are skipped.
    void BakeAll(const std::vector<const ClipRecipe*>& recipes);
    // Reads the recipe files on the worker (the game thread got their names
    // and lengths from the index) and queues every clip of them.
    void BakeFiles(std::vector<std::string> files);

    // The recipes of a folder, what a start-up needs of them (name, voice,
    // stinger, rate, length, key), kept in the cache beside the clips and
    // keyed by the files' bytes: reading it costs a fraction of parsing them.
    // The recipes it gives have no layers; the worker parses the files when
    // samples are wanted. False when no index matches the files.
    bool ReadIndex(const std::vector<std::string>& files, std::vector<ClipRecipe>& recipes,
                   std::vector<std::string>& errors) const;
    void WriteIndex(const std::vector<std::string>& files, const std::vector<ClipRecipe>& recipes,
                    const std::vector<std::string>& errors) const;
    // Deletes the cache's stale files: clips and indexes that no recipe folder
    // using this cache still has. Each folder's live keys are kept in
    // owners/<folder's hash>.live, written here before anything of this folder
    // is made; a folder gone from disk no longer keeps anything. Only our own
    // file names, only regular files (never through a link), never below the
    // folder. On the worker; returns at once.
    void ForgetStale(const std::string& recipeFolder, const std::vector<std::string>& files,
                     const std::vector<std::uint64_t>& liveKeys);
    // The deletion itself, for tests and builds without a worker: the files removed.
    static int DeleteStale(const std::string& dir);

    // The samples when they are made; else null, and the recipe goes to the
    // front of the queue. Without a worker it makes them now.
    std::shared_ptr<const std::vector<float>> Take(const ClipRecipe& recipe);
    // Blocks until the clip is made (tools, tests).
    std::shared_ptr<const std::vector<float>> Wait(const ClipRecipe& recipe);

    // Messages of the worker (bad cache entries), handed to the game thread to log.
    std::vector<std::string> TakeMessages();

    // The cache alone, for tests: samples when a valid entry exists, else none.
    static std::optional<std::vector<float>> ReadEntry(const std::string& dir, const ClipRecipe& recipe,
                                                       std::string& why);
    static bool WriteEntry(const std::string& dir, const ClipRecipe& recipe, const std::vector<float>& samples);
    static std::string EntryPath(const std::string& dir, const ClipRecipe& recipe);

    struct Counts {
        int fromCache = 0, synthesised = 0, rebuilt = 0;
    };
    Counts Stats() const;

private:
    std::shared_ptr<const std::vector<float>> Make(const ClipRecipe& recipe);
    void Run();
    static std::vector<ClipRecipe> ParseFiles(const std::vector<std::string>& files);
    void AddParsed(std::vector<ClipRecipe> recipes);  // with mutex_ held
    // The recipe with layers for a key: itself, or the one the worker parsed.
    const ClipRecipe* Full(const ClipRecipe& recipe) const;
    std::string IndexPath(const std::vector<std::string>& files) const;

    std::string dir_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<const ClipRecipe*> queue_;
    std::vector<std::string> filesToParse_;
    bool pruneWanted_ = false;
    std::deque<ClipRecipe> parsed_;  // recipes the worker read itself
    std::map<std::uint64_t, const ClipRecipe*> fullByKey_;
    std::vector<std::uint64_t> wanted_;  // asked for before their file was parsed
    std::map<std::uint64_t, std::shared_ptr<const std::vector<float>>> made_;
    std::map<std::uint64_t, bool> queued_;
    std::vector<std::string> messages_;
    Counts counts_;
    bool stop_ = false;
    std::thread worker_;  // not started in builds without threads
};

}  // namespace nw
