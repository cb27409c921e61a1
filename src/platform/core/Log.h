#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nw {

// The engine's log: plain one-line messages without levels, written to standard
// error. Tests install a sink to capture them.
void Log(std::string_view message);

using LogSink = std::function<void(std::string_view)>;

// Replaces the sink for as long as the guard lives; the previous sink comes back after.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink sink);
    ~ScopedLogSink();
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink previous_;
};

// Collects every line logged while it lives; the usual way tests read the log.
class LogCapture {
public:
    LogCapture();
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view line) const;
    int Count(std::string_view line) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    ScopedLogSink sink_;
};

}  // namespace nw
