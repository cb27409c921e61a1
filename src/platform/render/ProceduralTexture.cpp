#include "platform/render/ProceduralTexture.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Math.h"

// libstb already holds the implementations; only the declarations are wanted here.
#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/core/RegularFile.h"

namespace nw {

namespace {

// Mixes a cell's coordinates and a seed into 32 bits. Unsigned arithmetic wraps by definition, so
// overflow is part of the mix; changing a constant changes the look of the textures built on it.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Keeps 24 bits because a float holds integers of that size exactly. Both 0 and 1 can come out.
float Hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    return static_cast<float>(Hash(x, y, seed) & 0xffffffu) / static_cast<float>(0xffffff);
}

// Eases t with zero slope at 0 and 1, so neighbouring noise cells join without a visible crease.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise on a lattice that repeats every periodX × periodY cells, so the
// texture tiles when one tile spans whole periods.
float PeriodicNoise(float x, float y, int periodX, int periodY, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    // C++'s % keeps the sign, so the period is added before a second %: with period 4, cell -1
    // gives -1, then 3. Cell 4 gives 0, which makes the last cell blend into the first.
    const auto wrap = [](int v, int period) { return static_cast<std::uint32_t>(((v % period) + period) % period); };
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    const std::uint32_t x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
    const std::uint32_t y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
    const float a = Hash01(x0, y0, seed), b = Hash01(x1, y0, seed);
    const float c = Hash01(x0, y1, seed), d = Hash01(x1, y1, seed);
    // Bilinear blend of the four corners: along x on the lower and upper edge, then between the
    // two along y.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float PeriodicNoise(float x, float y, int period, std::uint32_t seed) { return PeriodicNoise(x, y, period, period, seed); }

// Fractal noise in [0, 1]; u, v in [0, 1) over one tile; basePeriod cells per tile.
float Fbm(float u, float v, int basePeriod, int octaves, std::uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, so the finer layers are not scaled copies of the coarser
        // one.
        sum += amp * PeriodicNoise(u * static_cast<float>(period), v * static_cast<float>(period), period,
                                   seed + static_cast<std::uint32_t>(o) * 101u);
        norm += amp;
        amp *= 0.5f;
        // Doubling keeps the period whole, so each octave still tiles: a base of 4 runs through 4,
        // 8, 16 and so on.
        period *= 2;
    }
    // Dividing by the summed amplitudes brings the result back to [0, 1]; five octaves add up to
    // 0.96875. Needs at least one octave, or this is 0 / 0.
    return sum / norm;
}

// Clamps first, since shaders may overshoot and converting an out-of-range float is undefined.
// Adding 0.5 rounds to nearest: 0.5 becomes 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

using Shader = std::function<void(float u, float v, float& r, float& g, float& b, float& a)>;

Image Paint(int size, const Shader& shade) {
    Image img;
    img.width = img.height = size;
    img.rgba.resize(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples pixel centres, so u and v stay strictly between 0 and 1 and casts such as
            // int(u * 8) never reach 8. At size 8 the first u is 0.0625 and the last 0.9375.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            // Opaque white by default: a shader that leaves a channel alone, as the surfaces do
            // with alpha, gets 1 there.
            float r = 1, g = 1, b = 1, a = 1;
            shade(u, v, r, g, b, a);
            std::uint8_t* p = img.Pixel(x, y);
            p[0] = ToByte(r);
            p[1] = ToByte(g);
            p[2] = ToByte(b);
            p[3] = ToByte(a);
        }
    }
    return img;
}

void Grey(float value, float& r, float& g, float& b) { r = g = b = value; }

// Distance from a point to the nearest grid line, in cells (0 on a line, 0.5 mid-cell).
float LineDistance(float x) { return std::fabs(x - std::round(x)); }

