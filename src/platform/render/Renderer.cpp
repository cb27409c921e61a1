/*
 * Draws a RenderFrame with OpenGL: shadow depth tiles, then the scene in linear light into a
 * half-float target, then the post pass and the UI into an 8-bit target that is copied to the
 * window. Impl owns the GL objects, which last across frames, and the working lists, which are
 * rebuilt. The steps of Render build on one another: PlaceItems lists the items, PlaceInRooms
 * finds their rooms and the rooms in view, ChooseLights filters by those, and the shadow and scene
 * passes read the results. Init must succeed first, and GL calls need the window's context
 * current.
 */
#include "platform/render/Renderer.h"

#include "platform/window/DriverAllocations.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/SlotTable.h"
#include "platform/render/GlBuffers.h"
#include "platform/render/Camera.h"
#include "platform/render/Shaders.h"
#include "platform/render/Visibility.h"
#include "platform/render/SkinnedMesh.h"
#include "platform/window/Window.h"

namespace nw {

namespace {

// The standard sRGB curve, with its straight piece near black. An input of 0.5 gives about 0.214.
// Input above 1 is cut to 1, so extra brightness has to come from a light's intensity.
float SrgbToLinear(float c) {
    c = mathf::Clamp01(c);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Alpha is coverage and not light, so it passes through unchanged.
Color Linear(Color c) { return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b), c.a}; }

// One NaN in a pose would spread through the whole matrix, and Frustum::Sees would then count the
// item as visible, because each of its comparisons with NaN is false.
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Nine floats in a row, 36 bytes. The attribute offsets set up in Init depend on this order:
// position, texture coordinates, colour.
struct QuadVertex {
    float x, y, z, u, v, r, g, b, a;
};

// Sprite textures are shapes with empty borders: clamped, never tiled.
bool IsSpriteTexture(std::string_view name) {
    return name == "circle" || name == "ring" || name == "glow" || name == "reticle" || name.starts_with("arrow") ||
           name.starts_with("decal-");
}

// Each source is compiled behind shaders::kHeader, passed as the first of two strings. On failure
// the shader is deleted, error receives the start of the driver's log and 0 is returned, which GL
// does not use as a shader name.
GLuint CompileShader(GLenum type, const char* source, std::string& error) {
    const GLuint s = glCreateShader(type);
    const std::array<const char*, 2> parts{shaders::kHeader, source};
    glShaderSource(s, 2, parts.data(), nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        std::array<char, 2048> log{};
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a program the caller owns, or 0 with error filled. Each way out deletes what was made so
// far, so a failed fragment shader does not leave the vertex shader behind.
GLuint LinkProgram(const char* vs, const char* fs, std::string& error) {
    const GLuint v = CompileShader(GL_VERTEX_SHADER, vs, error);
    if (v == 0) return 0;
    const GLuint f = CompileShader(GL_FRAGMENT_SHADER, fs, error);
    if (f == 0) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL keeps a deleted shader alive while it is attached to a program, so letting go here ties
    // both shaders to the program's life.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        std::array<char, 2048> log{};
        glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

class Program {
public:
    GLuint id = 0;
    // Each name is looked up in the driver once. A uniform that does not exist is remembered as
    // -1, and glUniform calls ignore that location, so a misspelt name goes by without an error.
    GLint Loc(const char* name) {
        auto it = locations_.find(name);
        if (it != locations_.end()) return it->second;
        const GLint l = glGetUniformLocation(id, name);
        locations_.emplace(name, l);
        return l;
    }
    // These overloads write to whichever program is in use, not to id, so glUseProgram has to come
    // first.
    void Set(const char* n, int v) { glUniform1i(Loc(n), v); }
    void Set(const char* n, float v) { glUniform1f(Loc(n), v); }
    void Set(const char* n, Vec2 v) { glUniform2f(Loc(n), v.x, v.y); }
    void Set(const char* n, Vec3 v) { glUniform3f(Loc(n), v.x, v.y, v.z); }
    void Set(const char* n, Color c) { glUniform4f(Loc(n), c.r, c.g, c.b, c.a); }
    void Set(const char* n, const Mat4& m) { glUniformMatrix4fv(Loc(n), 1, GL_FALSE, m.m.data()); }

private:
    std::unordered_map<std::string, GLint> locations_;
};

Vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

// The six planes of a view-projection's frustum (Gribb and Hartmann), inward
// facing: a sphere is outside when it lies wholly behind any one.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};

    explicit Frustum(const Mat4& vp) {
        for (int i = 0; i < 3; ++i) {
            for (int sign = 0; sign < 2; ++sign) {
                auto& pl = planes[static_cast<std::size_t>(i * 2 + sign)];
                const float k = sign == 0 ? 1.0f : -1.0f;
                // Each plane is the matrix's last row plus or minus row i: i = 0 gives left and
                // right, 1 bottom and top, 2 near and far.
                for (int c = 0; c < 4; ++c) pl[static_cast<std::size_t>(c)] = vp.At(3, c) + k * vp.At(i, c);
                // Scaled to a unit normal, so that the plane equation gives a distance in world
                // units that can be compared with a radius.
                const float len = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
                if (len > 0) for (float& v : pl) v /= len;
            }
        }
    }
    // A sphere of radius 1 whose centre lies 1.2 behind a plane is out; with radius 1.5 it stays.
    // Near a corner of the view a sphere can pass every plane and still be outside, which costs a
    // draw but hides nothing.
    bool Sees(Vec3 c, float r) const {
        for (const auto& pl : planes) {
            if (pl[0] * c.x + pl[1] * c.y + pl[2] * c.z + pl[3] < -r) return false;
        }
        return true;
    }
};

// The result depends on the order of the values, so the same casters listed in another order give
// another key. That costs a redraw and no more.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// The exact bit pattern, so the smallest change in a matrix changes the key. 0 and -0 count as
// different.
std::uint64_t Bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

struct Renderer::Impl {
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        std::string name;
        // The centre is the middle of the bounding box, and the radius reaches the farthest vertex
        // from there.
        Vec3 centre;        // bounding sphere in mesh space
        float radius = 0;
        Vec3 lo, hi;        // bounding box in mesh space
    };

    // One item after the visibility pass: its matrix and world bounding sphere.
    struct Placed {
        // Points into the frame being drawn, and mesh points into the mesh table, so a Placed is
        // good only while neither of them changes.
        const nw::DrawItem* item;
        const GpuMesh* mesh;  // null for a skinned body
        Mat4 model;
        Vec3 centre;
        float radius;
        bool opaque;
        const skinning::GpuCache::Buffers* skin = nullptr;
        std::uint64_t rooms = visibility::kEverything;  // the rooms it stands in (Visibility.h)
    };

    // A point lamp's six faces stay in the atlas while nothing in its reach moves.
    struct PointShadowSlot {
        bool valid = false;
        Vec3 position;
        float range = 0;
        // A hash of the range and of each caster's mesh and matrix as of the last time the slot
        // was used.
        std::uint64_t casters = 0;
        // Compared with frameNumber to tell whether a lamp has claimed the slot this frame; -1
        // means not used yet.
        int usedFrame = -1;
        // Bit n stands for face n in the order of dirs in RenderShadows, so 0x3F means all six.
        unsigned staleFaces = 0;  // faces still showing casters where they were before they moved
    };

    // One sprite, spark or text, before sorting into draw batches.
    struct QuadItem {
        // Sorting moves these small records and leaves the vertices where they are; DrawQuadItems
        // then copies the ranges out in sorted order.
        GLuint texture = 0;
        BlendMode blend = BlendMode::Alpha;
        bool depthTest = true;
        bool fog = true;
        float distance = 0;  // metres from the eye, for back-to-front order
        std::size_t first = 0, count = 0;  // vertices in `scratch`
    };

    Window* window = nullptr;
    // Set by Init once the programs it cannot do without are linked. Release and the public calls
    // that need GL test it first.
    bool ready = false;
    Program lit, quad, post, depth, sky;
    SlotTable<GpuMesh, MeshId> meshes;
    skinning::GpuCache skinned;                     // skinned bodies' buffers
    // Borrowed from the frame that Render is given, 16 floats to a joint.
    const std::vector<float>* frameJoints = nullptr;  // this frame's skinning matrices
    // Kept from frame to frame, so a mesh's vertices are walked only the first time it is placed.
    std::unordered_map<std::uint64_t, std::pair<Vec3, float>> skinBounds;  // bind-pose sphere by mesh serial
    std::array<MeshId, 6> builtins{};
    std::unordered_map<std::string, GLuint> textures;
    // Normal and roughness maps by the name of the texture they belong to (linear, not sRGB).
    std::unordered_map<std::string, GLuint> surfaceMaps;
    std::string surfaceDir;  // where they were read from
    // white is one of the entries in textures, so Release frees it with them and not by itself.
    GLuint white = 0, fontTexture = 0;
    std::shared_ptr<Font> font;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0, finalFbo = 0, finalColor = 0;
    int targetWidth = 0, targetHeight = 0;
    GLuint quadVao = 0, quadVbo = 0, emptyVao = 0;
    // Counted in vertices, not bytes.
    std::size_t quadCapacity = 0;
    RenderStats stats;
    bool hasFrame = false;
    std::set<std::string> warned;
    std::vector<QuadVertex> scratch;
    std::vector<QuadItem> quadItems;
    float anisotropy = 1.0f;

    // Shadows: false after a failure (logged once); the game then runs unshadowed.
    bool shadowsOk = true;
    // Set by SimulateShadowFailure; makes EnsureShadows take its failure path even when the driver
    // did everything right.
    bool forceShadowFailure = false;
    GLuint shadowFbo = 0, shadowAtlas = 0;
    int shadowTileSize = 512;
    int frameNumber = 0;
    std::array<PointShadowSlot, shaders::kShadowPoints> pointSlots{};
    std::vector<Placed> placed;
    std::vector<const Placed*> casters;

    ~Impl() { Release(); }

    void Release() {
        // Called by the destructor and again at the start of Init. An Impl that was never started
        // makes no GL call here and so needs no context.
        if (!ready) return;
        for (GpuMesh& m : meshes) DeleteBuffers(m);
        meshes.Clear();
        skinned.Release();
        for (auto& [name, t] : textures) glDeleteTextures(1, &t);
        for (auto& [name, t] : surfaceMaps) glDeleteTextures(1, &t);
        if (fontTexture != 0) glDeleteTextures(1, &fontTexture);
        DeleteTargets();
        glDeleteVertexArrays(1, &quadVao);
        glDeleteBuffers(1, &quadVbo);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteProgram(lit.id);
        glDeleteProgram(quad.id);
        glDeleteProgram(post.id);
        glDeleteProgram(depth.id);
        glDeleteProgram(sky.id);
        DeleteShadows();
        ready = false;
    }

    static void DeleteBuffers(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    void FreeMesh(MeshId id) {
        // The buffers go before the handle, since the table no longer finds the mesh once it is
        // removed. An id that is already gone finds nothing to delete.
        if (GpuMesh* m = meshes.Get(id)) DeleteBuffers(*m);
        meshes.Remove(id);
    }

    // The key is separate from the text, so a message whose numbers change from frame to frame,
    // such as the count of point lights, is still logged once.
    void WarnOnce(const std::string& key, const std::string& message) {
        if (warned.insert(key).second) Log(message);
    }

    const GpuMesh* Mesh(MeshId id) const { return meshes.Get(id); }

    GLuint Texture(const std::string& name, bool& found) {
        // found stays false both for an item without a texture and for an unknown name, but only
        // the unknown name is worth a warning. White is a usable texture in either case, so
        // callers can bind the result without a test.
        found = false;
        if (name.empty()) return white;
        auto it = textures.find(name);
        if (it != textures.end()) {
            found = true;
            return it->second;
        }
        WarnOnce("texture:" + name, "Renderer: unknown texture '" + name + "'; drawing plain colour");
        return white;
    }

    // The caller owns the returned texture, which is also left bound. With srgb set the GPU
    // converts samples to linear light; maps that hold directions or other data must pass false,
    // or their numbers would be bent by the curve.
    GLuint Upload(const Image& img, bool repeat, bool srgb = true) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.rgba.data());
        // The minifying filter reads mip levels, and a texture without a full chain would count as
        // incomplete and sample as black.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // anisotropy stays at 1 where Init did not find the feature, and the parameter is then not
        // sent to a driver that may not know it.
        if (anisotropy > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
        return t;
    }

    void DeleteShadows() {
        if (shadowFbo != 0) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowAtlas != 0) glDeleteTextures(1, &shadowAtlas);
        shadowFbo = shadowAtlas = 0;
        // The slots describe tiles in the atlas that was just deleted. Left valid, they would make
        // RenderShadows skip drawing faces that a new atlas does not hold.
        for (PointShadowSlot& slot : pointSlots) slot = PointShadowSlot{};
    }

    void DisableShadows(const std::string& why) {
        Log("Renderer: " + why + "; running without shadows");
        DeleteShadows();
        // Stays false until the next Init, so a failing driver is not asked again every frame.
        shadowsOk = false;
    }

    // The depth atlas and its framebuffer, made once; false when the driver cannot.
    bool EnsureShadows() {
        if (!shadowsOk || depth.id == 0) return false;
        if (shadowFbo != 0) return true;
        // Empties the queue of older errors, so that the check further down speaks only for the
        // calls made here.
        while (glGetError() != GL_NO_ERROR) {}
        const int size = shadowTileSize * shaders::kShadowGrid;
        glGenTextures(1, &shadowAtlas);
        glBindTexture(GL_TEXTURE_2D, shadowAtlas);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        gl::LinearClamp();
        // Makes a sample return the result of a depth comparison instead of the depth. With LEQUAL
        // a point is lit when it is no farther from the light than what the map holds.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowAtlas, 0);
        const GLenum none = GL_NONE;
        // The framebuffer has no colour attachment; unless drawing and reading colour are both
        // switched off, OpenGL 3.3 can call it incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete || glGetError() != GL_NO_ERROR || forceShadowFailure) {
            DisableShadows("the shadow map framebuffer is not complete");
            return false;
        }
        // Clear the whole atlas once so unused tiles read as lit.
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, size, size);
        // Clearing depth obeys the depth mask; with the mask off the new atlas would keep
        // undefined contents.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }

