#pragma once
// Skinned meshes: one continuous body whose vertices follow up to four bones
// each, read from content/meshes/NAME.skin.json (written by a tool in
// tools/models/, docs/figures.md) and drawn by a SkinnedMeshRenderer.
//
//   {"name": "zombie_body",
//    "bones": [{"name": "body", "parent": "", "position": [0, 0, 0]}, ...],
//    "lods": [{"maxDistance": 9, "positions": [x, y, z, ...], "normals": [...],
//              "colors": [r, g, b, glow, ...], "joints": [4 bone indices a vertex],
//              "weights": [4 a vertex, summing to 1], "indices": [...]}, ...]}
//
// Each long array may also be one string of numbers separated by spaces or line
// breaks (what the tool writes: far quicker to read).
// Bone positions are the bind pose in the mesh's frame (bones bind unrotated).
// A level of detail is used up to maxDistance metres from the eye; 0 means any
// distance, for the last. Colours are sRGB, glow a share of the colour added
// after lighting (eyes that catch a little light).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace nw {

inline constexpr int kMaxSkinJoints = 32;  // the joint matrix array of the lit shader

struct SkinnedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
    float joints[4];
    float weights[4];
};

struct SkinLod {
    float maxDistance = 0;
    std::vector<SkinnedVertex> vertices;
    std::vector<std::uint32_t> indices;
};

struct SkinBone {
    std::string name;
    int parent = -1;
    Vec3 position;
};

struct SkinnedMeshData {
    std::string name;
    std::vector<SkinBone> bones;
    std::vector<SkinLod> lods;
    std::uint64_t serial = 0;  // unique for the run: the renderer's key for its buffers

    int Bone(std::string_view boneName) const;
    // The level of detail for an eye that far away.
    int LodFor(float distance) const;
    // Parses and checks; "" on success, else the field at fault
    // ("lods[0].weights: vertex 12 sums to 0.8, not 1").
    static std::string Parse(std::string_view jsonText, SkinnedMeshData& out);
};

// Skinned meshes by name, read the first time they are asked for and kept.
class SkinLibrary {
public:
    explicit SkinLibrary(std::string contentDir = {}) : contentDir_(std::move(contentDir)) {}
    void SetContentDir(std::string contentDir);
    // Null when there is no such file or it is bad (then Error says why).
    const SkinnedMeshData* Find(std::string_view name);
    // "" when the name loaded or no such file exists; else "FILE: mesh 'NAME': FIELD: fault".
    std::string Error(std::string_view name) const;
    static std::string PathFor(const std::string& contentDir, std::string_view name);

private:
    struct Entry {
        std::optional<SkinnedMeshData> mesh;
        std::string error;
    };
    std::string contentDir_;
    std::map<std::string, Entry, std::less<>> entries_;
};

namespace skinning {
// The lit shader's source with its skinning block switched on: the define goes
// right after the version line.
std::string WithSkinning(const char* source);

// The renderer's buffers for skinned meshes, made on first draw (GL context current).
class GpuCache {
public:
    struct Buffers {
        unsigned int vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    // Null when that level cannot be drawn.
    const Buffers* Get(const SkinnedMeshData& mesh, int lod);
    void Release();

private:
    std::map<std::uint64_t, std::vector<Buffers>> buffers_;
};
}  // namespace skinning

}  // namespace nw
