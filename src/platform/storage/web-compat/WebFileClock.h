#pragma once
// Forced into SavesCommand.cpp by the web build: its libc++'s file clock has
// no to_sys. That clock counts from the Unix epoch, as the system clock does.
#include <chrono>
#include <filesystem>

namespace nw::web {
struct FileClock : std::chrono::file_clock {
    template <class Duration>
    static std::chrono::system_clock::time_point to_sys(const std::chrono::time_point<std::chrono::file_clock, Duration>& t) {
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(t.time_since_epoch()));
    }
};
}  // namespace nw::web

// Headers are parsed above; from here on the file's own name means the one with to_sys.
#define file_clock file_clock_with_to_sys
namespace std::chrono {
using file_clock_with_to_sys = nw::web::FileClock;
}