    void DeleteTargets() {
        if (sceneFbo != 0) glDeleteFramebuffers(1, &sceneFbo);
        if (finalFbo != 0) glDeleteFramebuffers(1, &finalFbo);
        if (sceneColor != 0) glDeleteTextures(1, &sceneColor);
        if (finalColor != 0) glDeleteTextures(1, &finalColor);
        if (sceneDepth != 0) glDeleteRenderbuffers(1, &sceneDepth);
        sceneFbo = finalFbo = sceneColor = finalColor = sceneDepth = 0;
        // A size of 0 makes the next EnsureTargets build everything again.
        targetWidth = targetHeight = 0;
    }

    bool EnsureTargets(int w, int h) {
        // Called for every frame, so an unchanged size has to return at once. Any other size
        // throws both targets away and makes new ones.
        if (w == targetWidth && h == targetHeight && sceneFbo != 0) return true;
        DeleteTargets();
        // The scene in half floats so additive glows and the shoulder curve have headroom.
        glGenTextures(1, &sceneColor);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_FLOAT, nullptr);
        gl::LinearClamp();
        // The scene's depth is tested but not sampled later, so a renderbuffer will do in place of
        // a texture.
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const bool sceneOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

        glGenTextures(1, &finalColor);
        glBindTexture(GL_TEXTURE_2D, finalColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The picture is copied to the window pixel for pixel, so nothing needs smoothing.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenFramebuffers(1, &finalFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finalColor, 0);
        const bool finalOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Both results are judged together, after all the objects exist, so DeleteTargets can
        // clear away either half. The size then stays 0 and the next frame tries again, while the
        // warning is logged once.
        if (!sceneOk || !finalOk) {
            WarnOnce("fbo", "Renderer: cannot create " + std::to_string(w) + "x" + std::to_string(h) + " render targets");
            DeleteTargets();
            return false;
        }
        targetWidth = w;
        targetHeight = h;
        return true;
    }

