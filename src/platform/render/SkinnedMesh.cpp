/*
 * Reads skinned meshes from JSON, caches them by name and puts their levels of detail on the GPU.
 * SkinLibrary::Find loads a file the first time its name is asked for, SkinnedMeshData::Parse
 * checks and converts the text, and the outcome, good or bad, is kept until the content directory
 * changes. Parse stamps a mesh it accepts with a fresh serial, and GpuCache::Get files the
 * uploaded buffers under that serial. Get and Release make GL calls, so they need the context
 * current.
 */
#include "platform/render/SkinnedMesh.h"

#include <epoxy/gl.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/render/GlBuffers.h"

namespace nw {
namespace {

// Atomic, so that parses on different threads still draw distinct serials.
std::atomic<std::uint64_t> nextSerial{1};

// Vertex colours are written as they look (sRGB); the shader lights in linear.
float SrgbToLinear(float c) {
    c = c < 0 ? 0 : (c > 1 ? 1 : c);
    // The sRGB curve is a straight line near black and a power above it: 0.5 comes out at about
    // 0.214.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Fills out from a JSON array or a string of numbers. While count is 0 it takes on this array's
// vertex count; once set, the array has to match it. On failure err names the key and out may be
// partly filled.
bool ReadFloats(const nlohmann::json& lod, const char* key, std::size_t perVertex, std::size_t& count,
                std::vector<float>& out, std::string& err) {
    if (!lod.contains(key) || !(lod[key].is_array() || lod[key].is_string())) {
        err = std::string(key) + ": expected an array of numbers";
        return false;
    }
    const nlohmann::json& a = lod[key];
    out.clear();
    if (a.is_string()) {
        // The tool writes the long arrays as one string of numbers: far quicker to read than a JSON array.
        const std::string& text = a.get_ref<const std::string&>();
        const char* p = text.data();
        const char* end = p + text.size();
        while (true) {
            while (p < end && (*p == ' ' || *p == '\n')) ++p;
            if (p == end) break;
            float v = 0;
            const auto [next, ec] = std::from_chars(p, end, v);
            // from_chars stops at the first character it can't use, so a separator or the end has
            // to follow: "1.5x" is refused, not read as 1.5. It also accepts "inf" and "nan",
            // hence the finite test.
            if (ec != std::errc() || !std::isfinite(v) || (next < end && *next != ' ' && *next != '\n')) {
                err = std::string(key) + ": item " + std::to_string(out.size()) + " is not a finite number";
                return false;
            }
            out.push_back(v);
            p = next;
        }
    } else {
        out.reserve(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!a[i].is_number() || !std::isfinite(a[i].get<double>())) {
                err = std::string(key) + ": item " + std::to_string(i) + " is not a finite number";
                return false;
            }
            out.push_back(a[i].get<float>());
        }
    }
    if (out.size() % perVertex != 0) {
        err = std::string(key) + ": " + std::to_string(out.size()) + " numbers, not a multiple of " + std::to_string(perVertex);
        return false;
    }
    const std::size_t n = out.size() / perVertex;
    if (count == 0) count = n;
    if (n != count) {
        err = std::string(key) + ": " + std::to_string(n) + " vertices where positions has " + std::to_string(count);
        return false;
    }
    return true;
}

}  // namespace

// Gives the index that joints and parents refer to, or -1 for an unknown name. Parse also calls it
// on the half-built list to find duplicates and parents.
int SkinnedMeshData::Bone(std::string_view boneName) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

// Takes the first level that reaches the distance, so levels have to run from near to far, and one
// with a limit of 0 hides those after it. With limits 10, 30 and 0, distance 20 gives level 1 and
// 100 gives level 2. Beyond every limit the last level is used; without levels the result is -1.
int SkinnedMeshData::LodFor(float distance) const {
    for (std::size_t i = 0; i < lods.size(); ++i)
        if (lods[i].maxDistance <= 0 || distance <= lods[i].maxDistance) return static_cast<int>(i);
    return static_cast<int>(lods.size()) - 1;
}

// Returns an empty string on success, otherwise a message that names the failing place. After a
// failure out may hold part of a mesh and has no new serial, so the caller has to discard it.
std::string SkinnedMeshData::Parse(std::string_view jsonText, SkinnedMeshData& out) {
    // The last argument turns exceptions off; bad text comes back as a discarded value instead.
    const nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object()) return "expected an object";
    for (const auto& [key, value] : doc.items())
        if (key != "name" && key != "bones" && key != "lods") return "unknown key '" + key + "'";
    if (!doc.contains("bones") || !doc["bones"].is_array() || doc["bones"].empty()) return "bones: expected a list of bones";
    if (doc["bones"].size() > static_cast<std::size_t>(kMaxSkinJoints))
        return "bones: " + std::to_string(doc["bones"].size()) + " bones, at most " + std::to_string(kMaxSkinJoints);
    // Without this, bones left in a reused out would trip the duplicate check below.
    out.bones.clear();
    out.lods.clear();
    for (std::size_t i = 0; i < doc["bones"].size(); ++i) {
        const nlohmann::json& b = doc["bones"][i];
        const std::string where = "bones[" + std::to_string(i) + "]";
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || b["name"].get<std::string>().empty())
            return where + ".name: expected a bone name";
        SkinBone bone;
        bone.name = b["name"].get<std::string>();
        if (out.Bone(bone.name) >= 0) return where + ".name: '" + bone.name + "' named twice";
        if (b.contains("parent") && b["parent"].is_string() && !b["parent"].get<std::string>().empty()) {
            // The bone itself isn't in the list yet, so a parent has to come earlier in the file.
            // That rules out cycles and lets a single forward pass meet parents before children.
            bone.parent = out.Bone(b["parent"].get<std::string>());
            if (bone.parent < 0) return where + ".parent: no earlier bone named '" + b["parent"].get<std::string>() + "'";
        }
        // A missing position becomes a null value here and fails the array test below.
        const nlohmann::json& p = b.contains("position") ? b["position"] : nlohmann::json();
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
            return where + ".position: expected [x, y, z]";
        bone.position = Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
        out.bones.push_back(std::move(bone));
    }
    if (!doc.contains("lods") || !doc["lods"].is_array() || doc["lods"].empty()) return "lods: expected a list of levels";
    // Kept outside the loop so that their storage is reused; ReadFloats clears them before
    // filling.
    std::vector<float> pos, nrm, col, jnt, wgt;
    for (std::size_t l = 0; l < doc["lods"].size(); ++l) {
        const nlohmann::json& lod = doc["lods"][l];
        const std::string where = "lods[" + std::to_string(l) + "].";
        if (!lod.is_object()) return "lods[" + std::to_string(l) + "]: expected an object";
        SkinLod out_lod;
        if (lod.contains("maxDistance")) {
            if (!lod["maxDistance"].is_number() || !(lod["maxDistance"].get<float>() >= 0))
                return where + "maxDistance: expected a distance of 0 or more";
            out_lod.maxDistance = lod["maxDistance"].get<float>();
        }
        std::size_t n = 0;
        std::string err;
        // The chain stops at the first array that fails, so err holds that array's message.
        if (!ReadFloats(lod, "positions", 3, n, pos, err) || !ReadFloats(lod, "normals", 3, n, nrm, err) ||
            !ReadFloats(lod, "colors", 4, n, col, err) || !ReadFloats(lod, "joints", 4, n, jnt, err) ||
            !ReadFloats(lod, "weights", 4, n, wgt, err))
            return where + err;
        if (n == 0) return where + "positions: no vertices";
        out_lod.vertices.resize(n);
        for (std::size_t v = 0; v < n; ++v) {
            SkinnedVertex& sv = out_lod.vertices[v];
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                const float j = jnt[v * 4 + static_cast<std::size_t>(k)];
                const float w = wgt[v * 4 + static_cast<std::size_t>(k)];
                if (w < 0 || w > 1) return where + "weights: vertex " + std::to_string(v) + " has a weight outside 0..1";
                // Joints are read as floats, so whole numbers have to be checked for: with 20
                // bones, 19 passes while 20 and 3.5 are refused.
                if (j < 0 || j != std::floor(j) || j >= static_cast<float>(out.bones.size()))
                {
                    std::ostringstream s;
                    s << where << "joints: vertex " << v << " names bone " << j << " of " << out.bones.size();
                    return s.str();
                }
                sv.joints[k] = j;
                sv.weights[k] = w;
                // Three weights of 0.333 add up to 0.999, within the tolerance below; a sum of
                // 0.99 is refused.
                sum += w;
            }
            // The tool rounds to three decimals and makes the set exact; anything
            // further off would shrink or swell the body.
            if (std::fabs(sum - 1.0f) > 0.002f) {
                std::ostringstream s;
                s << where << "weights: vertex " << v << " sums to " << sum << ", not 1";
                return s.str();
            }
            for (int k = 0; k < 3; ++k) {
                sv.position[k] = pos[v * 3 + static_cast<std::size_t>(k)];
                sv.normal[k] = nrm[v * 3 + static_cast<std::size_t>(k)];
            }
            // The file's arrays carry no texture coordinates, but the vertex layout uploads them,
            // so they are set to 0.
            sv.uv[0] = sv.uv[1] = 0;
            for (int k = 0; k < 3; ++k) sv.color[k] = SrgbToLinear(col[v * 4 + static_cast<std::size_t>(k)]);
            // Alpha isn't a light value, so it skips the sRGB conversion.
            sv.color[3] = col[v * 4 + 3];
        }
        // A separate count of 0, because the number of triangles has nothing to do with the number
        // of vertices. The 3 passed below makes sure that the triangles are whole.
        std::size_t none = 0;
        std::vector<float> idx;
        // An empty list passes ReadFloats, as 0 is a multiple of 3, and leaves err blank; it is
        // caught here and given its own text.
        if (!ReadFloats(lod, "indices", 3, none, idx, err) || idx.empty())
            return where + (err.empty() ? std::string("indices: expected three vertex indices a triangle") : err);
        out_lod.indices.reserve(idx.size());
        for (std::size_t i = 0; i < idx.size(); ++i) {
            // Indices count from the start of this level's own vertices, so the bound is n.
            if (!(idx[i] >= 0) || idx[i] != std::floor(idx[i]) || idx[i] >= static_cast<float>(n))
                return where + "indices: item " + std::to_string(i) + " is not a vertex (" + std::to_string(n) + " vertices)";
            out_lod.indices.push_back(static_cast<std::uint32_t>(idx[i]));
        }
        out.lods.push_back(std::move(out_lod));
    }
    // Drawn last, so only a mesh that passed the checks gets one. Parsing the same text again
    // gives a new serial, and GpuCache then uploads it afresh.
    out.serial = nextSerial.fetch_add(1);
    return "";
}

