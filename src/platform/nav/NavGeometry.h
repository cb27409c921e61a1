#pragma once
// Where the walk mesh gets its level geometry. The walk-mesh system knows no
// colliders: a folder that owns level shapes (physics) registers a provider
// here at start-up, and the walk-mesh system asks every provider when a scene
// loads. Header only, so neither folder links the other's code.
#include <functional>
#include <vector>

#include "platform/nav/NavMesh.h"

namespace nw {

class World;
class SceneObject;

// Whether an object's shapes count as walk-mesh input (excluded objects, doors).
using NavGeometryFilter = std::function<bool(const SceneObject&)>;
// Appends the static, solid level shapes of the world that pass the filter.
using NavGeometryProvider = void (*)(World& world, const NavGeometryFilter& include, NavMeshInput& out);

inline std::vector<NavGeometryProvider>& NavGeometryProviders() {
    static std::vector<NavGeometryProvider> providers;
    return providers;
}

struct NavGeometryRegistrar {
    explicit NavGeometryRegistrar(NavGeometryProvider provider) { NavGeometryProviders().push_back(provider); }
};

}  // namespace nw