    MeshId Create(const MeshData& data, const std::string& name) {
        // Faulty data is turned away before a slot or buffer is made, and the empty handle
        // returned then finds no mesh in later lookups.
        const std::string fault = data.Validate();
        if (!fault.empty()) {
            Log("Renderer: mesh '" + name + "' refused: " + fault);
            return {};
        }
        const MeshId id = meshes.Insert(GpuMesh{});
        GpuMesh& m = *meshes.Get(id);
        // The first number of each entry is the attribute location, which must agree with the
        // vertex shaders that draw these meshes.
        const gl::MeshBuffers b = gl::UploadMesh(data.vertices, data.indices,
                                                 {{0, 3, offsetof(Vertex, position)},
                                                  {1, 3, offsetof(Vertex, normal)},
                                                  {2, 2, offsetof(Vertex, uv)}});
        m.vao = b.vao;
        m.vbo = b.vbo;
        m.ibo = b.ibo;
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        m.name = name;
        // A mesh without vertices gets a box and sphere of size zero at the origin.
        Vec3 lo = data.vertices.empty() ? Vec3::Zero() : data.vertices[0].position, hi = lo;
        for (const Vertex& v : data.vertices) {
            lo = Vec3(std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z));
            hi = Vec3(std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z));
        }
        // The sphere is centred on the box but reaches only as far as the farthest vertex. For a
        // ball of diameter 1 that gives 0.5, where half the box's diagonal would be about 0.87.
        m.centre = (lo + hi) * 0.5f;
        m.lo = lo;
        m.hi = hi;
        for (const Vertex& v : data.vertices) m.radius = std::max(m.radius, Vec3::Distance(v.position, m.centre));
        return id;
    }

    // The lights of this frame, chosen once (from the mono camera) for both eyes and the shadow pass.
    std::vector<const PointLight*> points;
    // Both lists point into the frame's own lights and keep the order in which the shader gets
    // them.
    std::vector<const SpotLight*> spots;
    // The rooms the camera sees, and those each chosen light reaches (Visibility.h).
    std::uint64_t seenRooms = visibility::kEverything;
    // These run parallel to points and spots: entry i belongs to light i.
    std::vector<std::uint64_t> pointReach, spotReach;
    // The first atlas tile of each chosen lamp, or -1 when it has no shadow this frame; a lamp's
    // six faces lie in consecutive tiles. spotShadow holds a single tile in the same way.
    std::array<int, shaders::kMaxPointLights> pointShadow{};
    std::array<int, shaders::kMaxSpotLights> spotShadow{};
    std::array<Mat4, shaders::kShadowTiles> shadowMatrix{};
    // The width of one shadow texel at a distance of 1 from the light, worked out where each
    // tile's matrix is set.
    std::array<float, shaders::kShadowTiles> shadowTexel{};

    void ChooseLights(const RenderFrame& f) {
        // Needs seenRooms, so PlaceInRooms has to run first.
        points.clear();
        spots.clear();
        pointReach.clear();
        spotReach.clear();
        const Vec3 eye = f.camera.position;
        for (const PointLight& p : f.lights.points) {
            // A lamp that reaches no room in view (behind a shut door) is left out before the budget.
            if (p.intensity > 0 && p.range > 0 && Finite(p.position) && std::isfinite(p.intensity) &&
                std::isfinite(p.range) && (visibility::Reach(f.cells, p.position) & seenRooms) != 0)
                points.push_back(&p);
        }
        // The nearest lamps win when there are more than the shader takes.
        const auto reach = [&](const PointLight* p) { return Vec3::Distance(p->position, eye) - p->range; };
        // Nearness is measured to the edge of the light's reach. A lamp 10 away with range 8
        // scores 2 and comes before one 5 away with range 1, which scores 4. The stable sort keeps
        // equal lamps in the frame's order, so they do not trade places from frame to frame.
        std::stable_sort(points.begin(), points.end(), [&](auto* a, auto* b) { return reach(a) < reach(b); });
        if (points.size() > static_cast<std::size_t>(shaders::kMaxPointLights)) {
            WarnOnce("budget:points", "Renderer: " + std::to_string(points.size()) + " point lights in a frame; the " +
                                          std::to_string(shaders::kMaxPointLights) + " nearest are drawn");
            points.resize(shaders::kMaxPointLights);
        }
        // Filled only after sorting and cutting, so that its indices match those of points.
        for (const PointLight* p : points) pointReach.push_back(visibility::Reach(f.cells, p->position));
        for (const SpotLight& s : f.lights.spots) {
            // Written as !(x > 0) so that NaN is refused together with zero and negative values. A
            // direction without length would give no cone.
            if (!(s.intensity > 0) || !(s.range > 0) || !std::isfinite(s.range) || !Finite(s.position) ||
                !Finite(s.direction) || s.direction.Normalized().SqrMagnitude() == 0.0f)
                continue;
            // Spot lights are taken in the frame's order without sorting, so when there are too
            // many the earlier ones win.
            if (spots.size() == static_cast<std::size_t>(shaders::kMaxSpotLights)) {
                WarnOnce("budget:spots", "Renderer: more than " + std::to_string(shaders::kMaxSpotLights) +
                                             " spot lights in a frame; the first are drawn");
                break;
            }
            spots.push_back(&s);
            spotReach.push_back(visibility::Reach(f.cells, s.position));
        }
        stats.pointLights = static_cast<int>(points.size());
        stats.spotLights = static_cast<int>(spots.size());
    }

    // Frame-wide uniforms of the lit program: camera, lights, fog, shadows.
    void SetLitFrame(const RenderFrame& f, const CameraView& cam, const Mat4& viewProj, bool shadows) {
        // Comes first because the Set calls below act on the program in use. The whole block runs
        // once per eye, since camera and matrix differ between them.
        glUseProgram(lit.id);
        lit.Set("uViewProj", viewProj);
        lit.Set("uCamPos", cam.position);
        lit.Set("uAmbient", Rgb(Linear(f.lights.ambient)) * std::max(0.0f, f.lights.ambientIntensity));
        lit.Set("uTex", 0);
        // The lit program reads texture unit 0 for the surface colour, 1 for the shadow atlas and
        // 2 for the relief map.
        lit.Set("uSurface", 2);

        // Packed four floats to an entry: position with range, and colour with halo. The arrays
        // start at zero and are sent in full, so entries beyond the count hold no leftovers from
        // another frame.
        std::array<float, 4 * shaders::kMaxPointLights> pr{}, pc{};
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PointLight& p = *points[i];
            const Color c = Linear(p.color);
            pr[i * 4 + 0] = p.position.x;
            pr[i * 4 + 1] = p.position.y;
            pr[i * 4 + 2] = p.position.z;
            pr[i * 4 + 3] = p.range;
            // Intensity multiplies the linear colour. A grey of 0.5 at intensity 2 gives about
            // 0.43, and a product may go above 1 because the target holds half floats.
            pc[i * 4 + 0] = c.r * p.intensity;
            pc[i * 4 + 1] = c.g * p.intensity;
            pc[i * 4 + 2] = c.b * p.intensity;
            pc[i * 4 + 3] = std::max(0.0f, p.halo);
        }
        lit.Set("uPointCount", static_cast<int>(points.size()));
        glUniform4fv(lit.Loc("uPointPosRange"), shaders::kMaxPointLights, pr.data());
        glUniform4fv(lit.Loc("uPointColorHalo"), shaders::kMaxPointLights, pc.data());

        std::array<float, 4 * shaders::kMaxSpotLights> sp{}, sd{}, sc{};
        std::array<float, shaders::kMaxSpotLights> sh{};
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const SpotLight& s = *spots[i];
            const Vec3 dir = s.direction.Normalized();
            // The angle is the full cone, so half of it goes into the cosine: 60 degrees gives cos
            // 30, about 0.87. The inner edge lies at 0.65 of that half angle, 19.5 degrees, about
            // 0.94.
            const float half = mathf::Clamp(s.angle, 1.0f, 179.0f) * 0.5f * mathf::kDeg2Rad;
            const Color c = Linear(s.color);
            sp[i * 4 + 0] = s.position.x;
            sp[i * 4 + 1] = s.position.y;
            sp[i * 4 + 2] = s.position.z;
            sp[i * 4 + 3] = s.range;
            sd[i * 4 + 0] = dir.x;
            sd[i * 4 + 1] = dir.y;
            sd[i * 4 + 2] = dir.z;
            sd[i * 4 + 3] = std::cos(half);
            sc[i * 4 + 0] = c.r * s.intensity;
            sc[i * 4 + 1] = c.g * s.intensity;
            sc[i * 4 + 2] = c.b * s.intensity;
            sc[i * 4 + 3] = std::cos(half * 0.65f);  // the soft edge is the outer third of the cone
            sh[i] = std::max(0.0f, s.haze);
        }
        lit.Set("uSpotCount", static_cast<int>(spots.size()));
        glUniform4fv(lit.Loc("uSpotPosRange"), shaders::kMaxSpotLights, sp.data());
        glUniform4fv(lit.Loc("uSpotDirCos"), shaders::kMaxSpotLights, sd.data());
        glUniform4fv(lit.Loc("uSpotColorInner"), shaders::kMaxSpotLights, sc.data());
        glUniform1fv(lit.Loc("uSpotHaze"), shaders::kMaxSpotLights, sh.data());

        lit.Set("uShadows", shadows ? 1 : 0);
        lit.Set("uShadowAtlas", 1);
        glActiveTexture(GL_TEXTURE1);
        // Without shadows the unit is cleared and the shadow arrays below are not sent, because
        // uShadows is 0.
        glBindTexture(GL_TEXTURE_2D, shadows ? shadowAtlas : 0);
        // Back to unit 0, where later bindings are expected to land.
        glActiveTexture(GL_TEXTURE0);
        if (shadows) {
            glUniform1iv(lit.Loc("uSpotShadow"), shaders::kMaxSpotLights, spotShadow.data());
            glUniform1iv(lit.Loc("uPointShadow"), shaders::kMaxPointLights, pointShadow.data());
            glUniformMatrix4fv(lit.Loc("uShadowMatrix"), shaders::kShadowTiles, GL_FALSE, shadowMatrix[0].m.data());
            glUniform1fv(lit.Loc("uShadowTexel"), shaders::kShadowTiles, shadowTexel.data());
        }
        SetFog(lit, f.fog);
    }

    // Every drawable item once per frame: checked, placed, bounded.
    void PlaceItems(const RenderFrame& f) {
        placed.clear();
        for (const nw::DrawItem& item : f.items) {
            if (item.skin != nullptr) {
                PlaceSkinned(item);
                continue;
            }
            const GpuMesh* mesh = Mesh(item.mesh);
            if (mesh == nullptr) {
                ++stats.skippedItems;
                WarnOnce("mesh:" + std::to_string(item.mesh.index) + ":" + std::to_string(item.mesh.generation),
                         "Renderer: a draw item names a mesh that does not exist (destroyed or never made); skipped");
                continue;
            }
            if (!Finite(item.position) || !Finite(item.rotation) || !Finite(item.scale)) {
                ++stats.skippedItems;
                WarnOnce("pose", "Renderer: a draw item has a non-finite position, rotation or scale; skipped");
                continue;
            }
            const Vec3 sc = item.scale;
            // This also guards the inverse scale in SetItemUniforms, which divides by each of the
            // three.
            if (sc.x == 0.0f || sc.y == 0.0f || sc.z == 0.0f) continue;  // collapsed: nothing to see
            // An item marked Opaque whose colour has an alpha of 0.5 goes with the blended ones;
            // the blend mode alone does not decide.
            const bool opaque = item.material.blend == BlendMode::Opaque && item.material.color.a >= 0.999f;
            // A fully clear item is dropped here. The form of the test drops a NaN alpha as well.
            if (!opaque && !(item.material.color.a > 0.0f)) continue;
            Placed pl{&item, mesh, Mat4::TRS(item.position, item.rotation, sc), {}, 0, opaque};
            pl.centre = pl.model.TransformPoint(mesh->centre);
            // The largest stretch is applied to the whole sphere: radius 1 with scale (1, 3, 1)
            // becomes 3. That is too large along two axes but does not cut anything off.
            pl.radius = mesh->radius * std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)});
            placed.push_back(pl);
        }
    }

    // A skinned body is bounded by its bind pose, with room for a limb swung out.
    void PlaceSkinned(const nw::DrawItem& item) {
        const skinning::GpuCache::Buffers* b = skinned.Get(*item.skin, item.skinLod);
        if (b == nullptr || !Finite(item.position) || !Finite(item.rotation) || !Finite(item.scale)) return;
        const Vec3 sc = item.scale;
        if (sc.x == 0.0f || sc.y == 0.0f || sc.z == 0.0f) return;
        const bool opaque = item.material.blend == BlendMode::Opaque && item.material.color.a >= 0.999f;
        if (!opaque && !(item.material.color.a > 0.0f)) return;
        // The bounds come from lods[0] whichever level is drawn, so one entry per serial serves
        // all the levels.
        auto [it, fresh] = skinBounds.try_emplace(item.skin->serial);
        if (fresh && !item.skin->lods.empty()) {
            Vec3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
            for (const SkinnedVertex& v : item.skin->lods[0].vertices) {
                const Vec3 q(v.position[0], v.position[1], v.position[2]);
                lo = Vec3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
                hi = Vec3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
            }
            // Half the diagonal would just hold the bind pose; 0.75 of it adds half as much again.
            // A body measuring 0.6 by 1.8 by 0.4 has a diagonal of about 1.94 and gets a radius of
            // about 1.45. Without vertices lo stays above hi and the entry is left as it was.
            if (lo.x <= hi.x) it->second = {(lo + hi) * 0.5f, 0.75f * Vec3::Distance(lo, hi)};
        }
        Placed pl{&item, nullptr, Mat4::TRS(item.position, item.rotation, sc), {}, 0, opaque, b};
        pl.centre = pl.model.TransformPoint(it->second.first);
        // The floor of 0.1 gives a body with no usable bounds a small sphere, so that it can still
        // be seen by the culling tests.
        pl.radius = std::max(0.1f, it->second.second) * std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)});
        placed.push_back(pl);
    }

    // Which rooms each item stands in, and which rooms either eye sees.
    void PlaceInRooms(const RenderFrame& f, float aspect, int eyes) {
        // When rooms are not in use every bit is set here, and each Placed starts with every bit
        // set too, so the room tests further on all pass. With rooms in use the outside counts as
        // seen from the start.
        seenRooms = visibility::Active(f.cells) ? visibility::kOutside : visibility::kEverything;
        for (int eye = 0; eye < eyes && visibility::Active(f.cells); ++eye) {
            // The rooms of both eyes are joined, so a room that only one eye sees into is kept for
            // both.
            const CameraView cam = eyes == 2 ? EyeView(f.camera, eye == 0 ? -1 : 1, f.stereo.eyeSeparation) : f.camera;
            seenRooms |= visibility::Seen(f.cells, ProjectionMatrix(cam, aspect) * ViewMatrix(cam), cam.position);
        }
        for (Placed& p : placed) {
            if (!visibility::Active(f.cells)) break;
            // The cube around the bounding sphere, which is what a skinned body uses; an ordinary
            // mesh replaces it with its tighter box below.
            Vec3 c = p.centre, e(p.radius, p.radius, p.radius);
            if (p.mesh != nullptr) {
                // The mesh's box turned into the world: each world axis gathers |M| times the half sizes.
                const Vec3 half = (p.mesh->hi - p.mesh->lo) * 0.5f;
                c = p.model.TransformPoint((p.mesh->lo + p.mesh->hi) * 0.5f);
                // A box with half sizes (2, 1, 0.5) turned a quarter about Y gets (0.5, 1, 2). The
                // absolute values keep the terms of a turned box from cancelling.
                float w[3] = {0, 0, 0};
                for (int r = 0; r < 3; ++r)
                    w[r] = std::fabs(p.model.At(r, 0)) * half.x + std::fabs(p.model.At(r, 1)) * half.y +
                           std::fabs(p.model.At(r, 2)) * half.z;
                e = Vec3(w[0], w[1], w[2]);
            }
            p.rooms = visibility::RoomsOf(f.cells, c - e, c + e);
        }
    }

    // Opaque items that cast: not glowing fixtures, and not ones around the light itself (a lamp's shade).
    bool CastsFor(const Placed& p, Vec3 light) const {
        const Material& m = p.item->material;
        // A blended item would need a partial shadow, which a depth map cannot hold.
        if (!p.opaque || !p.item->castShadows || m.unlit) return false;
        if (m.emission.r + m.emission.g + m.emission.b > 0.0f) return false;
        // A light inside the item's bounding sphere gets no shadow from it. The sphere is used and
        // not the mesh itself, so the answer is cheap but coarse.
        return Vec3::Distance(p.centre, light) > p.radius;
    }

    void DrawDepth(const Mat4& viewProj, int tile, const std::vector<const Placed*>& list) {
        // Tiles are numbered row by row: in a grid four wide, tile 6 is column 2, row 1.
        const int x = tile % shaders::kShadowGrid, y = tile / shaders::kShadowGrid;
        glViewport(x * shadowTileSize, y * shadowTileSize, shadowTileSize, shadowTileSize);
        // The viewport does not limit glClear, the scissor does. Without it, clearing one tile
        // would wipe the whole atlas, including the lamp faces kept from earlier frames.
        glScissor(x * shadowTileSize, y * shadowTileSize, shadowTileSize, shadowTileSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        // The list is made for the light as a whole, so each tile still drops what its own view
        // does not reach.
        const Frustum fr(viewProj);
        for (const Placed* p : list) {
            if (!fr.Sees(p->centre, p->radius)) continue;
            depth.Set("uMvp", viewProj * p->model);
            const nw::DrawItem& item = *p->item;
            int indexCount = 0;
            if (p->skin != nullptr) {
                // The joints must be set before the draw; a body whose joints are refused is
                // skipped and casts no shadow.
                if (!SetJoints(depth, item)) continue;
                glBindVertexArray(p->skin->vao);
                indexCount = p->skin->indexCount;
            } else {
                depth.Set("uJointCount", 0);
                glBindVertexArray(p->mesh->vao);
                indexCount = p->mesh->indexCount;
            }
            glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats.shadowDrawCalls;
            stats.shadowTriangles += indexCount / 3;
        }
        // Leaves the program ready for items without a skin after a skinned one.
        depth.Set("uJointCount", 0);
        ++stats.shadowTiles;
    }

    // Renders the shadow tiles this frame needs; false when shadows are off or failed.
    bool RenderShadows(bool enabled, bool lamps) {
        // Cleared before any early return, so that no light goes on pointing at a tile from an
        // earlier frame.
        pointShadow.fill(-1);
        spotShadow.fill(-1);
        // EnsureShadows stands last so that the atlas is created only when a frame really has
        // lights that want it.
        if (!enabled || (points.empty() && spots.empty()) || !EnsureShadows()) return false;
        // Counts frames that draw shadows, not all frames; the slots' ages are measured by it.
        ++frameNumber;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glUseProgram(depth.id);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        // Both sides of a surface are drawn, so a one-sided mesh such as a plane casts a shadow
        // from either side.
        glDisable(GL_CULL_FACE);
        glEnable(GL_SCISSOR_TEST);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth slightly away from the light, so that a lit surface does not
        // shade itself in speckles through rounding.
        glPolygonOffset(1.5f, 2.0f);
        const float T = static_cast<float>(shadowTileSize);
        int tile = 0;
        // Spot maps are drawn anew each frame and take the tiles from 0 upwards.
        for (std::size_t i = 0; i < spots.size() && i < static_cast<std::size_t>(shaders::kShadowSpots); ++i) {
            const SpotLight& s = *spots[i];
            const Vec3 dir = s.direction.Normalized();
            // A beam pointing almost straight up or down is nearly parallel to the usual up
            // vector, which would leave the view's roll undefined.
            const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3::Forward() : Vec3::Up();
            // Wider than the cone, so that filtering at its rim still finds depth: 60 degrees
            // becomes 68. The cap at 170 stays clear of 180, where the tangent in the projection
            // has no limit.
            const float fov = std::min(mathf::Clamp(s.angle, 1.0f, 179.0f) * 1.1f + 2.0f, 170.0f);
            // The near plane keeps the holder's own hands and gun out of their flashlight's map.
            const float nearClip = std::min(0.6f, s.range * 0.1f);
            const Mat4 vp = Mat4::Perspective(fov, 1.0f, nearClip, s.range) *
                            ViewMatrix(s.position, Quat::LookRotation(dir, up));
            casters.clear();
            for (const Placed& p : placed) {
                // A caster has to stand in a room the light reaches and touch the light's range.
                // Other items could not throw a shadow that shows.
                if (CastsFor(p, s.position) && (p.rooms & spotReach[i]) != 0 &&
                    Vec3::Distance(p.centre, s.position) < s.range + p.radius)
                    casters.push_back(&p);
            }
            DrawDepth(vp, tile, casters);
            shadowMatrix[static_cast<std::size_t>(tile)] = vp;
            // At distance 1 the tile spans twice the tangent of half the angle. For 90 degrees and
            // 512 texels that is 2 / 512, about 0.0039.
            shadowTexel[static_cast<std::size_t>(tile)] = 2.0f * std::tan(fov * 0.5f * mathf::kDeg2Rad) / T;
            spotShadow[i] = tile++;
        }
        // Lamps start after the full spot share, however many spots were drawn, so that a slot's
        // tiles stay in the same place from frame to frame. With a tile of 512 the face angle
        // comes to about 90.45 degrees.
        tile = shaders::kShadowSpots;
        // A face 90 degrees wide plus two texels each side, so filtering never reads past its edge.
        const float faceFov = 2.0f * std::atan(T / (T - 4.0f)) * mathf::kRad2Deg;
        // The position in this list is both the offset from the lamp's first tile and the bit in
        // staleFaces, so the order must not change while slots are in use.
        static const std::array<Vec3, 6> dirs{Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                              Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};
        int shadowed = 0;
        for (std::size_t i = 0; lamps && i < points.size() && shadowed < shaders::kShadowPoints; ++i) {
            const PointLight& p = *points[i];
            casters.clear();
            std::uint64_t key = Mix(Bits(p.range), casters.size());
            for (const Placed& c : placed) {
                if (!CastsFor(c, p.position) || (c.rooms & pointReach[i]) == 0 ||
                    Vec3::Distance(c.centre, p.position) >= p.range + c.radius)
                    continue;
                casters.push_back(&c);
                // The handle's index and generation go in together, so a new mesh in a reused slot
                // counts as a change.
                key = Mix(key, (static_cast<std::uint64_t>(c.item->mesh.index) << 32) | c.item->mesh.generation);
                for (float v : c.model.m) key = Mix(key, Bits(v));
            }
            // The slot that held this lamp last frame, else one no lamp claimed this frame.
            PointShadowSlot* slot = nullptr;
            // A lamp is recognised by its place, within a tenth of a millimetre if units are
            // metres, and by its exact range. The usedFrame test lets two lamps at the same spot
            // each take a slot.
            for (PointShadowSlot& sl : pointSlots)
                if (sl.valid && sl.usedFrame != frameNumber && Vec3::Distance(sl.position, p.position) < 1e-4f &&
                    sl.range == p.range)
                    slot = &sl;
            // A lamp whose casters moved redraws two faces a frame, so a lamp over a
            // crowd does not cost six maps every frame; its shadows lag by up to three.
            unsigned stale = 0x3Fu;
            if (slot != nullptr) stale = slot->casters == key ? slot->staleFaces : 0x3Fu;
            // A slot that is new to this lamp still holds another lamp's depth or none, so its six
            // faces are all drawn at once; the limit of two applies only to a slot the lamp
            // already held.
            const bool held = slot != nullptr;
            if (slot == nullptr) {
                // Prefers a slot that was not used in the last frame either. Taking one that was
                // could rob a lamp further down the list of maps it is about to reuse.
                for (PointShadowSlot& sl : pointSlots)
                    if (sl.usedFrame < frameNumber - 1 || (!sl.valid && sl.usedFrame != frameNumber)) {
                        slot = &sl;
                        break;
                    }
                // With no idle slot left, any slot not yet claimed this frame will do, and its
                // former lamp has to draw its maps again if it comes up.
                if (slot == nullptr)
                    for (PointShadowSlot& sl : pointSlots)
                        if (sl.usedFrame != frameNumber) {
                            slot = &sl;
                            break;
                        }
            }
            // Since shadowed is below the number of slots there should still be a free one here;
            // the test keeps the pointer from being used as null.
            if (slot == nullptr) break;
            // The slot's place in the array fixes its tiles. If four tiles were set aside for
            // spots, slot 2 would start at tile 4 + 6 * 2 = 16.
            const int first = shaders::kShadowSpots + 6 * static_cast<int>(slot - pointSlots.data());
            const float nearClip = 0.05f;
            int redrawn = 0;
            for (int face = 0; face < 6; ++face) {
                const Vec3 d = dirs[static_cast<std::size_t>(face)];
                // The faces looking up and down need another up vector, as with the spots.
                const Vec3 up = std::fabs(d.y) > 0.5f ? Vec3::Forward() : Vec3::Up();
                const Mat4 vp = Mat4::Perspective(faceFov, 1.0f, nearClip, p.range) *
                                ViewMatrix(p.position, Quat::LookRotation(d, up));
                const unsigned bit = 1u << face;
                if ((stale & bit) != 0 && (!held || redrawn < 2)) {
                    DrawDepth(vp, first + face, casters);
                    stale &= ~bit;
                    ++redrawn;
                }
                // Set for every face, redrawn or not, because the shader needs the matrix of a
                // kept tile as well. The lamp has not moved since then, so the matrix fits the old
                // depth.
                shadowMatrix[static_cast<std::size_t>(first + face)] = vp;
                shadowTexel[static_cast<std::size_t>(first + face)] = 2.0f * std::tan(faceFov * 0.5f * mathf::kDeg2Rad) / T;
            }
            *slot = PointShadowSlot{true, p.position, p.range, key, frameNumber, stale};
            pointShadow[i] = first;
            ++shadowed;
        }
        (void)tile;
        // Both must be off again before the scene is drawn, or it would be confined to the last
        // tile's rectangle with its depths shifted.
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        stats.shadowedLights = shadowed + std::min(static_cast<int>(spots.size()), shaders::kShadowSpots);
        return true;
    }

    // The program p has to be in use already, as with any Set call.
    static void SetFog(Program& p, const Fog& fog) {
        int mode = 0;
        // The numbers are spelt out and not cast from the enum, because the shaders compare
        // against them. A value outside the enum leaves 0, no fog.
        switch (fog.mode) {
            case Fog::Mode::Off: mode = 0; break;
            case Fog::Mode::Linear: mode = 1; break;
            case Fog::Mode::Exponential: mode = 2; break;
            case Fog::Mode::ExponentialSquared: mode = 3; break;
        }
        p.Set("uFogMode", mode);
        p.Set("uFogColor", Rgb(Linear(fog.color)));
        p.Set("uFogParams", Vec3(fog.start, fog.end, std::max(0.0f, fog.density)));
    }

    void DrawItem(const Placed& p) {
        const nw::DrawItem& item = *p.item;
        // Only the lamps whose reach touches the item's bounds light it.
        std::array<int, shaders::kMaxPointLights> near{};
        int nearCount = 0;
        // The list holds indices into the lamp arrays sent by SetLitFrame, so the shader loops
        // over the few lamps that matter to this item. An unlit item gets none.
        if (!item.material.unlit) {
            for (std::size_t i = 0; i < points.size(); ++i) {
                if ((p.rooms & pointReach[i]) != 0 &&
                    Vec3::Distance(points[i]->position, p.centre) < points[i]->range + p.radius)
                    near[static_cast<std::size_t>(nearCount++)] = static_cast<int>(i);
            }
        }
        lit.Set("uItemPointCount", nearCount);
        glUniform1iv(lit.Loc("uItemPoints"), shaders::kMaxPointLights, near.data());
        // Comes after the lamp list, which both paths need, and before anything that reads p.mesh,
        // which is null for a skinned body.
        if (item.skin != nullptr) return DrawSkinned(item);
        lit.Set("uJointCount", 0);
        SetItemUniforms(item, p.model, /*meshUV=*/true);
        const Material& mat = item.material;
        // Culling is on for the scene pass, so it is switched off for this one draw and then put
        // back.
        if (mat.doubleSided) glDisable(GL_CULL_FACE);
        glBindVertexArray(p.mesh->vao);
        glDrawElements(GL_TRIANGLES, p.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        if (mat.doubleSided) glEnable(GL_CULL_FACE);
        ++stats.drawCalls;
        stats.triangles += p.mesh->indexCount / 3;
    }

    // The lit program's per-item uniforms: pose, normals, scale, material and texture.
    void SetItemUniforms(const nw::DrawItem& item, const Mat4& model, bool meshUV) {
        // The divisions below rely on items with a zero scale having been dropped before they
        // reach this point. Scaled by (2, 1, 1), a normal along (1, 1, 0) becomes (0.5, 1, 0)
        // before it is normalised.
        const Vec3 sc = item.scale;
        // Normals transform by the inverse transpose: rotation times inverse scale.
        const Mat4 normal = Mat4::TRS(Vec3::Zero(), item.rotation, Vec3(1.0f / sc.x, 1.0f / sc.y, 1.0f / sc.z));
        std::array<float, 9> n3{};
        // Stored column by column, as the GL_FALSE in the upload below says.
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r) n3[static_cast<std::size_t>(c * 3 + r)] = normal.At(r, c);
        }
        lit.Set("uModel", model);
        glUniformMatrix3fv(lit.Loc("uNormalMatrix"), 1, GL_FALSE, n3.data());
        lit.Set("uScale", Vec3(std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)));
        const Material& mat = item.material;
        lit.Set("uColor", Linear(mat.color));
        lit.Set("uEmission", Rgb(Linear(mat.emission)));
        bool found = false;
        const GLuint tex = Texture(mat.texture, found);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        // 0 means plain colour, 1 box projection and 2 the mesh's own coordinates. The last needs
        // the material to ask for it and the caller to allow it.
        lit.Set("uTexMode", found ? (meshUV && mat.meshUV ? 2 : 1) : 0);
        lit.Set("uTexScale", std::isfinite(mat.textureScale) && mat.textureScale > 0 ? mat.textureScale : 1.0f);
        lit.Set("uUnlit", mat.unlit ? 1 : 0);
        lit.Set("uSpecular", mathf::Clamp01(mat.specular));
        // The texture's relief, where it has a map; a skinned body's box coordinates
        // are its bind pose, so it keeps its plain normals.
        const auto surface = found && item.skin == nullptr ? surfaceMaps.find(mat.texture) : surfaceMaps.end();
        // A relief of zero, below zero or not finite turns the map off altogether.
        const bool relief = surface != surfaceMaps.end() && std::isfinite(mat.relief) && mat.relief > 0.0f;
        glActiveTexture(GL_TEXTURE2);
        // Without relief the unit gets the white texture, so that no map from an earlier item
        // stays bound.
        glBindTexture(GL_TEXTURE_2D, relief ? surface->second : white);
        glActiveTexture(GL_TEXTURE0);
        lit.Set("uSurfaceMode", relief ? 1 : 0);
        lit.Set("uRelief", relief ? std::min(mat.relief, 4.0f) : 0.0f);
        // -1 tells the shader that the material gives no roughness. Any negative or non-finite
        // value is brought to that one number.
        lit.Set("uRoughness", std::isfinite(mat.roughness) && mat.roughness >= 0.0f ? std::min(mat.roughness, 1.0f) : -1.0f);
    }

    // The item's joint matrices into a program with the skinning block; false (and
    // one warning) when the frame does not hold them.
    bool SetJoints(Program& program, const nw::DrawItem& item) {
        // Counted in floats: the first joint 10 with 20 joints needs (10 + 20) * 16 = 480.
        // Negative numbers would wrap round in this cast, which is why both are also tested by
        // themselves.
        const std::size_t end = static_cast<std::size_t>(item.firstJoint + item.jointCount) * 16;
        if (frameJoints == nullptr || item.firstJoint < 0 || item.jointCount <= 0 ||
            item.jointCount > kMaxSkinJoints || end > frameJoints->size()) {
            ++stats.skippedItems;
            WarnOnce("skin", "Renderer: a skinned draw item has no joints or a bad pose; skipped");
            return false;
        }
        program.Set("uJointCount", item.jointCount);
        glUniformMatrix4fv(program.Loc("uJoints"), item.jointCount, GL_FALSE,
                           frameJoints->data() + static_cast<std::size_t>(item.firstJoint) * 16);
        return true;
    }

    // A skinned body: the plain path with the joint matrices set and its own
    // buffers. (A shadow-depth pass must skin the same way: the same block,
    // the same uniforms.)
    void DrawSkinned(const nw::DrawItem& item) {
        const skinning::GpuCache::Buffers* b = skinned.Get(*item.skin, item.skinLod);
        if (b == nullptr || !Finite(item.position) || !Finite(item.rotation) || !Finite(item.scale)) {
            ++stats.skippedItems;
            WarnOnce("skin", "Renderer: a skinned draw item has no joints or a bad pose; skipped");
            return;
        }
        const Vec3 s = item.scale;
        if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return;
        glUseProgram(lit.id);
        if (!SetJoints(lit, item)) return;
        // Skinned bodies box-project their texture (SkinnedMeshRenderer.h), whatever the material says.
        SetItemUniforms(item, Mat4::TRS(item.position, item.rotation, s), /*meshUV=*/false);
        glBindVertexArray(b->vao);
        glDrawElements(GL_TRIANGLES, b->indexCount, GL_UNSIGNED_INT, nullptr);
        // Set back so that a plain draw that follows is not bent by these joints.
        lit.Set("uJointCount", 0);
        ++stats.drawCalls;
        stats.triangles += b->indexCount / 3;
    }

    static void SetBlend(BlendMode b) {
        if (b == BlendMode::Additive) {
            // Adds the colour times its alpha and leaves what is there, so glows build up. The
            // second pair of factors, here and below, keeps the target's own alpha unchanged.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
    }

    // origin is the lower left corner, and right and up are whole edges, not halves. Six vertices
    // are appended, two triangles without an index buffer; uv0 belongs to origin and uv1 to the
    // opposite corner.
    void PushQuad(Vec3 origin, Vec3 right, Vec3 up, Vec2 uv0, Vec2 uv1, Color c) {
        const Vec3 p00 = origin, p10 = origin + right, p11 = origin + right + up, p01 = origin + up;
        const auto v = [&](Vec3 p, float u, float t) { scratch.push_back({p.x, p.y, p.z, u, t, c.r, c.g, c.b, c.a}); };
        // Clockwise seen from the front, like every mesh; quads are drawn without culling anyway.
        v(p00, uv0.x, uv0.y);
        v(p01, uv0.x, uv1.y);
        v(p11, uv1.x, uv1.y);
        v(p00, uv0.x, uv0.y);
        v(p11, uv1.x, uv1.y);
        v(p10, uv1.x, uv0.y);
    }

    void BuildWorldQuads(const RenderFrame& f, const CameraView& cam, const std::vector<Sprite>& bursts) {
        // Billboards take the camera's own axes, so they lie parallel to the picture and do not
        // turn towards the eye one by one.
        const Mat4 camRot = Mat4::Rotation(cam.rotation);
        const Vec3 camRight = camRot.TransformVector(Vec3::Right());
        const Vec3 camUp = camRot.TransformVector(Vec3::Up());
        const auto addSprite = [&](const Sprite& s) {
            if (!Finite(s.position) || !(s.size.x > 0) || !(s.size.y > 0)) return;
            QuadItem q;
            bool found = false;
            q.texture = Texture(s.texture, found);
            // Quads are drawn with blending on, so Opaque has no path of its own and is treated as
            // Alpha.
            q.blend = s.blend == BlendMode::Opaque ? BlendMode::Alpha : s.blend;
            q.depthTest = s.depthTest;
            q.fog = s.fog;
            q.distance = Vec3::Distance(s.position, cam.position);
            q.first = scratch.size();
            Vec3 right = camRight, up = camUp;
            if (!s.billboard) {
                const Mat4 r = Mat4::Rotation(s.rotation);
                right = r.TransformVector(Vec3::Right());
                up = r.TransformVector(Vec3::Up());
            }
            right *= s.size.x;
            up *= s.size.y;
            // The edges already carry the size, so stepping back half of each puts the sprite's
            // centre on its position.
            PushQuad(s.position - right * 0.5f - up * 0.5f, right, up, {0, 0}, {1, 1}, Linear(s.color));
            q.count = scratch.size() - q.first;
            quadItems.push_back(q);
        };
        for (const Sprite& s : f.sprites) addSprite(s);
        for (const Sprite& s : bursts) addSprite(s);
        // Without a font the texts are left out, while the sprites above are already in the list.
        if (!font) return;
        const float layoutSize = 64.0f;  // glyph pixels per em before scaling to metres
        for (const WorldText& t : f.texts) {
            if (t.text.empty() || !Finite(t.position) || !(t.size > 0)) continue;
            const TextLayout layout = font->Layout(t.text, layoutSize, TextBox{UiRect{}, t.align, t.valign, false});
            QuadItem q;
            q.texture = fontTexture;
            q.depthTest = t.depthTest;
            q.fog = t.fog;
            q.distance = Vec3::Distance(t.position, cam.position);
            q.first = scratch.size();
            Vec3 right = camRight, up = camUp;
            if (!t.billboard) {
                const Mat4 r = Mat4::Rotation(t.rotation);
                right = r.TransformVector(Vec3::Right());
                up = r.TransformVector(Vec3::Up());
            }
            // Turns layout pixels into metres: a text of size 0.32 gives 0.32 / 64 = 0.005, so a
            // glyph 32 pixels wide becomes 0.16 wide.
            const float k = t.size / layoutSize;
            const Color c = Linear(t.color);
            // The glyphs of one text share one QuadItem, so the text is sorted as a whole and
            // cannot be torn apart by a sprite.
            for (const GlyphQuad& g : layout.quads) {
                const Vec3 o = t.position + right * (g.x0 * k) + up * (g.y0 * k);
                PushQuad(o, right * ((g.x1 - g.x0) * k), up * ((g.y1 - g.y0) * k), {g.u0, g.v0}, {g.u1, g.v1}, c);
            }
            q.count = scratch.size() - q.first;
            quadItems.push_back(q);
        }
    }

    // Draws quadItems in order, merging neighbours that share a state.
    void DrawQuadItems(const Mat4& viewProj, const CameraView& cam, const Fog& fog, bool world) {
        // Expects quadItems to be in drawing order already; DrawScene sorts it and DrawUi fills it
        // in order.
        if (quadItems.empty()) return;
        std::vector<QuadVertex> ordered;
        ordered.reserve(scratch.size());
        struct Batch {
            GLuint texture;
            BlendMode blend;
            bool depthTest, fog;
            std::size_t first, count;
        };
        std::vector<Batch> batches;
        for (const QuadItem& q : quadItems) {
            // A text that laid out to no glyphs leaves an empty range.
            if (q.count == 0) continue;
            const std::size_t first = ordered.size();
            ordered.insert(ordered.end(), scratch.begin() + static_cast<std::ptrdiff_t>(q.first),
                           scratch.begin() + static_cast<std::ptrdiff_t>(q.first + q.count));
            // Only direct neighbours are merged, because joining others would change what lies on
            // top of what. Items with textures A, A, B, A and the same state otherwise give three
            // batches.
            if (!batches.empty() && batches.back().texture == q.texture && batches.back().blend == q.blend &&
                batches.back().depthTest == q.depthTest && batches.back().fog == q.fog) {
                batches.back().count += q.count;
            } else {
                batches.push_back({q.texture, q.blend, q.depthTest, q.fog, first, q.count});
            }
        }
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        // Grows to twice the need, so a slowly rising number of quads does not get a new buffer
        // each frame. Otherwise the old storage is written over from its start.
        if (ordered.size() > quadCapacity) {
            quadCapacity = ordered.size() * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity * sizeof(QuadVertex)), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ordered.size() * sizeof(QuadVertex)), ordered.data());
        glUseProgram(quad.id);
        quad.Set("uViewProj", viewProj);
        quad.Set("uTex", 0);
        quad.Set("uCamPos", cam.position);
        SetFog(quad, fog);
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Quads are tested against the scene but write no depth, so the clear parts of one do not
        // cut holes into those behind it.
        glDepthMask(GL_FALSE);
        for (const Batch& b : batches) {
            // The UI passes world as false and gets neither depth test nor fog, whatever the items
            // say.
            if (world && b.depthTest) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
            if (!world || !b.fog) quad.Set("uFogMode", 0); else SetFog(quad, fog);
            quad.Set("uAdditive", b.blend == BlendMode::Additive ? 1 : 0);
            SetBlend(b.blend);
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            ++stats.drawCalls;
        }
        // Puts back what the next pass expects. The depth mask matters most, since a later depth
        // clear would do nothing with it off.
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
    }

    void DrawSky(const Sky& k, const CameraView& cam, const Mat4& viewProj) {
        glEnable(GL_DEPTH_TEST);
        // The sky comes after the opaque items, so pixels they cover can be rejected. It writes no
        // depth, which leaves blended items drawn later unhindered.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky.id);
        // The inverse leads from a place on the screen back to a point in the world, and with the
        // camera's position to a direction.
        sky.Set("uInvViewProj", Mat4::Inverse(viewProj));
        sky.Set("uCamPos", cam.position);
        sky.Set("uHorizon", Rgb(Linear(k.horizon)));
        sky.Set("uZenith", Rgb(Linear(k.zenith)));
        // A zero or non-finite direction cannot be normalised, so the default moon takes its
        // place.
        const Vec3 moon = Finite(k.moonDirection) && k.moonDirection.SqrMagnitude() > 0 ? k.moonDirection.Normalized()
                                                                                         : Sky{}.moonDirection.Normalized();
        sky.Set("uMoonDir", moon);
        sky.Set("uMoonColor", Rgb(Linear(k.moon)));
        sky.Set("uStars", mathf::Clamp01(k.stars));
        sky.Set("uClouds", mathf::Clamp01(k.clouds));
        sky.Set("uTreeLine", mathf::Clamp(k.treeLine, 0.0f, 0.5f));
        // The three vertices carry no attributes, but a core profile refuses to draw without a
        // vertex array bound.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        // The blended items that follow set uniforms of the lit program and expect it to be in
        // use.
        glUseProgram(lit.id);
    }

    void DrawScene(const RenderFrame& f, const CameraView& cam, float aspect, const std::vector<Sprite>& bursts,
                   bool shadows) {
        // Runs once per eye. The order is opaque items, sky, blended items, then sprites and
        // texts, so that whatever is see-through finds its background already drawn.
        const Mat4 viewProj = ProjectionMatrix(cam, aspect) * ViewMatrix(cam);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Front faces are clockwise here, the opposite of GL's default, to match how the meshes
        // are wound.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        SetLitFrame(f, cam, viewProj, shadows);

        const Frustum frustum(viewProj);
        std::vector<const Placed*> opaque, blended;
        for (const Placed& p : placed) {
            // The room test is a single mask operation and comes before the six planes. The
            // counters rise once per eye, so in stereo an item can be counted twice.
            if ((p.rooms & seenRooms) == 0) {
                ++stats.roomCulledItems;
                continue;
            }
            if (!frustum.Sees(p.centre, p.radius)) {
                ++stats.culledItems;
                continue;
            }
            (p.opaque ? opaque : blended).push_back(&p);
        }
        // Near to far, so hidden surfaces fail the depth test before they are shaded.
        const auto dist = [&](const Placed* p) { return Vec3::Distance(p->item->position, cam.position); };
        std::stable_sort(opaque.begin(), opaque.end(), [&](auto* a, auto* b) { return dist(a) < dist(b); });
        for (const Placed* p : opaque) DrawItem(*p);
        // When the sky program failed to link its id is 0, and the cleared background stays
        // visible.
        if (f.sky.enabled && sky.id != 0) DrawSky(f.sky, cam, viewProj);
        // Far to near, since each blended surface mixes with what is already behind it.
        std::stable_sort(blended.begin(), blended.end(), [&](auto* a, auto* b) { return dist(a) > dist(b); });
        if (!blended.empty()) {
            glEnable(GL_BLEND);
            // A blended surface must not write depth, or it would hide others that overlap it.
            glDepthMask(GL_FALSE);
            for (const Placed* p : blended) {
                SetBlend(p->item->material.blend);
                DrawItem(*p);
            }
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }

        // scratch and quadItems are shared with DrawUi and hold the other eye's or an earlier
        // frame's quads until cleared here.
        scratch.clear();
        quadItems.clear();
        BuildWorldQuads(f, cam, bursts);
        // Far to near, and everything that ignores depth (the reticle) last, on top.
        std::stable_sort(quadItems.begin(), quadItems.end(), [](const QuadItem& a, const QuadItem& b) {
            // Items that use the depth test sort first as a group, whatever their distance.
            if (a.depthTest != b.depthTest) return a.depthTest;
            return a.distance > b.distance;
        });
        DrawQuadItems(viewProj, cam, f.fog, true);
    }

    void DrawUi(const RenderFrame& f, int vx, int vy, int vw, int vh) {
        if (f.ui.empty()) return;
        Vec2 canvas = f.canvasSize;
        if (!(canvas.x > 0) || !(canvas.y > 0)) canvas = Vec2(static_cast<float>(vw), static_cast<float>(vh));
        // The canvas keeps its shape and is centred: scaled to fit the view.
        const float scale = std::min(static_cast<float>(vw) / canvas.x, static_cast<float>(vh) / canvas.y);
        // A canvas of 1000 by 1000 in a view of 2000 by 1000 has scale 1 and left -500, so the
        // projection runs from -500 to 1500 and the canvas sits in the middle.
        const float left = -(static_cast<float>(vw) - canvas.x * scale) * 0.5f / scale;
        const float bottom = -(static_cast<float>(vh) - canvas.y * scale) * 0.5f / scale;
        const Mat4 ortho = Mat4::Orthographic(left, left + static_cast<float>(vw) / scale, bottom,
                                              bottom + static_cast<float>(vh) / scale);
        scratch.clear();
        quadItems.clear();
        // Elements keep the order of the list, so a later one covers an earlier one.
        for (const UiElement& e : f.ui) {
            QuadItem q;
            q.first = scratch.size();
            q.fog = false;
            q.depthTest = false;
            const UiRect& r = e.rect;
            if (e.kind == UiElement::Kind::Text) {
                if (!font || e.text.empty()) continue;
                q.texture = fontTexture;
                const TextLayout layout = font->Layout(e.text, e.fontSize, TextBox{r, e.align, e.valign, e.wrap});
                for (const GlyphQuad& g : layout.quads) {
                    // The colour goes in without Linear, unlike in the world pass, because the UI
                    // is drawn after the post pass straight into the 8-bit target.
                    PushQuad({g.x0, g.y0, 0}, {g.x1 - g.x0, 0, 0}, {0, g.y1 - g.y0, 0}, {g.u0, g.v0}, {g.u1, g.v1}, e.color);
                }
            } else {
                // Also drops a rectangle whose size is NaN.
                if (!(r.width > 0) || !(r.height > 0)) continue;
                bool found = false;
                q.texture = e.kind == UiElement::Kind::Image ? Texture(e.texture, found) : white;
                PushQuad({r.x, r.y, 0}, {r.width, 0, 0}, {0, r.height, 0}, {0, 0}, {1, 1}, e.color);
            }
            q.count = scratch.size() - q.first;
            quadItems.push_back(q);
        }
        glViewport(vx, vy, vw, vh);
        DrawQuadItems(ortho, CameraView{}, Fog{}, false);
    }
};