Image Planks(int size) {
    return Paint(size, [](float u, float v, float& r, float& g, float& b, float&) {
        const int rows = 8;  // boards across one tile
        const float fy = v * rows;
        const int row = static_cast<int>(fy);
        // Each row's end joint sits somewhere else, like real floorboards.
        const float offset = Hash01(static_cast<std::uint32_t>(row), 7, 3);
        // Two boards a row per tile, so the tile edge falls inside a board of the same tone.
        const float fx = u * 2.0f + offset;
        // With an offset of 0.3, fx runs from 0.3 to 2.3; the % 2 folds board 2 back onto board 0,
        // so both ends of the tile share one tone.
        const int plank = static_cast<int>(std::floor(fx)) % 2;
        const float tone = 0.68f + 0.22f * Hash01(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(plank + 8), 5);
        // Grain: noise stretched along the plank.
        const float grain = Fbm(u, v, 4, 5, 11u + static_cast<std::uint32_t>(row));
        // Fine lines across the board's width; adding the grain to the phase bends them so they
        // don't run perfectly straight.
        const float streak = 0.5f + 0.5f * std::sin((v * rows * 24.0f + grain * 9.0f) * 1.7f);
        const float fine = PeriodicNoise(u * 256.0f, v * 16.0f, 256, 16, 13);
        float value = tone * (0.82f + 0.12f * streak + 0.08f * fine);
        // Dark gaps between boards, a few percent of a board wide.
        const float seam = LineDistance(fy) / 0.05f;
        // The factor climbs from 0.3 on the joint to 0.75 at the edge of the gap. At fy = 3.02 the
        // distance is 0.02, seam is 0.4 and the board is dimmed to 0.48.
        if (seam < 1.0f) value *= 0.3f + 0.45f * seam;
        if (LineDistance(fx) < 0.012f) value *= 0.4f;
        r = value;
        g = value * 0.93f;
        b = value * 0.86f;
    });
}

Image Tiles(int size) {
    return Paint(size, [](float u, float v, float& r, float& g, float& b, float&) {
        const int count = 4;
        const float fx = u * count, fy = v * count;
        const auto tx = static_cast<std::uint32_t>(fx), ty = static_cast<std::uint32_t>(fy);
        const float tone = 0.78f + 0.14f * Hash01(tx, ty, 21);
        const float dirt = Fbm(u, v, 8, 4, 23);
        // Dirt darkens only where it exceeds 0.55: a value of 0.75 takes off 0.05, while lower
        // ones leave the tile as it is.
        float value = tone * (0.9f + 0.1f * PeriodicNoise(u * 128.0f, v * 128.0f, 128, 25)) - 0.25f * std::max(0.0f, dirt - 0.55f);
        const float grout = std::min(LineDistance(fx), LineDistance(fy));
        // Replaces the tile's colour instead of dimming it, so grout looks alike between light and
        // dark tiles.
        if (grout < 0.04f) value = 0.3f + 0.1f * dirt;
        Grey(value, r, g, b);
    });
}

Image Concrete(int size) {
    return Paint(size, [](float u, float v, float& r, float& g, float& b, float&) {
        const float stains = Fbm(u, v, 4, 5, 31);
        // The 4096 cells per side outnumber the pixels at the largest size, 2048, so each pixel
        // draws its own speckle. Roughly 3% of them pass the 0.97 threshold and become pits.
        const float speckle = Hash01(static_cast<std::uint32_t>(u * 4096.0f), static_cast<std::uint32_t>(v * 4096.0f), 33);
        const float pits = speckle > 0.97f ? 0.7f : 1.0f;
        const float value = (0.55f + 0.35f * stains + 0.06f * (speckle - 0.5f)) * pits;
        Grey(value, r, g, b);
    });
}

Image Metal(int size) {
    return Paint(size, [](float u, float v, float& r, float& g, float& b, float&) {
        // Few cells across u and many across v stretch the noise into thin streaks along u.
        const float brushed = PeriodicNoise(u * 4.0f, v * 256.0f, 4, 256, 41);
        const float rust = Fbm(u, v, 4, 5, 43);
        float value = 0.6f + 0.15f * brushed;
        // Maps rust from 0.6 to 1 onto 0 to 1. Halfway, at 0.8, a value of 0.7 turns into about
        // (0.76, 0.57, 0.46): blue loses most, which gives the brown tint.
        const float rustAmount = std::max(0.0f, rust - 0.6f) * 2.5f;
        r = value * (1.0f - 0.2f * rustAmount) + 0.25f * rustAmount;
        g = value * (1.0f - 0.5f * rustAmount) + 0.08f * rustAmount;
        b = value * (1.0f - 0.7f * rustAmount);
    });
}

