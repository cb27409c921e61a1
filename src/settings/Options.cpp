/*
 * Keeps one copy of the options for the whole process and pushes it into the input, the audio, the
 * renderer and the player's cameras. Set and Load both pass new values through Clamped before they
 * replace that copy, then apply it to the current world if there is one. A world system applies
 * the same copy again whenever a scene has loaded.
 */
#include "settings/Options.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/SaveStorage.h"
#include "settings/GameParts.h"
#include "settings/Settings.h"
#include "settings/Tags.h"

namespace nw {
namespace {

// Built on first use, so it is ready for whichever caller comes first; until Load or Set runs it
// holds the defaults.
SaveTypeOptions& Held() {
    static SaveTypeOptions options;
    return options;
}

float Clamp(float v, OptionRange r, float fallback) {
    // This must come before the clamp, because std::clamp lets NaN through. A field of view of 120
    // becomes 90, while NaN or infinity becomes the default 60.
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, r.min, r.max);
}

// Scene starts apply the options too: a new scene brings new cameras and sources.
class OptionsSystem : public WorldSystem {
public:
    explicit OptionsSystem(World&) {}
    void SceneLoaded(World& world, const nlohmann::json&) override { Options::ApplyTo(world); }
};
NW_SYSTEM(OptionsSystem);

}  // namespace

const SaveTypeOptions& Options::Current() { return Held(); }

KeyCode Options::Key(const std::string& name, KeyCode fallback) {
    const std::optional<KeyCode> key = KeyCodeFromName(name);
    return key && *key != KeyCode::None ? *key : fallback;
}

SaveTypeOptions Options::Clamped(SaveTypeOptions o) {
    const SaveTypeOptions d;
    o._LookSensitivity = Clamp(o._LookSensitivity, kLookSensitivityRange, d._LookSensitivity);
    o._FieldOfView = Clamp(o._FieldOfView, kFieldOfViewRange, d._FieldOfView);
    o._Brightness = Clamp(o._Brightness, kBrightnessRange, d._Brightness);
    o._SubtitleSize = Clamp(o._SubtitleSize, kSubtitleSizeRange, d._SubtitleSize);
    o._MasterVolume = Clamp(o._MasterVolume, kVolumeRange, d._MasterVolume);
    o._MusicVolume = Clamp(o._MusicVolume, kVolumeRange, d._MusicVolume);
    o._EffectsVolume = Clamp(o._EffectsVolume, kVolumeRange, d._EffectsVolume);
    // Matched exactly, not rounded to the nearest angle: 60 becomes 45, and so does 89.
    if (std::find(std::begin(kSnapAngles), std::end(kSnapAngles), o._SnapAngle) == std::end(kSnapAngles))
        o._SnapAngle = d._SnapAngle;
    // The pairs hold pointers, so a replacement is written straight into o. Each key is checked by
    // itself: an unknown name in _KeyBack becomes "S" and the other three stay.
    for (auto [key, fallback] : {std::pair{&o._KeyForward, &d._KeyForward}, std::pair{&o._KeyBack, &d._KeyBack},
                                 std::pair{&o._KeyLeft, &d._KeyLeft}, std::pair{&o._KeyRight, &d._KeyRight}}) {
        const std::optional<KeyCode> code = KeyCodeFromName(*key);
        if (!code || *code == KeyCode::None) *key = *fallback;
    }
    return o;
}

void Options::Set(const SaveTypeOptions& options) {
    // Clamped works on its own copy, so a caller may pass the very reference that Current returns.
    // The record is then written from the clamped values, not from the argument.
    Held() = Clamped(options);
    SaveStorage::Save(kOptionsRecord, Held());
    if (World* world = World::Current()) ApplyTo(*world);
}

void Options::Load() {
    SaveTypeOptions loaded;
    if (!SaveStorage::Exists(kOptionsRecord)) {
        Log("Options: no options record yet; playing with the defaults");
    } else if (auto record = SaveStorage::Load<SaveTypeOptions>(kOptionsRecord)) {
        loaded = *record;
    } else {
        Log("Options: the options record cannot be read; playing with the defaults");
    }
    // A stored record gets the same checks as a value from Set; the corrected values are held in
    // memory and not written back here.
    Held() = Clamped(loaded);
    if (World* world = World::Current()) ApplyTo(*world);
}

void Options::ApplyTo(World& world) {
    const SaveTypeOptions& o = Held();
    world.GetInput().SetLookOptions(o._LookSensitivity, o._InvertY);
    world.GetInput().SetMoveKeys({Key(o._KeyForward, KeyCode::W), Key(o._KeyBack, KeyCode::S), Key(o._KeyLeft, KeyCode::A),
                                  Key(o._KeyRight, KeyCode::D)});
    AudioSource::SetGroupVolumes(o._MasterVolume, o._MusicVolume, o._EffectsVolume);
    if (RenderSystem* render = RenderSystem::Of(world)) render->SetBrightness(o._Brightness);
    // The player's own view; menu and showcase cameras keep their framing.
    SceneObject* player = world.FindWithTag(tags::Playr);
    // A scene without a tagged player still gets the input, volume and brightness settings above.
    if (!player) return;
    for (Camera* camera : player->GetComponentsInChildren<Camera>(true)) camera->fieldOfView = o._FieldOfView;
    // Developer play (no settings object) walks with the player rig's keys.
    if (world.FindWithTag<Settings>(tags::Settings)) return;
    for (MoveKeysUser* walk : player->GetComponentsInChildren<MoveKeysUser>(true))
        walk->SetMoveKeys(Key(o._KeyForward, KeyCode::W), Key(o._KeyBack, KeyCode::S), Key(o._KeyLeft, KeyCode::A),
                          Key(o._KeyRight, KeyCode::D));
}

}  // namespace nw