// Makes no GL call, so a Renderer can exist before there is a window; Init does the work.
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the full Impl type to delete it.
Renderer::~Renderer() = default;

bool Renderer::Init(Window& window) {
    [[maybe_unused]] const DriverAllocations driverAllocations;  // shader compilation in the driver
    Impl& im = *impl_;
    im.Release();
    im.window = &window;
    window.MakeCurrent();
    // epoxy gives the version as major times ten plus minor, so 33 is OpenGL 3.3.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        Log("Renderer: OpenGL 3.3 is not available (version " + std::to_string(epoxy_gl_version()) + ")");
        return false;
    }
    std::string error;
    // The strings built by WithSkinning are temporaries that live until the end of the full
    // statement, which is long enough for the call to use their pointers.
    im.lit.id = LinkProgram(skinning::WithSkinning(shaders::kLitVertex).c_str(),
                            skinning::WithSkinning(shaders::kLitFragment).c_str(), error);
    if (im.lit.id == 0) {
        Log("Renderer: lit shader failed: " + error);
        return false;
    }
    im.quad.id = LinkProgram(shaders::kQuadVertex, shaders::kQuadFragment, error);
    if (im.quad.id == 0) {
        Log("Renderer: quad shader failed: " + error);
        // Deleted by hand, since ready is still false at this point and Release would do nothing.
        glDeleteProgram(im.lit.id);
        return false;
    }
    im.post.id = LinkProgram(shaders::kPostVertex, shaders::kPostFragment, error);
    if (im.post.id == 0) {
        Log("Renderer: post shader failed: " + error);
        glDeleteProgram(im.lit.id);
        glDeleteProgram(im.quad.id);
        return false;
    }
    im.sky.id = LinkProgram(shaders::kPostVertex, shaders::kSkyFragment, error);
    // Sky and shadows can be done without, so their failure is logged and start-up goes on; the
    // lit, quad and post programs cannot.
    if (im.sky.id == 0) Log("Renderer: sky shader failed: " + error + "; skies show the background colour");
    im.depth.id = LinkProgram(skinning::WithSkinning(shaders::kDepthVertex).c_str(), shaders::kDepthFragment, error);
    im.shadowsOk = im.depth.id != 0;
    if (!im.shadowsOk) Log("Renderer: shadow shader failed: " + error + "; running without shadows");
    im.ready = true;
    // Anisotropic filtering became part of the core in OpenGL 4.6 and is an extension before that.
    // The driver's maximum is then capped at 4.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") || epoxy_gl_version() >= 46) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &im.anisotropy);
        im.anisotropy = std::min(im.anisotropy, 4.0f);
    }

    glGenVertexArrays(1, &im.emptyVao);
    glGenVertexArrays(1, &im.quadVao);
    glGenBuffers(1, &im.quadVbo);
    glBindVertexArray(im.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, im.quadVbo);
    // With a stride of 36 bytes the attributes start at 0, 12 and 20. The vertex array remembers
    // this layout, so drawing only has to bind it.
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
    glBindVertexArray(0);

    for (const std::string& name : ProceduralTextureNames()) {
        // Sprite shapes are clamped and all others repeat, so that surfaces can be tiled.
        im.textures[name] = im.Upload(GenerateTexture(name, 256), !IsSpriteTexture(name));
    }
    im.white = im.textures["white"];

    im.font = Font::LoadDefault();
    if (im.font) {
        glGenTextures(1, &im.fontTexture);
        glBindTexture(GL_TEXTURE_2D, im.fontTexture);
        // The atlas has one byte per pixel, so its rows need not end on the four-byte boundary GL
        // assumes by default.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, im.font->AtlasWidth(), im.font->AtlasHeight(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, im.font->AtlasPixels().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Coverage becomes alpha of white, so the quad shader tints glyphs like any sprite.
        const std::array<GLint, 4> swizzle{GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle.data());
    }

    for (BuiltinMesh kind : {BuiltinMesh::Box, BuiltinMesh::Plane, BuiltinMesh::Quad, BuiltinMesh::Cylinder,
                             BuiltinMesh::Sphere, BuiltinMesh::Capsule}) {
        im.builtins[static_cast<std::size_t>(kind)] = im.Create(MakeBuiltinMesh(kind), std::string(BuiltinMeshName(kind)));
    }
    const GLenum err = glGetError();
    // An error here is only logged: start-up still counts as a success.
    if (err != GL_NO_ERROR) Log("Renderer: OpenGL error " + std::to_string(err) + " during start-up");
    return true;
}

