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
// loading the same scene again does not rebuild (and, with a cache folder set,
// neither does the next run). The build is put off past the load frame: it
// happens when something first asks for the mesh (Mesh(), an agent's path)
// or before the agents' first step. Agents step after Update.
#include <memory>
#include <string>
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
    // Whether the scene's build is still put off.
    bool Pending() const { return pending_; }
    // The walk mesh as it is now, without building.
    const NavMesh* CurrentMesh() const { return mesh_.get(); }
    const NavMeshSettings& Settings() const { return settings_; }
    double LastBuildMilliseconds() const { return lastBuildMs_; }
    bool LastBuildFromCache() const { return lastFromCache_; }

    // Where built walk meshes are kept on disk by content hash, so the next run
    // of a level reads its mesh back instead of baking it in the load frame.
    // "" (the default, and in tests) keeps them in memory only. Set by the program.
    static void SetCacheDir(std::string dir);
    static const std::string& CacheDir();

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
