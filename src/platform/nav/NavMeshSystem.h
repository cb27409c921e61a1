#pragma once
// The walk mesh of the loaded scene, and the agents walking on it.
//
// When a scene loads, its "settings" section may hold a "nav" object:
//   "nav": { "enabled": true, "agentRadius": 0.5, "agentHeight": 2, "stepHeight": 0.4,
//            "maxSlope": 45, "cellSize": 0.15, "cellHeight": 0.1, "minRegionArea": 1 }
// (units and degrees; absent keys keep these defaults; "enabled": false builds
// none). The input is the scene's static, solid level geometry, as given by the
// registered geometry providers (NavGeometry.h), leaving out every object on the
// "Door" layer (so agents path through doorways) and everything under a
// NavMeshModifier with `ignore`. Built meshes are cached by content hash, so
// loading the same scene again does not rebuild. A scene without agents builds
// its walk mesh only when something first asks for it (Mesh(), or an agent
// joining later). Agents step after Update.
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/ComponentSet.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"

namespace nw {

class NavMeshAgent;

class NavMeshSystem : public WorldSystem {
public:
    explicit NavMeshSystem(World& world) : world_(world) {}

    void SceneLoaded(World& world, const nlohmann::json& settings) override;
    void AfterUpdate(World& world) override;

    // Builds from the world's current level geometry; false (and a log line) on failure.
    bool Build(const NavMeshSettings& settings);
    // Drops the walk mesh: agents then walk their corners in straight lines.
    void Clear();
    // The geometry a build would use now.
    NavMeshInput CollectInput() const;
    // Whether an object's shapes are walk-mesh input (not a door, not ignored).
    bool Includes(const SceneObject& object) const;

    // The walk mesh, built first if the scene's build was put off.
    const NavMesh* Mesh();
    // The walk mesh as it is now, without building.
    const NavMesh* CurrentMesh() const { return mesh_.get(); }
    const NavMeshSettings& Settings() const { return settings_; }
    double LastBuildMilliseconds() const { return lastBuildMs_; }
    bool LastBuildFromCache() const { return lastFromCache_; }

    // Reads the "nav" section over the defaults; bad values are logged and skipped.
    static NavMeshSettings ReadSettings(const nlohmann::json& nav, bool& enabled);

    ComponentSet<NavMeshAgent> agents;

private:
    void HandMeshToAgents();

    World& world_;
    std::unique_ptr<NavMesh> mesh_;
    NavMeshSettings settings_;
    bool pending_ = false;  // the scene's build waits for its first user
    double lastBuildMs_ = 0;
    bool lastFromCache_ = false;
};

}  // namespace nw
