/*
 * Owns the scene's walk mesh, builds it late and steps the agents on it. SceneLoaded only reads
 * the settings and marks a build as pending; the first Mesh() call, or the first AfterUpdate with
 * a registered agent, runs it. Build gathers geometry from the providers, goes through the caches
 * and passes the result on. Agents hold plain pointers to the mesh owned here, so every change of
 * mesh_ must be followed by HandMeshToAgents.
 */
#include "platform/nav/NavMeshSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshModifier.h"

namespace nw {

// Starts from the defaults and overrides them key by key, so a bad entry costs only itself: it is
// logged and the default stays.
NavMeshSettings NavMeshSystem::ReadSettings(const nlohmann::json& nav, bool& enabled) {
    NavMeshSettings s;
    enabled = true;
    if (nav.is_null()) return s;
    if (!nav.is_object()) {
        Log("Scene settings: nav: expected an object; using the defaults");
        return s;
    }
    // Ties a scene key to the setting it fills and the smallest value accepted, itself included.
    struct Key {
        const char* name;
        float* value;
        float min;
    };
    const Key keys[] = {{"agentRadius", &s.agentRadius, 0.0f},     {"agentHeight", &s.agentHeight, 0.01f},
                        {"stepHeight", &s.maxClimb, 0.0f},        {"maxSlope", &s.maxSlope, 0.0f},
                        {"cellSize", &s.cellSize, 0.01f},         {"cellHeight", &s.cellHeight, 0.01f},
                        {"minRegionArea", &s.minRegionArea, 0.0f}};
    for (const auto& [name, value] : nav.items()) {
        if (name == "enabled") {
            if (value.is_boolean()) enabled = value.get<bool>();
            else Log("Scene settings: nav: enabled: expected true or false");
            continue;
        }
        const Key* key = nullptr;
        for (const Key& k : keys)
            if (name == k.name) key = &k;
        if (!key) {
            Log("Scene settings: nav: unknown key '" + name + "'");
            continue;
        }
        // The type test must come first, because get<float> throws on a string. A maxSlope of 90
        // or more is refused, 89.9 passes.
        if (!value.is_number() || !std::isfinite(value.get<float>()) || value.get<float>() < key->min || (name == "maxSlope" && value.get<float>() >= 90)) {
            Log("Scene settings: nav: " + name + ": bad value " + value.dump() + "; keeping " +
                std::to_string(*key->value));
            continue;
        }
        *key->value = value.get<float>();
    }
    // Height samples closer than a cell make no sense to Recast.
    s.detailSampleDistance = std::max(s.detailSampleDistance, s.cellSize);
    // The clamp waits until all keys are read, since cellSize may come anywhere. A cellSize of 1.5
    // lifts the default distance from 1.0 to 1.5; 0.15 leaves it alone.
    return s;
}

// Checks the object and all its ancestors, so one mark covers a whole subtree, and a child with
// `ignore` off cannot opt back in.
bool NavMeshSystem::Includes(const SceneObject& object) const {
    // Empty when the world has no such layer; the layer test is then skipped.
    const std::optional<int> door = world_.Layers().NameToLayer("Door");
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (door && o->Layer() == *door) return false;
        if (const auto* m = o->GetComponent<NavMeshModifier>(); m && m->ignore) return false;
    }
    return true;
}

NavMeshInput NavMeshSystem::CollectInput() const {
    NavMeshInput input;
    const NavGeometryFilter include = [this](const SceneObject& o) { return Includes(o); };
    for (NavGeometryProvider provider : NavGeometryProviders()) provider(world_, include, input);
    return input;
}

namespace {
std::string& CacheFolder() {
    static std::string dir;
    return dir;
}
}  // namespace

void NavMeshSystem::SetCacheDir(std::string dir) { CacheFolder() = std::move(dir); }
const std::string& NavMeshSystem::CacheDir() { return CacheFolder(); }

bool NavMeshSystem::Build(const NavMeshSettings& settings) {
    settings_ = settings;
    // Cleared before the work starts, so a scene that fails to build is not tried again every
    // frame.
    pending_ = false;
    const NavMeshInput input = CollectInput();
    if (input.boxes.empty() && input.indices.empty()) {
        Clear();
        Log("Walk mesh: the scene has no static level geometry; agents walk straight lines");
        return false;
    }
    NavMeshBuildResult r = NavMesh::Build(input, settings, {.useMemoryCache = true, .cacheDir = CacheDir()});
    lastBuildMs_ = r.milliseconds;
    lastFromCache_ = r.fromCache;
    if (!r.mesh) {
        Clear();
        Log("Walk mesh: build failed: " + r.error);
        return false;
    }
    // The assignment frees the previous mesh, leaving agents with stale pointers until the next
    // line replaces them.
    mesh_ = std::move(r.mesh);
    HandMeshToAgents();
    return true;
}

// Agents are left with a null mesh. pending_ is untouched, so callers set it themselves.
void NavMeshSystem::Clear() {
    mesh_.reset();
    HandMeshToAgents();
}

void NavMeshSystem::HandMeshToAgents() {
    agents.ForEach([this](NavMeshAgent& a) { a.SetMesh(mesh_.get()); });
}

void NavMeshSystem::SceneLoaded(World&, const nlohmann::json& settings) {
    bool enabled = true;
    // Without a "nav" entry this is null, which ReadSettings takes silently as all defaults.
    const nlohmann::json nav = settings.is_object() && settings.contains("nav") ? settings["nav"] : nlohmann::json();
    const NavMeshSettings s = ReadSettings(nav, enabled);
    pending_ = false;
    // With nothing pending, Mesh() stays null for this scene unless Build is called directly.
    if (!enabled) {
        settings_ = s;
        Clear();
        return;
    }
    // Built when first asked for (an agent's path, Mesh()) or before the agents'
    // first step, never in the load frame itself: that frame has the scene's
    // own building to do. A scene that never has agents never pays for it.
    Clear();
    settings_ = s;
    pending_ = true;
}

// Can still return null, after a failed build or when navigation is disabled.
const NavMesh* NavMeshSystem::Mesh() {
    if (pending_) Build(settings_);
    return mesh_.get();
}

void NavMeshSystem::AfterUpdate(World& world) {
    // Tested every frame, so an agent that appears long after loading still triggers the build,
    // and before its first step.
    if (pending_ && agents.Size() > 0) Build(settings_);
    const float dt = world.GetTime().deltaTime;
    agents.ForEach([dt](NavMeshAgent& a) {
        if (a.IsActiveAndEnabled()) a.Step(dt);
    });
}
NW_SYSTEM(NavMeshSystem);

NW_COMPONENT(NavMeshModifier) { NW_FIELDS(type, ignore); }

}  // namespace nw
