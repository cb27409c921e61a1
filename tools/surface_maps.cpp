// Writes the surface maps (normal and roughness) of the procedural surface
// textures into content/textures/, or checks that the committed ones are what
// the code makes now. The renderer reads the files rather than deriving them at
// start-up; see docs/lighting.md.
//
//   surface_maps DIR            rewrite DIR/NAME.surface.png
//   surface_maps --check DIR    exit 1 if a committed map is missing or stale
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "platform/render/ProceduralTexture.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes or checks content/textures/*.surface.png"};
    std::string dir;
    bool check = false;
    app.add_option("dir", dir, "the content/textures folder")->required();
    app.add_flag("--check", check, "compare with the committed maps instead of writing them");
    CLI11_PARSE(app, argc, argv);

    int stale = 0;
    for (const std::string& name : nw::SurfaceMapNames()) {
        const nw::Image image = nw::GenerateSurfaceMap(name);
        const std::string path = dir + "/" + name + ".surface.png";
        std::string error;
        if (check) {
            // Pixels, not bytes: another PNG encoder may pack the same image differently.
            const nw::Image committed = nw::LoadImageFile(path, &error);
            const bool same = committed.width == image.width && committed.height == image.height &&
                              committed.rgba == image.rgba;
            if (!same) {
                std::fprintf(stderr, "%s is %s: run surface_maps %s\n", path.c_str(),
                             committed.Empty() ? "missing" : "stale", dir.c_str());
                ++stale;
            }
        } else if (!nw::WritePng(path, image, &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    if (check && stale == 0) std::printf("surface maps are up to date\n");
    return stale == 0 ? 0 : 1;
}