Image Wallpaper(int size) {
    return Paint(size, [](float u, float v, float& r, float& g, float& b, float&) {
        // Eight whole cosine periods per tile, so the stripes meet at the edge.
        const float stripe = 0.5f + 0.5f * std::cos(u * 2.0f * mathf::kPi * 8.0f);
        // The half-cell shift puts the small dark squares midway between the bright stripe
        // centres.
        const float motif = LineDistance(u * 8.0f + 0.5f) < 0.06f && LineDistance(v * 8.0f) < 0.06f ? 0.85f : 1.0f;
        const float stains = Fbm(u, v, 3, 5, 51);
        const float value = (0.72f + 0.08f * stripe) * motif * (1.0f - 0.35f * std::max(0.0f, stains - 0.5f));
        r = value;
        g = value * 0.95f;
        b = value * 0.84f;
    });
}

// Relief of the surface textures: a height (0 deep .. 1 proud) and a roughness
// (0 polished .. 1 matte) at (u, v), following the same joints, grain and pits
// as the albedo above, so the light catches what the eye already sees.
struct Relief {
    float height = 1.0f;
    float roughness = 0.6f;
};

Relief PlanksRelief(float u, float v) {
    const int rows = 8;
    const float fy = v * rows;
    const int row = static_cast<int>(fy);
    const float fx = u * 2.0f + Hash01(static_cast<std::uint32_t>(row), 7, 3);
    const float grain = Fbm(u, v, 4, 5, 11u + static_cast<std::uint32_t>(row));
    const float streak = 0.5f + 0.5f * std::sin((v * rows * 24.0f + grain * 9.0f) * 1.7f);
    const float fine = PeriodicNoise(u * 256.0f, v * 16.0f, 256, 16, 13);
    Relief r;
    // Boards crown a little between their gaps; the grain is shallow.
    r.height = 0.75f + 0.06f * streak + 0.04f * fine;
    r.roughness = 0.5f + 0.25f * (1.0f - streak) + 0.1f * fine;
    const float seam = LineDistance(fy) / 0.05f;
    if (seam < 1.0f) {
        r.height *= Smooth(seam);
        r.roughness = 0.95f;
    }
    if (LineDistance(fx) < 0.012f) r.height *= 0.3f;
    return r;
}

Relief TilesRelief(float u, float v) {
    const float fx = u * 4.0f, fy = v * 4.0f;
    const float dirt = Fbm(u, v, 8, 4, 23);
    const float grout = std::min(LineDistance(fx), LineDistance(fy));
    Relief r;
    // Glazed tiles with rounded edges, sunk grout between them.
    r.height = grout < 0.04f ? 0.1f + 0.05f * dirt : 0.1f + 0.9f * Smooth(std::min(1.0f, (grout - 0.04f) / 0.05f));
    r.roughness = grout < 0.04f ? 0.95f : 0.18f + 0.5f * std::max(0.0f, dirt - 0.55f);
    return r;
}

Relief ConcreteRelief(float u, float v) {
    const float speckle = Hash01(static_cast<std::uint32_t>(u * 4096.0f), static_cast<std::uint32_t>(v * 4096.0f), 33);
    Relief r;
    r.height = 0.6f + 0.25f * Fbm(u, v, 16, 4, 35) + 0.15f * PeriodicNoise(u * 128.0f, v * 128.0f, 128, 37);
    if (speckle > 0.97f) r.height *= 0.4f;  // the pits of the albedo
    r.roughness = 0.6f + 0.3f * Fbm(u, v, 4, 5, 31);
    return r;
}

Relief MetalRelief(float u, float v) {
    const float brushed = PeriodicNoise(u * 4.0f, v * 256.0f, 4, 256, 41);
    const float rustAmount = std::clamp((Fbm(u, v, 4, 5, 43) - 0.6f) * 2.5f, 0.0f, 1.0f);
    Relief r;
    // Brushed lines, and rust that stands off the sheet and kills the shine.
    r.height = 0.5f + 0.08f * brushed + 0.35f * rustAmount * PeriodicNoise(u * 64.0f, v * 64.0f, 64, 45);
    r.roughness = 0.28f + 0.1f * brushed + 0.6f * rustAmount;
    return r;
}

Relief WallpaperRelief(float u, float v) {
    const float stripe = 0.5f + 0.5f * std::cos(u * 2.0f * mathf::kPi * 8.0f);
    const float mx = LineDistance(u * 8.0f + 0.5f), my = LineDistance(v * 8.0f);
    const float motif = Smooth(std::clamp(1.0f - std::max(mx, my) / 0.08f, 0.0f, 1.0f));
    const float stains = std::max(0.0f, Fbm(u, v, 3, 5, 51) - 0.5f);
    Relief r;
    // Embossed motifs on paper over plaster that bulges where it got damp.
    r.height = 0.5f + 0.1f * stripe + 0.2f * motif + 0.3f * stains * Fbm(u, v, 16, 3, 53);
    r.roughness = 0.7f + 0.25f * stains;
    return r;
}

