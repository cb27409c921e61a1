#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace nw {
namespace {

LogSink& CurrentSink() {
    static LogSink sink;
    return sink;
}

}  // namespace

void Log(std::string_view message) {
    if (auto& sink = CurrentSink()) {
        sink(message);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

ScopedLogSink::ScopedLogSink(LogSink sink) : previous_(std::move(CurrentSink())) {
    CurrentSink() = std::move(sink);
}

ScopedLogSink::~ScopedLogSink() { CurrentSink() = std::move(previous_); }

LogCapture::LogCapture() : sink_([this](std::string_view line) { lines_.emplace_back(line); }) {}

bool LogCapture::Contains(std::string_view line) const { return Count(line) > 0; }

int LogCapture::Count(std::string_view line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace nw
