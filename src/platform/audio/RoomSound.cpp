/*
 * Turns a room into the reverb parameters heard inside it, either from a table of hand-set rooms
 * or from its box and surface names. A zone joins the audio system's set while enabled, answers
 * whether a point lies in its box, and works out its reverb afresh on each request. A preset found
 * by name wins; otherwise the size, openings and absorption figures go through the room formula.
 * Both tables are constant, so the results depend on the zone's own fields.
 */
#include "platform/audio/RoomSound.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

namespace nw {
namespace {

constexpr float kSpeedOfSound = 343.0f;  // units (metres) per second

// Hand-set rooms, from the effects extension's standard presets' character.
const std::vector<std::pair<std::string, ReverbParams>>& Presets() {
    // Built on the first call, so use during static initialisation is fine. The values are
    // positional: a new or moved ReverbParams field shifts them all.
    static const std::vector<std::pair<std::string, ReverbParams>> presets = {
        // density, diffusion, gain, gainHF, decay, decayHF, reflGain, reflDelay, lateGain, lateDelay, airHF
        {"room", {0.43f, 1.0f, 0.32f, 0.59f, 0.4f, 0.83f, 0.15f, 0.002f, 1.06f, 0.003f, 0.994f}},
        {"corridor", {0.36f, 0.81f, 0.32f, 0.79f, 1.2f, 0.6f, 0.66f, 0.013f, 1.26f, 0.02f, 0.994f}},
        {"hall", {1.0f, 1.0f, 0.32f, 0.71f, 2.2f, 0.6f, 0.25f, 0.02f, 1.0f, 0.03f, 0.994f}},
        {"cellar", {1.0f, 0.9f, 0.32f, 0.6f, 2.8f, 0.55f, 0.5f, 0.009f, 1.4f, 0.015f, 0.994f}},
        {"stairwell", {1.0f, 0.95f, 0.32f, 0.75f, 1.8f, 0.7f, 0.4f, 0.012f, 1.2f, 0.02f, 0.994f}},
        {"bathroom", {0.17f, 1.0f, 0.32f, 0.59f, 1.5f, 0.54f, 0.65f, 0.007f, 3.27f, 0.011f, 0.994f}},
        {"barn", {1.0f, 1.0f, 0.32f, 0.5f, 1.6f, 0.45f, 0.2f, 0.02f, 0.9f, 0.03f, 0.994f}},
        {"yard", {1.0f, 0.3f, 0.32f, 0.7f, 0.35f, 0.5f, 0.05f, 0.06f, 0.25f, 0.05f, 0.994f}},
        {"outdoors", {1.0f, 0.2f, 0.32f, 0.6f, 0.25f, 0.5f, 0.03f, 0.08f, 0.15f, 0.06f, 0.994f}},
    };
    return presets;
}

}  // namespace

const std::vector<std::string>& ReverbPresetNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, params] : Presets()) n.push_back(name);
        return n;
    }();
    return names;
}

// The match is exact and case-sensitive, and out is left untouched on a miss.
bool FindReverbPreset(std::string_view name, ReverbParams& out) {
    for (const auto& [n, params] : Presets()) {
        if (n == name) {
            out = params;
            return true;
        }
    }
    return false;
}

float SurfaceAbsorption(std::string_view surface) {
    std::string s(surface);
    // Without the unsigned cast, a negative char would be undefined behaviour in tolower.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Mid-frequency absorption coefficients of common surfaces.
    static const std::pair<const char*, float> table[] = {
        {"concrete", 0.02f}, {"stone", 0.02f},   {"brick", 0.03f},   {"tiles", 0.02f},  {"tile", 0.02f},
        {"metal", 0.03f},    {"glass", 0.04f},   {"plaster", 0.05f}, {"wallpaper", 0.08f}, {"planks", 0.1f},
        {"wood", 0.1f},      {"floor", 0.1f},    {"walls", 0.08f},   {"ceiling", 0.05f}, {"dirt", 0.3f},
        {"grass", 0.6f},     {"earth", 0.3f},    {"hay", 0.7f},      {"carpet", 0.45f}, {"fabric", 0.5f},
    };
    // The first entry contained in the name wins, so table order matters: "concrete_floor" gives
    // 0.02 from concrete, not 0.1 from floor.
    for (const auto& [name, a] : table)
        if (s.find(name) != std::string::npos) return a;
    return 0.1f;
}