Relief NoiseRelief(float u, float v) {
    const float n = Fbm(u, v, 8, 5, 1);
    return Relief{0.3f + 0.7f * n, 0.65f + 0.25f * (1.0f - n)};
}

// Sprites: white with the shape in alpha, edges a pixel soft.
Image Radial(int size, const std::function<float(float radius, float u, float v)>& alpha) {
    return Paint(size, [&](float u, float v, float& r, float& g, float& b, float& a) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        r = g = b = 1.0f;
        // The radius is 1 at the middle of an edge and about 1.41 in a corner. Callbacks may
        // return any signed value; the clamp turns a distance measured in pixels into a one-pixel
        // ramp.
        a = std::clamp(alpha(std::sqrt(dx * dx + dy * dy) * 2.0f, u, v), 0.0f, 1.0f);
    });
}

// Decals: the mark's colour in RGB and its coverage in alpha, clear at the borders
// (they are clamped, never tiled). Shapes are made from noise that need not tile.
float Ragged(float u, float v, std::uint32_t seed) { return Fbm(u, v, 6, 4, seed); }

Image BloodDecal(int size) {
    return Paint(size, [](float u, float v, float& r, float& g, float& b, float& a) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float rad = std::sqrt(dx * dx + dy * dy) * 2.0f;
        const float edge = 0.55f + 0.35f * Ragged(u, v, 61);
        float cover = std::clamp((edge - rad) * 14.0f, 0.0f, 1.0f);
        // Droplets flung outwards round the pool.
        const float cell = 18.0f;
        const auto cx = static_cast<std::uint32_t>(u * cell), cy = static_cast<std::uint32_t>(v * cell);
        if (Hash01(cx, cy, 63) > 0.86f && rad < 0.95f) {
            const float ox = u * cell - static_cast<float>(cx) - 0.5f, oy = v * cell - static_cast<float>(cy) - 0.5f;
            const float drop = 0.12f + 0.2f * Hash01(cx, cy, 65);
            cover = std::max(cover, std::clamp((drop - std::sqrt(ox * ox + oy * oy)) * 20.0f, 0.0f, 1.0f));
        }
        // Thicker, darker where it pooled; thinner and brighter at the edge.
        const float thick = std::clamp((edge - rad) * 3.0f, 0.0f, 1.0f);
        r = 0.42f - 0.22f * thick;
        g = 0.03f;
        b = 0.03f;
        a = cover * (0.8f + 0.2f * thick) * std::clamp((1.0f - rad) * 10.0f, 0.0f, 1.0f);
    });
}

Image GrimeDecal(int size) {
    return Paint(size, [](float u, float v, float& r, float& g, float& b, float& a) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float rad = std::sqrt(dx * dx + dy * dy) * 2.0f;
        const float n = Ragged(u, v, 71) * 0.7f + 0.3f * Fbm(u, v, 32, 3, 73);
        r = 0.16f;
        g = 0.13f;
        b = 0.09f;
        a = std::clamp((n - 0.35f) * 2.2f, 0.0f, 0.85f) * std::clamp((1.0f - rad) * 2.5f, 0.0f, 1.0f);
    });
}

Image ScorchDecal(int size) {
    return Paint(size, [](float u, float v, float& r, float& g, float& b, float& a) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float rad = std::sqrt(dx * dx + dy * dy) * 2.0f / (0.75f + 0.4f * Ragged(u, v, 81));
        const float soot = std::clamp(1.0f - rad, 0.0f, 1.0f);
        Grey(0.02f + 0.06f * Fbm(u, v, 24, 3, 83), r, g, b);
        a = std::min(1.0f, soot * soot * 2.2f);
    });
}

