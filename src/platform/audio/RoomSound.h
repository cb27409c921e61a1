#pragma once
// Rooms as the sound hears them. Every room of a level's "building" section
// gets a SoundZone (its inner box, whether it has a ceiling, what its walls
// and floor are made of); the audio system gives the listener the reverb of
// the zone it stands in, cross-faded as it walks from one to the next. A room
// may name a preset ("sound": "cellar") instead of the one its size and
// surfaces give.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace nw {

// A reverb preset's name; the empty name means "from the room's size and surfaces".
struct ReverbPreset {
    std::string name;
    bool operator==(const ReverbPreset&) const = default;
};

// The presets the engine knows, in the order docs/sound.md lists them.
const std::vector<std::string>& ReverbPresetNames();
// False for a name not in the list.
bool FindReverbPreset(std::string_view name, ReverbParams& out);

template <>
struct FieldCodec<ReverbPreset> {
    static std::string_view TypeName() { return "reverb preset"; }
    static bool Read(const nlohmann::json& j, ReverbPreset& out, LoadContext&, std::string& err) {
        ReverbParams unused;
        if (!j.is_string()) return err = "expected the name of a reverb preset", false;
        const std::string name = j.get<std::string>();
        if (!name.empty() && !FindReverbPreset(name, unused)) {
            std::string known;
            for (const std::string& n : ReverbPresetNames()) known += (known.empty() ? "" : ", ") + n;
            return err = "no reverb preset '" + name.substr(0, 40) + "' (known: " + known + ")", false;
        }
        out.name = name;
        return true;
    }
    static std::string Text(const ReverbPreset& p) { return p.name; }
};

// Sound absorption of a surface by its texture or material name (concrete,
// tiles, planks, wallpaper, carpet...), 0..1 at mid frequencies; 0.1 when unknown.
float SurfaceAbsorption(std::string_view surface);

struct RoomShape {
    Vec3 size;              // inner width (x), height (y), depth (z), units (metres)
    bool ceiling = true;    // false: open to the sky
    int openSides = 0;      // sides without a wall
    std::string walls, floor;  // surface names
};
// The room's reverb from its size and surfaces: Sabine's decay time, first
// reflections after the mean free path, a dull tail for soft rooms, short
// and thin outdoors.
ReverbParams ReverbFor(const RoomShape& room);

class SoundZone : public Component {
public:
    Vec3 center;  // of the inner box, in the owner's space
    Vec3 size;    // of the inner box
    bool ceiling = true;
    int openSides = 0;
    std::string walls;
    std::string floor;
    ReverbPreset preset;

    void OnEnable() override;
    void OnDisable() override;
    bool Contains(Vec3 worldPoint) const;
    float Volume() const { return size.x * size.y * size.z; }
    ReverbParams Reverb() const;
};

}  // namespace nw
