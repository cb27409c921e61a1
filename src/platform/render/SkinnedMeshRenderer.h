#pragma once
// Draws a skinned body (content/meshes/NAME.skin.json, SkinnedMesh.h) at its
// object's pose, each bone following the descendant object of the same name
// (the first match, depth first: the joints an Animator with poseJoints turns);
// a mesh of one bone is rigid and, with no joint of its name, follows the object itself.
// The level of detail follows the eye's distance. Colour, texture, alpha and
// the rest are a MeshRenderer's; the texture is box-projected on the body at
// rest, so it stays on the skin as the body moves.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"

namespace nw {

struct SkinnedMeshData;

class SkinnedMeshRenderer : public MeshRenderer {
public:
    SkinnedMeshRenderer() { mesh = "zombie_body"; }

    void Collect(FrameContext& context) const override;
    // A bone the object has no joint for is refused at load, naming it.
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;

private:
    // The bones' objects, found on first use; the object itself for a missing one.
    mutable std::vector<Ref<SceneObject>> joints_;
    mutable const SkinnedMeshData* boundTo_ = nullptr;
};

}  // namespace nw