Image FootprintsDecal(int size) {
    // Two steps up the texture, left then right, each a sole and a heel.
    return Paint(size, [](float u, float v, float& r, float& g, float& b, float& a) {
        float cover = 0.0f;
        for (int step = 0; step < 2; ++step) {
            const float sx = step == 0 ? 0.33f : 0.67f;
            const float sy = step == 0 ? 0.27f : 0.73f;
            const float x = (u - sx) / 0.11f, y = v - sy;
            const float sole = x * x + ((y - 0.06f) / 0.15f) * ((y - 0.06f) / 0.15f);
            const float heel = x * x * 1.3f + ((y + 0.15f) / 0.07f) * ((y + 0.15f) / 0.07f);
            const float print = std::max(std::clamp((1.0f - sole) * 6.0f, 0.0f, 1.0f), std::clamp((1.0f - heel) * 6.0f, 0.0f, 1.0f));
            cover = std::max(cover, print);
        }
        // Tread: the print is broken where the sole did not touch.
        const float tread = 0.5f + 0.5f * std::sin(v * 2.0f * mathf::kPi * 40.0f);
        Grey(0.3f, r, g, b);  // dark mud; a red tint makes it blood
        a = cover * (0.55f + 0.3f * tread) * (0.6f + 0.4f * Ragged(u, v, 91));
    });
}

Image WaterDecal(int size) {
    return Paint(size, [](float u, float v, float& r, float& g, float& b, float& a) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        const float rad = std::sqrt(dx * dx + dy * dy) * 2.0f / (0.7f + 0.35f * Ragged(u, v, 95));
        // A dark damp patch with the brown tide line of where it dried.
        const float tide = std::clamp(1.0f - std::fabs(rad - 0.9f) * 12.0f, 0.0f, 1.0f);
        const float damp = std::clamp((1.0f - rad) * 3.0f, 0.0f, 1.0f);
        r = 0.2f + 0.15f * tide;
        g = 0.17f + 0.1f * tide;
        b = 0.12f;
        a = std::max(damp * 0.45f, tide * 0.7f);
    });
}

}  // namespace

const std::vector<std::string>& ProceduralTextureNames() {
    static const std::vector<std::string> names{"white", "noise", "checker", "planks", "tiles",  "concrete",
                                                "metal", "wallpaper", "circle", "ring", "glow", "reticle", "arrow",
                                                "arrow-left", "arrow-down", "arrow-right", "decal-blood", "decal-grime",
                                                "decal-scorch", "decal-footprints", "decal-water"};
    return names;
}