bool Renderer::IsReady() const { return impl_->ready; }

std::string Renderer::DeviceName() const {
    if (!impl_->ready) return {};
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return s != nullptr ? s : "";
}

MeshId Renderer::Builtin(BuiltinMesh kind) const { return impl_->builtins[static_cast<std::size_t>(kind)]; }

MeshId Renderer::FindMesh(std::string_view name) const {
    BuiltinMesh kind{};
    // Built-in names are tried first, so a created mesh that bears one of them is not found by it.
    if (BuiltinMeshFromName(name, kind)) return Builtin(kind);
    for (std::uint32_t i = 0; i < impl_->meshes.SlotCount(); ++i) {
        const auto* m = impl_->meshes.At(i);
        // Meshes without a name cannot be looked up. If two share a name, the one in the lower
        // slot is returned.
        if (m && !m->name.empty() && m->name == name) return impl_->meshes.HandleAt(i);
    }
    return {};
}

MeshId Renderer::CreateMesh(const MeshData& data, const std::string& name) {
    if (!impl_->ready) {
        Log("Renderer: mesh '" + name + "' made before the renderer started; refused");
        return {};
    }
    return impl_->Create(data, name);
}

void Renderer::DestroyMesh(MeshId id) {
    if (!impl_->ready || impl_->Mesh(id) == nullptr) return;
    // Others may hold a built-in's handle for as long as they like, so a request to destroy one is
    // ignored.
    for (MeshId b : impl_->builtins) {
        if (b == id) return;  // built-ins live as long as the renderer
    }
    impl_->FreeMesh(id);
}