ReverbParams ReverbFor(const RoomShape& room) {
    // The 0.5 minimum keeps volume and areas above zero for the divisions below, even for an unset
    // size.
    const float w = std::max(room.size.x, 0.5f), h = std::max(room.size.y, 0.5f), d = std::max(room.size.z, 0.5f);
    const float wallArea = 2 * (w + d) * h;
    const float floorArea = w * d;
    const float volume = w * h * d;
    const float wallsA = SurfaceAbsorption(room.walls), floorA = SurfaceAbsorption(room.floor);
    // Open sides and an open sky let sound out: they absorb it all.
    const float openShare = std::clamp(room.openSides / 4.0f, 0.0f, 1.0f);
    // One open side of four with plaster walls absorbs 0.25 + 0.75 * 0.05 = 0.2875 per unit of
    // wall area.
    float absorption = wallArea * (openShare + (1 - openShare) * wallsA) + floorArea * floorA +
                       floorArea * (room.ceiling ? SurfaceAbsorption("ceiling") : 1.0f);
    absorption = std::max(absorption, 0.01f);
    ReverbParams r;
    // A closed 4 x 3 x 5 room with plaster walls and a plank floor absorbs 2.7 + 2 + 1 = 5.7, so
    // it decays in 0.161 * 60 / 5.7, about 1.7 seconds.
    r.decayTime = std::clamp(0.161f * volume / absorption, 0.1f, 20.0f);
    const float surface = wallArea + 2 * floorArea;
    const float meanFreePath = 4 * volume / surface;
    r.reflectionsDelay = std::clamp(meanFreePath / kSpeedOfSound, 0.001f, 0.3f);
    r.lateDelay = std::clamp(1.5f * meanFreePath / kSpeedOfSound, 0.001f, 0.1f);
    // Ranges from 0.2 to 1; an average absorption of about 0.27 or more already counts as fully
    // soft.
    const float hardness = 1 - std::clamp((wallsA + floorA) / 2 * 3, 0.0f, 0.8f);
    r.decayHFRatio = std::clamp(0.45f + 0.45f * hardness, 0.1f, 2.0f);
    r.gainHF = std::clamp(0.5f + 0.4f * hardness, 0.0f, 1.0f);
    // Narrow rooms echo back and forth: strong early reflections.
    const float narrow = std::min(w, d) / std::max(w, d);
    // A square room gets 0.1, a 2 x 8 one 0.55.
    r.reflectionsGain = std::clamp(0.6f * (1 - narrow) + 0.1f, 0.0f, 3.16f);
    r.density = std::clamp(volume / 100.0f, 0.1f, 1.0f);
    r.diffusion = 1.0f;
    // Must come after the general formulas, since it replaces the reflections gain and caps the
    // decay they produced.
    if (!room.ceiling) {
        // Outdoors: a thin, short tail of far walls and trees.
        r.lateGain = 0.25f;
        r.reflectionsGain = 0.05f;
        r.diffusion = 0.3f;
        r.decayTime = std::min(r.decayTime, 0.6f);
    } else {
        r.lateGain = std::clamp(1.6f - 0.6f * openShare, 0.0f, 10.0f);
    }
    return r;
}

void SoundZone::OnEnable() {
    if (auto* system = GetWorld().GetSystem<AudioSystem>()) system->zones.Add(this);
}

void SoundZone::OnDisable() {
    if (auto* system = GetWorld().GetSystem<AudioSystem>()) system->zones.Remove(this);
}

bool SoundZone::Contains(Vec3 worldPoint) const {
    // Testing in the owner's space lets the box move and turn with its object. Faces count as
    // inside, so a point on a shared face belongs to both zones.
    const Vec3 p = GetTransform().InverseTransformPoint(worldPoint) - center;
    return std::abs(p.x) <= size.x / 2 && std::abs(p.y) <= size.y / 2 && std::abs(p.z) <= size.z / 2;
}

ReverbParams SoundZone::Reverb() const {
    ReverbParams r;
    if (!preset.name.empty() && FindReverbPreset(preset.name, r)) return r;
    // Walls and floor are both strings, so swapping them would still compile; keep the order of
    // RoomShape.
    return ReverbFor({size, ceiling, openSides, walls, floor});
}

NW_COMPONENT(SoundZone) {
    NW_FIELDS(type, center, size, ceiling, openSides, walls, floor, preset);
}

}  // namespace nw