bool IsProceduralTexture(std::string_view name) {
    const auto& names = ProceduralTextureNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

Image GenerateTexture(std::string_view name, int size) {
    size = std::clamp(size, 8, 2048);
    const float px = 2.0f / static_cast<float>(size);  // one pixel, in radius units
    if (name == "white") return Paint(size, [](float, float, float&, float&, float&, float&) {});
    if (name == "noise") {
        return Paint(size, [](float u, float v, float& r, float& g, float& b, float&) {
            Grey(0.55f + 0.45f * Fbm(u, v, 8, 5, 1), r, g, b);
        });
    }
    if (name == "checker") {
        return Paint(size, [](float u, float v, float& r, float& g, float& b, float&) {
            const bool odd = ((static_cast<int>(u * 8.0f) + static_cast<int>(v * 8.0f)) & 1) != 0;
            Grey((odd ? 0.4f : 0.85f) + 0.05f * PeriodicNoise(u * 64.0f, v * 64.0f, 64, 2), r, g, b);
        });
    }
    if (name == "planks") return Planks(size);
    if (name == "tiles") return Tiles(size);
    if (name == "concrete") return Concrete(size);
    if (name == "metal") return Metal(size);
    if (name == "wallpaper") return Wallpaper(size);
    if (name == "decal-blood") return BloodDecal(size);
    if (name == "decal-grime") return GrimeDecal(size);
    if (name == "decal-scorch") return ScorchDecal(size);
    if (name == "decal-footprints") return FootprintsDecal(size);
    if (name == "decal-water") return WaterDecal(size);
    if (name == "circle") {
        return Radial(size, [px](float rad, float, float) { return (1.0f - rad) / px; });
    }
    if (name == "ring") {
        return Radial(size, [px](float rad, float, float) { return (0.12f - std::fabs(rad - 0.82f)) / px; });
    }
    if (name == "glow") {
        return Radial(size, [](float rad, float, float) {
            const float t = std::max(0.0f, 1.0f - rad);
            return t * t;
        });
    }
    if (name == "reticle") {
        return Radial(size, [px](float rad, float, float) {
            const float ringA = (0.07f - std::fabs(rad - 0.85f)) / px;
            const float dot = (0.18f - rad) / px;
            return std::max(ringA, dot);
        });
    }
    // A triangle pointing up (inside when below both slanted edges), or turned to point another way.
    const auto arrow = [&](auto turn) {
        return Radial(size, [px, turn](float, float u, float v) {
            turn(u, v);
            const float halfWidth = (0.9f - v) * 0.5f;
            const float edge = std::min({halfWidth - std::fabs(u - 0.5f), v - 0.1f, 0.9f - v});
            return edge / (px * 0.5f);
        });
    };
    if (name == "arrow") return arrow([](float&, float&) {});
    if (name == "arrow-left") return arrow([](float& u, float& v) { const float x = u; u = v; v = 1.0f - x; });
    if (name == "arrow-down") return arrow([](float&, float& v) { v = 1.0f - v; });
    if (name == "arrow-right") return arrow([](float& u, float& v) { const float x = u; u = v; v = x; });
    return {};
}

const std::vector<std::string>& SurfaceMapNames() {
    static const std::vector<std::string> names{"planks", "tiles", "concrete", "metal", "wallpaper", "noise"};
    return names;
}

Image GenerateSurfaceMap(std::string_view name, int size) {
    size = std::clamp(size, 8, 2048);
    // Each relief with how deep it is: texels of slope for a full height step.
    struct Kind {
        std::string_view name;
        Relief (*relief)(float, float);
        float depth;
    };
    static constexpr Kind kKinds[] = {{"planks", PlanksRelief, 2.5f},   {"tiles", TilesRelief, 2.0f},
                                      {"concrete", ConcreteRelief, 1.2f}, {"metal", MetalRelief, 1.2f},
                                      {"wallpaper", WallpaperRelief, 1.4f}, {"noise", NoiseRelief, 1.5f}};
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds) {
        if (k.name == name) kind = &k;
    }
    if (kind == nullptr) return {};
    const float depth = kind->depth;
    const auto relief = kind->relief;
    const auto n = static_cast<std::size_t>(size);
    std::vector<float> height(n * n);
    std::vector<float> rough(n * n);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Relief r = relief((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                                    (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
            height[static_cast<std::size_t>(y * size + x)] = r.height;
            rough[static_cast<std::size_t>(y * size + x)] = r.roughness;
        }
    }
    // Slopes by central differences, wrapping so the map tiles like its texture;
    // scaled to the size so a larger map has the same relief per tile.
    const float k = depth * static_cast<float>(size) / 256.0f * 0.5f;
    const auto at = [&](int x, int y) { return height[static_cast<std::size_t>(((y + size) % size) * size + (x + size) % size)]; };
    Image img;
    img.width = img.height = size;
    img.rgba.resize(n * n * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float du = (at(x + 1, y) - at(x - 1, y)) * k * 2.0f;
            const float dv = (at(x, y + 1) - at(x, y - 1)) * k * 2.0f;
            const float len = std::sqrt(du * du + dv * dv + 1.0f);
            std::uint8_t* p = img.Pixel(x, y);
            p[0] = ToByte(0.5f - 0.5f * du / len);
            p[1] = ToByte(0.5f - 0.5f * dv / len);
            p[2] = ToByte(0.5f + 0.5f / len);
            p[3] = ToByte(rough[static_cast<std::size_t>(y * size + x)]);
        }
    }
    return img;
}

Image LoadImageFile(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // A global stb setting, made before each load so that rows arrive bottom to top as Image
    // expects.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        if (error != nullptr) *error = std::string("cannot read image '") + path + "': " + stbi_failure_reason();
        return {};
    }
    Image img;
    img.width = w;
    img.height = h;
    // Widened before multiplying so a large image does not overflow int. The pixels are copied, so
    // stb's buffer can be freed next.
    img.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return img;
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
    std::string why = "no image";
    if (!image.Empty()) {
        // Encoded in memory, then written whole or not at all: a full disk or a
        // FIFO at the path is a failure, never a PNG without its end.
        std::string png;
        auto append = [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        };
        stbi_flip_vertically_on_write(1);  // Image rows run bottom to top; PNG rows top to bottom.
        const bool encoded =
            stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
        if (!encoded) why = "cannot encode the image";
        else if (WriteRegularFile(path, png, why)) return true;
    }
    if (error) *error = why;
    return false;
}

}  // namespace nw
