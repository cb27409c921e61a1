#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace nw {
namespace {

// Never destroyed: the save writer may still log while the program exits.
LogSink& CurrentSink() {
    static auto* sink = new LogSink;
    return *sink;
}

// Lines come from the game thread and the save writer; a sink may log again.
std::recursive_mutex& LogMutex() {
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

}  // namespace

void Log(std::string_view message) {
    const std::lock_guard lock(LogMutex());
    if (auto& sink = CurrentSink()) {
        sink(message);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

ScopedLogSink::ScopedLogSink(LogSink sink) {
    const std::lock_guard lock(LogMutex());
    previous_ = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
}

ScopedLogSink::~ScopedLogSink() {
    const std::lock_guard lock(LogMutex());
    CurrentSink() = std::move(previous_);
}

LogCapture::LogCapture() : sink_([this](std::string_view line) { lines_.emplace_back(line); }) {}

bool LogCapture::Contains(std::string_view line) const { return Count(line) > 0; }

int LogCapture::Count(std::string_view line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace nw
