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

    std::string dir_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<const ClipRecipe*> queue_;
    std::map<std::uint64_t, std::shared_ptr<const std::vector<float>>> made_;
    std::map<std::uint64_t, bool> queued_;
    std::vector<std::string> messages_;
    Counts counts_;
    bool stop_ = false;
    bool busy_ = false;
    std::thread worker_;  // not started in builds without threads
};

}  // namespace nw
