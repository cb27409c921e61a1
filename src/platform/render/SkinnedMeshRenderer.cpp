/*
 * Turns a skinned mesh and the scene objects posing its bones into one draw item plus a run of
 * joint matrices. At load, the check resolves each bone with the same search that drawing uses, so
 * a missing joint is reported before the first frame. Each frame, collecting looks the mesh up by
 * name, binds bones to objects when the mesh differs from the last one, then appends matrices in
 * bone order to the frame's shared array.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <cmath>
#include <functional>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMesh.h"

namespace nw {
namespace {

// The object itself is never tested. A child's whole subtree is searched before its next sibling,
// so a deep match under the first child beats a direct second child.
SceneObject* FindBelow(SceneObject* o, const std::string& name) {
    for (SceneObject* child : o->Children()) {
        if (child->Name() == name) return child;
        if (SceneObject* below = FindBelow(child, name)) return below;
    }
    return nullptr;
}

// A mesh of one bone is a rigid piece (a hand, a gun): with no joint of that
// name below, the bone is the renderer's own object.
SceneObject* FindJoint(SceneObject* o, const SkinnedMeshData& skin, const std::string& name) {
    if (SceneObject* below = FindBelow(o, name)) return below;
    return skin.bones.size() == 1 ? o : nullptr;
}

}  // namespace

std::string SkinnedMeshRenderer::CheckLoadedScene(const std::vector<SceneObject*>& roots) const {
    if (std::string err = MeshRenderer::CheckLoadedScene(roots); !err.empty()) return err;
    RenderSystem* render = RenderSystem::Of(GetWorld());
    if (render == nullptr) return {};
    const SkinnedMeshData* skin = render->Skins().Find(mesh.name);
    if (skin == nullptr) {
        const std::string err = render->Skins().Error(mesh.name);
        return "mesh: " + (err.empty() ? "no skinned mesh '" + mesh.name + "' (meshes/" + mesh.name + ".skin.json)" : err);
    }
    for (std::size_t i = 0; i < skin->bones.size(); ++i) {
        if (FindJoint(Object(), *skin, skin->bones[i].name) == nullptr)
            return SkinLibrary::PathFor(GetWorld().ContentDir(), mesh.name) + ": mesh '" + mesh.name + "': bones[" +
                   std::to_string(i) + "]: no joint named '" + skin->bones[i].name + "' under this object";
    }
    return {};
}

void SkinnedMeshRenderer::Collect(FrameContext& ctx) const {
    // Written as a negated test so that a NaN alpha is skipped too.
    if (!(color.a > 0.0f) || ctx.skins == nullptr) return;
    const SkinnedMeshData* skin = ctx.skins->Find(mesh.name);
    if (skin == nullptr) {
        if (ctx.reportOnce) ctx.reportOnce("SkinnedMeshRenderer on " + ObjectPath(Object()) + ": unknown mesh '" + mesh.name + "'");
        return;
    }
    // Joints are searched again only when the mesh changes; objects renamed or added later are not
    // picked up.
    if (boundTo_ != skin) {
        boundTo_ = skin;
        joints_.clear();
        for (const SkinBone& b : skin->bones) {
            SceneObject* o = FindJoint(Object(), *skin, b.name);
            joints_.emplace_back(o != nullptr ? o : Object());
        }
    }
    const Transform& t = GetTransform();
    const Vec3 position = t.Position();
    const Quat rotation = t.Rotation();
    const Vec3 scale = t.LossyScale();
    const Mat4 toLocal = Mat4::Inverse(Mat4::TRS(position, rotation, scale));

    DrawItem item;
    item.position = position;
    item.rotation = rotation;
    item.scale = scale;
    item.material = MakeMaterial();
    item.castShadows = castShadows;
    item.skin = skin;
    item.skinLod = skin->LodFor(Vec3::Distance(ctx.frame.camera.position, position));
    // Counted in matrices of 16 floats, and read before this mesh appends its own: 48 floats
    // already there give 3.
    item.firstJoint = static_cast<int>(ctx.frame.jointMatrices.size() / 16);
    item.jointCount = static_cast<int>(skin->bones.size());
    for (std::size_t i = 0; i < skin->bones.size(); ++i) {
        const SceneObject* o = joints_[i].Get();
        const Transform& j = o != nullptr ? o->transform : t;
        // Right to left: bind position to origin, joint's pose, then back into this object's
        // frame. With the object at (5,0,0), and bone (0,1,0) whose unrotated joint is at (5,1,0),
        // vertex (0,1.5,0) becomes (0,0.5,0), (5,1.5,0), then (0,1.5,0) again.
        const Mat4 m = toLocal * Mat4::TRS(j.Position(), j.Rotation(), j.LossyScale()) *
                       Mat4::Translation(-skin->bones[i].position);
        ctx.frame.jointMatrices.insert(ctx.frame.jointMatrices.end(), m.m.begin(), m.m.end());
    }
    ctx.frame.items.push_back(std::move(item));
}

NW_COMPONENT(SkinnedMeshRenderer) {
    NW_FIELDS(type, mesh);
    NW_FIELDS(type, color);
    NW_FIELDS(type, texture);
    NW_FIELDS(type, textureScale);
    NW_FIELDS(type, emission);
    NW_FIELDS(type, unlit);
    NW_FIELDS(type, specular);
    NW_FIELDS(type, castShadows);
    NW_OPS(type, SetTexture);
    NW_OPS(type, SetAlpha);
}

}  // namespace nw