bool Renderer::IsMeshValid(MeshId id) const { return impl_->Mesh(id) != nullptr; }

bool Renderer::CreateTexture(const std::string& name, const Image& image) {
    if (!impl_->ready || name.empty() || image.Empty()) {
        Log("Renderer: texture '" + name + "' refused (renderer not started, no name or no pixels)");
        return false;
    }
    auto it = impl_->textures.find(name);
    // The new texture is uploaded before the old one is deleted, and replacing the map's entry
    // keeps the name usable throughout.
    const GLuint t = impl_->Upload(image, !IsSpriteTexture(name));
    if (it != impl_->textures.end()) {
        glDeleteTextures(1, &it->second);
        it->second = t;
    } else {
        impl_->textures.emplace(name, t);
    }
    // white is a copy of the GL name, not a lookup. Without this line plain drawing would go on
    // using the texture deleted just above.
    if (name == "white") impl_->white = t;
    return true;
}

bool Renderer::LoadTexture(const std::string& name, const std::string& path) {
    std::string error;
    const Image img = LoadImageFile(path, &error);
    if (img.Empty()) {
        Log("Renderer: " + error);
        return false;
    }
    return CreateTexture(name, img);
}

void Renderer::LoadSurfaceMaps(const std::string& dir) {
    Impl& im = *impl_;
    if (!im.ready || dir == im.surfaceDir) return;
    // Noted before anything is read, so a folder with missing files is not tried again on each
    // call.
    im.surfaceDir = dir;
    for (const std::string& name : SurfaceMapNames()) {
        const std::string path = dir + "/" + name + ".surface.png";
        std::string error;
        const Image img = LoadImageFile(path, &error);
        if (img.Empty()) {
            Log("Renderer: surface map " + path + ": " + error + "; '" + name + "' is drawn without relief");
            continue;
        }
        // A fresh entry starts at 0 and has nothing to free; for a name that was there before, the
        // old texture goes first.
        auto [it, added] = im.surfaceMaps.emplace(name, 0);
        if (!added) glDeleteTextures(1, &it->second);
        // Repeats like the texture it belongs to, and stays linear because it holds data and not
        // colours.
        it->second = im.Upload(img, /*repeat=*/true, /*srgb=*/false);
    }
}

