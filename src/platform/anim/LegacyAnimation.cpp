/*
 * Connects the clip player to a scene object. Clip files are loaded into the player, and each step
 * writes the sampled pose to the object's local transform. The component and the asset check for
 * scenes share one loader with a cache, so a clip that has parsed once is not read again. Awake
 * has to fill the player before Start can play the default clip.
 */
#include "platform/anim/LegacyAnimation.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

namespace nw {
namespace {

std::optional<LegacyClip> LoadClip(const std::string& contentDir, const std::string& name, std::string& error) {
    static std::map<std::string, LegacyClip> cache;
    if (!SceneLoader::IsContentName(name)) {  // no way out of the clips folder
        // The name is cut to 80 characters to keep the message short.
        error = "not a clip name: '" + name.substr(0, 80) + "'";
        return std::nullopt;
    }
    const std::string path = contentDir + "/clips/" + name + ".json";
    // Returns a copy, so callers may move from their clip without emptying the cache. A changed
    // file is not noticed once its clip is cached.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open the clip";
        return std::nullopt;
    }
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        error = path + ": not valid JSON";
        return std::nullopt;
    }
    auto clip = LegacyClip::FromJson(j, path, error);
    // Only good clips are stored. A file that failed is tried again on the next call.
    if (clip) cache[path] = *clip;
    return clip;
}

// Returns an empty string when the clip loads. A missing file gets a simpler message, while a bad
// name or a file that exists but fails to load keeps the loader's detailed error.
std::string CheckClip(World& world, const std::string& name) {
    std::string error;
    if (LoadClip(world.ContentDir(), name, error)) return "";
    if (!SceneLoader::IsContentName(name) || std::filesystem::exists(world.ContentDir() + "/clips/" + name + ".json"))
        return error;
    return "no animation clip named '" + name + "' in clips/";
}

// The comma expression makes the registration run as part of initializing this constant, before
// any component needs it.
const bool kRegistered = (SetAssetCheck(AssetKind::AnimationClip, &CheckClip), true);

}  // namespace

void LegacyAnimation::Awake() {
    (void)kRegistered;
    for (const AssetRef& ref : clips) {
        std::string error;
        // The reference picks the file, but the player later finds the clip by the name field
        // inside it. A clip that fails is logged and the others still load.
        if (auto clip = LoadClip(GetWorld().ContentDir(), ref.name, error)) player_.AddClip(std::move(*clip));
        else Log(ObjectPath(Object()) + ": LegacyAnimation: " + error);
    }
    // Copied once, so the field has to be set before Awake to have an effect.
    player_.defaultClip = defaultClip;
}

bool LegacyAnimation::AddClipNamed(const std::string& name) {
    std::string error;
    if (auto clip = LoadClip(GetWorld().ContentDir(), name, error)) return player_.AddClip(std::move(*clip));
    Log(ObjectPath(Object()) + ": LegacyAnimation: " + error);
    return false;
}

void LegacyAnimation::OnEnable() {
    if (auto* system = GetWorld().GetSystem<AnimationSystem>()) system->clipPlayers.Add(this);
}

void LegacyAnimation::OnDisable() {
    if (auto* system = GetWorld().GetSystem<AnimationSystem>()) system->clipPlayers.Remove(this);
}

void LegacyAnimation::Start() {
    if (playAutomatically) player_.PlayDefault();
}

void LegacyAnimation::Step(float dt) {
    // While nothing plays the transform is left alone, so other code can move the object.
    if (!player_.IsPlaying()) return;
    player_.Update(dt);
    // Sampled even if Update has just ended the clip, so a clip that plays once still puts the
    // object on its final pose.
    const LocalPose pose = player_.Sample();
    // A clip without position keys leaves the position untouched, and the same goes for rotation.
    if (pose.position) GetTransform().SetLocalPosition(*pose.position);
    if (pose.rotation) GetTransform().SetLocalRotation(*pose.rotation);
}

// Reports a default clip that cannot be loaded at scene load instead of when it should first play.
// An empty default is fine, as the first clip is used then.
std::string LegacyAnimation::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    if (defaultClip.empty()) return {};
    if (std::string err = CheckAsset(GetWorld(), AssetKind::AnimationClip, defaultClip); !err.empty())
        return "defaultClip: " + err;
    return {};
}

NW_COMPONENT(LegacyAnimation) {
    NW_FIELDS(type, clips);
    NW_FIELDS(type, defaultClip);
    NW_FIELDS(type, playAutomatically);
    NW_OPS(type, Play);
    NW_OPS(type, PlayDefault);
    NW_OPS(type, Stop);
}

}  // namespace nw
