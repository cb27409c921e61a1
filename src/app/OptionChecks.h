#pragma once
// Checks of the command line's values, applied to the text as typed, before
// CLI11 converts it: a value that would overflow, is not finite, carries a sign
// or blanks, or names something the game cannot read is refused (exit 2).
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/InputScript.h"

namespace nw::app {

inline constexpr long long kMaxFrames = 1'000'000'000;   // about 190 days at 60 Hz
inline constexpr double kMaxSeconds = InputScript::kMaxTime;  // about 115 days
inline constexpr std::size_t kMaxInputScriptBytes = InputScript::kMaxBytes;

// Digits only, 1..max.
inline CLI::Validator CountFrom1To(long long max) {
    return CLI::Validator(
        [max](std::string& text) -> std::string {
            long long v = 0;
            const char* end = text.data() + text.size();
            const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (!digits || ec != std::errc() || ptr != end || v < 1 || v > max)
                return "expected a whole number from 1 to " + std::to_string(max) + ", got '" + text + "'";
            return "";
        },
        "1.." + std::to_string(max));
}

// A finite decimal number in (0, max].
inline CLI::Validator SecondsUpTo(double max) {
    return CLI::Validator(
        [max](std::string& text) -> std::string {
            double v = 0;
            const char* end = text.data() + text.size();
            const bool plain = !text.empty() && text.find_first_not_of("0123456789.eE+-") == std::string::npos;
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (!plain || ec != std::errc() || ptr != end || !std::isfinite(v) || v <= 0 || v > max)
                return "expected a number of seconds above 0 and at most " + std::to_string(static_cast<long long>(max)) +
                       ", got '" + text + "'";
            return "";
        },
        "SECONDS");
}

// 0..2^64-1, digits only.
inline CLI::Validator SeedNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            unsigned long long v = 0;
            const char* end = text.data() + text.size();
            const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (!digits || ec != std::errc() || ptr != end)
                return "expected a whole number from 0 to 18446744073709551615, got '" + text + "'";
            return "";
        },
        "SEED");
}

// An existing regular file of bounded size (not a device, FIFO or folder).
inline CLI::Validator ReadableFileUpTo(std::size_t maxBytes) {
    return CLI::Validator(
        [maxBytes](std::string& path) -> std::string {
            struct stat info {};
            if (::stat(path.c_str(), &info) != 0) return path + ": " + std::strerror(errno);
            if (!S_ISREG(info.st_mode)) return path + ": not a regular file";
            if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
                return path + ": larger than " + std::to_string(maxBytes) + " bytes";
            return "";
        },
        "FILE");
}

// An existing folder; a name the file system cannot hold is an error, not an abort.
inline CLI::Validator ExistingFolder() {
    return CLI::Validator(
        [](std::string& path) -> std::string {
            struct stat info {};
            if (path.empty()) return "expected a folder name";
            if (::stat(path.c_str(), &info) != 0) return path.substr(0, 200) + ": " + std::strerror(errno);
            if (!S_ISDIR(info.st_mode)) return path.substr(0, 200) + ": not a folder";
            return "";
        },
        "DIR");
}

// Forms CLI11 would accept quietly: a bare "--" (this program takes no
// positional values) and a value given to a flag ("--headless=yes").
inline std::string CheckArgumentForms(int argc, char** argv, std::initializer_list<const char*> flags) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") return "'--' is not an option";
        for (const char* flag : flags)
            if (arg.rfind(std::string(flag) + "=", 0) == 0) return std::string(flag) + " takes no value";
    }
    return "";
}

}  // namespace nw::app
