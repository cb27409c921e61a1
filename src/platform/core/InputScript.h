#pragma once
// Scripted input for headless runs and tests: timed events, one per line, times
// in seconds of game time since the start (see docs/input-script.md).
#include <string>
#include <vector>

#include "platform/core/Input.h"

namespace nw {

struct ScriptedEvent {
    double time = 0;
    InputEvent event;
    int line = 0;
};

class InputScript {
public:
    // Limits of a script; anything beyond is an error naming the line.
    static constexpr std::size_t kMaxBytes = 16u << 20;
    static constexpr double kMaxTime = 10'000'000;  // seconds
    static constexpr float kMaxLook = 3600;         // degrees per event
    static constexpr int kMaxFinger = 31;

    // Returns "" or an error "FILE:LINE: message".
    std::string Parse(const std::string& text, const std::string& fileLabel);
    std::string LoadFile(const std::string& path);

    // Pushes every event due by runSeconds (real seconds since the run began) into input, once.
    void Feed(double runSeconds, Input& input);
    bool Finished() const { return next_ >= events_.size(); }
    const std::vector<ScriptedEvent>& Events() const { return events_; }

private:
    std::vector<ScriptedEvent> events_;  // sorted by time, stable
    std::size_t next_ = 0;
};

}  // namespace nw
