#pragma once
// The analytics service: named custom events with no parameters, appended as
// one JSON line each ({"time": "...Z", "event": "Level_1"}) to analytics.jsonl
// in the data folder. Fire and forget: an event costs one small append to an
// already open file, never throws, and a failure only switches logging off for
// that file (with one log line). The file is opened as save records are (no
// links, no FIFOs, a regular file only), each line lands whole or not at all,
// and a log past its cap moves to "analytics.jsonl.1".
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace nw {

class Analytics {
public:
    static void CustomEvent(std::string_view eventName) noexcept;

    // On by default; off drops events without touching the disk.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Until set (or when set empty): Application::PersistentDataPath() / "analytics.jsonl".
    static void SetLogPath(const std::filesystem::path& path);
    static std::filesystem::path LogPath();

    static constexpr std::uintmax_t kDefaultMaxBytes = 1u << 20;
    // The size at which the log moves aside (tests make it small).
    static void SetMaxBytes(std::uintmax_t bytes);

    // Closes the file; the next event opens it again. Tests, and before quitting.
    static void Close();
};

}  // namespace nw
