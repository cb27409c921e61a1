// The scene and prefab loader: the input is a scene file, loaded (and woken,
// as the game does) from a content folder whose prefabs, meshes, clips and
// other assets are the game's own. It loads or is refused with a message.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {

namespace fs = std::filesystem;

// A content folder: scenes/Fuzz.json is the input, everything else links to content/.
const std::string& ContentDir() {
    static const std::string dir = [] {
        std::string pattern = (fs::temp_directory_path() / "nw_fuzz_content_XXXXXX").string();
        const fs::path root = mkdtemp(pattern.data());
        const fs::path content = fs::path(NW_SOURCE_DIR) / "content";
        for (const auto& entry : fs::directory_iterator(content))
            if (entry.path().filename() != "scenes") fs::create_symlink(entry.path(), root / entry.path().filename());
        fs::create_directories(root / "scenes");
        return root.string();
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static nw::ScopedLogSink quiet([](std::string_view) {});
    std::ofstream(ContentDir() + "/scenes/Fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    nw::World world{nw::WorldOptions{ContentDir(), true}};
    const std::string error = world.LoadSceneNow("Fuzz");
    if (error.empty()) world.Step(1.0f / 60.0f);
    return 0;
}