// A new directory drops the entries, failures included, and with them the meshes that pointers
// from Find refer to; callers have to ask again. Setting the same directory changes nothing.
void SkinLibrary::SetContentDir(std::string contentDir) {
    if (contentDir == contentDir_) return;
    contentDir_ = std::move(contentDir);
    entries_.clear();
}

std::string SkinLibrary::PathFor(const std::string& contentDir, std::string_view name) {
    return contentDir + "/meshes/" + std::string(name) + ".skin.json";
}

const SkinnedMeshData* SkinLibrary::Find(std::string_view name) {
    if (auto it = entries_.find(name); it != entries_.end()) return it->second.mesh ? &*it->second.mesh : nullptr;
    // Made before anything can fail, so a bad name or a missing file is remembered as null and the
    // disk isn't tried again on each call.
    Entry& entry = entries_[std::string(name)];
    // The name becomes part of a path, so separators and ".." are refused to keep the lookup
    // inside the meshes folder.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos)
        return nullptr;
    const std::string path = PathFor(contentDir_, name);
    std::ifstream file(path);
    if (!file) return nullptr;
    std::stringstream text;
    text << file.rdbuf();
    // Parsed into a local, so a failure leaves no half-filled mesh in the cache.
    SkinnedMeshData mesh;
    mesh.name = std::string(name);
    if (std::string err = SkinnedMeshData::Parse(text.str(), mesh); !err.empty()) {
        entry.error = path + ": mesh '" + std::string(name) + "': " + err;
        Log(entry.error);
        return nullptr;
    }
    entry.mesh = std::move(mesh);
    return &*entry.mesh;
}

