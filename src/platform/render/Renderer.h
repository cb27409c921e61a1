#pragma once
// Draws a RenderFrame with OpenGL 3.3 core on a Window's context: lit meshes
// (ambient, point and spot lights, distance fog, a visible flashlight beam),
// world sprites, particle bursts and 3D text, the screen post effect, then the
// screen-space UI, in one or two (side-by-side stereo) eye views.
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Font.h"
#include "platform/render/MeshData.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/RenderFrame.h"

namespace nw {

class Window;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int pointLights = 0;   // used this frame, after the nearest-16 cut
    int spotLights = 0;
    int skippedItems = 0;  // stale meshes, non-finite poses
    int culledItems = 0;   // outside the view frustum (per eye)
    int roomCulledItems = 0;  // in rooms the view does not reach (per eye)
    int shadowedLights = 0;
    int shadowTiles = 0;   // shadow map tiles drawn this frame (cached lamp faces are not)
    int shadowDrawCalls = 0;
    int shadowTriangles = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs the window's context current. False, with a log line, when the
    // context lacks what the renderer needs; Render then does nothing.
    bool Init(Window& window);
    bool IsReady() const;
    // The GL_RENDERER string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string DeviceName() const;

    MeshId Builtin(BuiltinMesh kind) const;
    // Built-in names ("box", "sphere", ...) and names given to CreateMesh; invalid if unknown.
    MeshId FindMesh(std::string_view name) const;
    // Invalid (with a log line naming the fault) when the data cannot be drawn.
    MeshId CreateMesh(const MeshData& data, const std::string& name = {});
    void DestroyMesh(MeshId id);
    bool IsMeshValid(MeshId id) const;

    // Registers or replaces a texture by name (swapping a material's texture is
    // then just a change of its name).
    bool CreateTexture(const std::string& name, const Image& image);
    bool LoadTexture(const std::string& name, const std::string& path);
    bool HasTexture(std::string_view name) const;
    // Reads the surface textures' normal and roughness maps (DIR/NAME.surface.png,
    // written by tools/surface_maps); a missing or unreadable one is logged and its
    // texture drawn flat. Reading the same folder again does nothing.
    void LoadSurfaceMaps(const std::string& dir);

    // Draws the frame into the window's back buffer; Window::SwapBuffers shows it.
    void Render(const RenderFrame& frame);
    // The last rendered frame as it appeared (post effect and UI included).
    Image ReadPixels() const;
    // Writes the last frame as PNG; false (with a log line) if there is none or
    // the file cannot be written.
    bool Screenshot(const std::string& path) const;

    const RenderStats& Stats() const;
    // False once shadows have been given up (no depth target on this driver).
    bool ShadowsAvailable() const;
    // Makes the next shadow set-up fail as on a driver without a complete depth
    // target, so the fallback can be seen and tested.
    void SimulateShadowFailure();
    const Font* DefaultFont() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nw
