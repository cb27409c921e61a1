#pragma once
// Textures made at start-up from a name, so the repository carries no image
// files. Surface textures are greyish and tileable (the material colour tints
// them); sprite textures are white shapes in the alpha channel.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nw {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows bottom to top, 4 bytes a pixel

    bool Empty() const { return width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width * height * 4); }
    std::uint8_t* Pixel(int x, int y) { return &rgba[static_cast<std::size_t>((y * width + x) * 4)]; }
    const std::uint8_t* Pixel(int x, int y) const { return &rgba[static_cast<std::size_t>((y * width + x) * 4)]; }
};

// Surfaces: "white", "noise", "checker", "planks", "tiles", "concrete", "metal",
// "wallpaper"; sprites: "circle", "ring", "glow", "reticle", "arrow" (pointing up) and
// "arrow-left", "arrow-down", "arrow-right"; decals (colour and coverage):
// "decal-blood", "decal-grime", "decal-scorch", "decal-footprints", "decal-water".
const std::vector<std::string>& ProceduralTextureNames();
bool IsProceduralTexture(std::string_view name);
// A square image of the given size (a power of two keeps tiling exact);
// an unknown name gives an empty image.
Image GenerateTexture(std::string_view name, int size = 256);

// Surface maps of the surface textures that have relief (SurfaceMapNames): a
// tangent-space normal in RGB (x along u, y along v, 0.5 flat) and the roughness
// in alpha (0 polished .. 1 matte). tools/surface_maps writes them into
// content/textures/NAME.surface.png, where the renderer reads them; an unknown
// name gives an empty image.
const std::vector<std::string>& SurfaceMapNames();
Image GenerateSurfaceMap(std::string_view name, int size = 256);

// Reads a PNG (or JPEG, BMP, TGA) into RGBA; empty with a message on failure.
Image LoadImageFile(const std::string& path, std::string* error = nullptr);
// Writes RGBA as PNG, whole or not at all; false (and why, when asked) when it cannot.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);

}  // namespace nw