// Holds text only after a failed parse. A refused name, a missing file and a name not yet asked
// for give an empty string too, so empty doesn't mean loaded.
std::string SkinLibrary::Error(std::string_view name) const {
    const auto it = entries_.find(name);
    return it == entries_.end() ? std::string() : it->second.error;
}

namespace skinning {

// GLSL wants #version ahead of other directives, so the define goes in after the first line, which
// has to be the #version one.
std::string WithSkinning(const char* source) {
    std::string s(source);
    const std::size_t eol = s.find('\n');
    s.insert(eol == std::string::npos ? s.size() : eol + 1, "#define NW_SKINNED 1\n");
    return s;
}

// Null for a level out of range, which covers the -1 that LodFor gives for a mesh without levels.
// The first request for a serial uploads all its levels, so a later change of level costs no
// upload. The pointer holds until Release.
const GpuCache::Buffers* GpuCache::Get(const SkinnedMeshData& mesh, int lod) {
    if (lod < 0 || static_cast<std::size_t>(lod) >= mesh.lods.size()) return nullptr;
    auto it = buffers_.find(mesh.serial);
    if (it == buffers_.end()) {
        std::vector<Buffers> made;
        for (const SkinLod& l : mesh.lods) {
            // The lit shader's locations: 0-2 as every mesh, 5 colour, 6 joints, 7 weights.
            const gl::MeshBuffers up = gl::UploadMesh(
                l.vertices, l.indices,
                {{0, 3, offsetof(SkinnedVertex, position)}, {1, 3, offsetof(SkinnedVertex, normal)},
                 {2, 2, offsetof(SkinnedVertex, uv)},       {5, 4, offsetof(SkinnedVertex, color)},
                 {6, 4, offsetof(SkinnedVertex, joints)},   {7, 4, offsetof(SkinnedVertex, weights)}});
            Buffers b;
            b.vao = up.vao;
            b.vbo = up.vbo;
            b.ibo = up.ibo;
            b.indexCount = static_cast<int>(l.indices.size());
            made.push_back(b);
        }
        it = buffers_.emplace(mesh.serial, std::move(made)).first;
    }
    return &it->second[static_cast<std::size_t>(lod)];
}

void GpuCache::Release() {
    for (auto& [serial, list] : buffers_)
        for (Buffers& b : list) {
            glDeleteVertexArrays(1, &b.vao);
            glDeleteBuffers(1, &b.vbo);
            glDeleteBuffers(1, &b.ibo);
        }
    // Without this, Get would go on handing out the names of deleted buffers; with it, the next
    // request uploads again.
    buffers_.clear();
}

}  // namespace skinning
}  // namespace nw