bool Renderer::HasTexture(std::string_view name) const { return impl_->textures.count(std::string(name)) != 0; }

void Renderer::Render(const RenderFrame& f) {
    Impl& im = *impl_;
    if (!im.ready) return;
    // Cleared before the size test, so that a frame skipped for an empty window reports zeros and
    // not the frame before.
    im.stats = RenderStats{};
    const int w = im.window->Width(), h = im.window->Height();
    if (w <= 0 || h <= 0 || !im.EnsureTargets(w, h)) return;

    std::vector<Sprite> bursts;
    // The bursts are expanded once, so both eyes draw the same sparks.
    for (const ParticleBurst& b : f.bursts) ExpandParticleBurst(b, bursts);

    glBindFramebuffer(GL_FRAMEBUFFER, im.sceneFbo);
    glViewport(0, 0, w, h);
    const Color bg = Linear(f.camera.background);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    // Needed before the clear, which leaves depth alone while the mask is off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const int eyes = f.stereo.enabled ? 2 : 1;
    const int eyeWidth = w / eyes;
    // Has to be set before the shadow and scene passes, which both look up joints through it.
    im.frameJoints = &f.jointMatrices;
    im.PlaceItems(f);
    im.PlaceInRooms(f, static_cast<float>(eyeWidth) / static_cast<float>(h), eyes);
    // Lights are chosen once from the middle camera, so both eyes see the same lamps and share one
    // set of shadow maps.
    im.ChooseLights(f);
    const bool shadows = im.RenderShadows(f.shadows, f.lampShadows);
    // The shadow pass may have left another framebuffer bound, and it changed the viewport, which
    // is set for each eye below.
    glBindFramebuffer(GL_FRAMEBUFFER, im.sceneFbo);
    for (int eye = 0; eye < eyes; ++eye) {
        glViewport(eye * eyeWidth, 0, eyeWidth, h);
        const CameraView cam = eyes == 2 ? EyeView(f.camera, eye == 0 ? -1 : 1, f.stereo.eyeSeparation) : f.camera;
        im.DrawScene(f, cam, static_cast<float>(eyeWidth) / static_cast<float>(h), bursts, shadows);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, im.finalFbo);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(im.post.id);
    im.post.Set("uScene", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, im.sceneColor);
    const PostEffect& p = f.post;
    // A bloom that is not a number becomes 0 and takes the cheap path without mip levels.
    const float bloom = std::isfinite(p.bloom) ? mathf::Clamp01(p.bloom) : 0.0f;
    // The bloom reads blurred mip levels. Without it the scene stays a plain texture: a mipmap
    // filter on it alone costs the software renderer a sixth of a frame.
    if (bloom > 0.0f) {
        // Has to wait until both eyes are drawn, since the levels are made from the finished
        // picture.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    // The level below counts halvings: a height of 1080 gives log2(1080 / 64), about 4.1, and a
    // small window stops at 1.
    im.post.Set("uBloom", bloom * 4.0f);
    // About a 1/64 of the view's height for the tight glow, whatever the window size.
    im.post.Set("uBloomLod", std::max(1.0f, std::log2(static_cast<float>(h) / 64.0f)));
    im.post.Set("uVignette", p.enabled ? 1 : 0);
    im.post.Set("uInner", p.vignetteInnerRadius);
    im.post.Set("uExpansion", p.vignetteExpansionRadius);
    im.post.Set("uStrength", mathf::Clamp01(p.vignetteStrength));
    im.post.Set("uGrain", std::max(0.0f, p.grain));
    // An exposure that is zero, negative or not finite would blacken or spoil the picture, so 1
    // takes its place.
    im.post.Set("uExposure", std::isfinite(p.exposure) && p.exposure > 0 ? p.exposure : 1.0f);
    im.post.Set("uTime", f.time);
    im.post.Set("uEyeSize", Vec2(static_cast<float>(eyeWidth), static_cast<float>(h)));
    glBindVertexArray(im.emptyVao);
    for (int eye = 0; eye < eyes; ++eye) {
        glViewport(eye * eyeWidth, 0, eyeWidth, h);
        // In stereo each eye covers half the texture, so the second reads from u = 0.5 to 1.
        const float uw = static_cast<float>(eyeWidth) / static_cast<float>(w);
        glUniform4f(im.post.Loc("uUVRect"), static_cast<float>(eye) * uw, 0.0f, uw, 1.0f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++im.stats.drawCalls;
    }
    // Drawn after the post pass, so grain, vignette and exposure do not touch the UI.
    for (int eye = 0; eye < eyes; ++eye) im.DrawUi(f, eye * eyeWidth, 0, eyeWidth, h);

    // Copied and not drawn directly to the window, so that finalFbo still holds the whole picture
    // for ReadPixels.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, im.finalFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    im.hasFrame = true;
}

Image Renderer::ReadPixels() const {
    const Impl& im = *impl_;
    Image img;
    if (!im.ready || !im.hasFrame || im.finalFbo == 0) return img;
    img.width = im.targetWidth;
    img.height = im.targetHeight;
    img.rgba.resize(static_cast<std::size_t>(img.width * img.height * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, im.finalFbo);
    // Rows are packed without padding, to match the size of the vector. GL delivers the bottom row
    // first, and the rows stay in that order here.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Every fourth byte from index 3 is an alpha; set to 255 so that the picture is solid whatever
    // the target held.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool Renderer::Screenshot(const std::string& path) const {
    // Reads the last frame drawn and does not draw a new one, so a Render must have succeeded
    // before.
    const Image img = ReadPixels();
    if (img.Empty()) {
        Log("Renderer: no frame to write to '" + path + "'");
        return false;
    }
    if (!WritePng(path, img)) {
        Log("Renderer: cannot write screenshot '" + path + "'");
        return false;
    }
    return true;
}

// The reference shows live counters that the next Render resets; copy them to compare frames.
const RenderStats& Renderer::Stats() const { return impl_->stats; }

// Null before Init, or when no font could be loaded; the renderer keeps ownership.
const Font* Renderer::DefaultFont() const { return impl_->font.get(); }

bool Renderer::ShadowsAvailable() const { return impl_->ready && impl_->shadowsOk; }

void Renderer::SimulateShadowFailure() {
    impl_->forceShadowFailure = true;
    // Removing the atlas makes the next shadowed frame call EnsureShadows in full, where the flag
    // sends it down the failure path. Before Init there is nothing to remove, and the flag alone
    // waits for the first attempt.
    if (impl_->ready) impl_->DeleteShadows();
}

}  // namespace nw
