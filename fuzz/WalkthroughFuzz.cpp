// The walkthrough parser: any text gives goals or an error naming its line,
// and includes (of the input itself, under two names, and of each other) stay
// bounded in depth and in total.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "autoplay/Walkthrough.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "nw_fuzz_walkthrough_XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The input is also on disk as "a" and "b", so "include a" and "include b" fan out through it.
    for (const char* name : {"a.txt", "b.txt"}) std::ofstream(Folder() / name, std::ios::binary | std::ios::trunc) << text;
    nw::Walkthrough walkthrough;
    const std::string label = (Folder() / "fuzz.txt").string();
    const std::string error = walkthrough.Parse(text, label);
    if (!error.empty() && error.find(": ") == std::string::npos) __builtin_trap();  // every error says where
    for (const nw::Goal& goal : walkthrough.Goals())
        if (!(goal.limit >= 0 && goal.limit <= 1e6) || !(goal.seconds >= 0 && goal.seconds <= 3600)) __builtin_trap();
    return 0;
}
