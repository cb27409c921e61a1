#pragma once
// Turns the scene into a RenderFrame and draws it, once per frame after
// LateUpdate. A world renders only when a Renderer is attached to it (the
// windowed game); headless worlds never attach one, and then the system does
// nothing but one pointer test a frame.
//
// The frame: the main camera (Camera::Main), every active and enabled
// RenderComponent in scene order (meshes, lights, sprites, texts, flashes),
// the scene's fog and ambient (RenderSettings.h), the camera's
// PostEffectSettings (the vignette is off without one), then what other
// folders add through RenderHooks.h.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/World.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/RenderHooks.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkinnedMesh.h"

namespace nw {

class Renderer;
class Window;

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(World& world);
    static RenderSystem* Of(World& world) { return world.GetSystem<RenderSystem>(); }

    // Frames are drawn with this renderer from now on, at the window's size;
    // the window may be null (then the input facade's screen size is used).
    void Attach(Renderer& renderer, Window* window);
    void Detach();
    bool Attached() const { return renderer_ != nullptr; }

    // Meshes by name when no renderer is attached (tests, tools); with a
    // renderer its own names are used.
    void SetMeshFinder(std::function<MeshId(std::string_view)> finder) { finder_ = std::move(finder); }

    // Builds this moment's frame for a view of viewSize pixels (both eyes together in stereo).
    void BuildFrame(RenderFrame& out, Vec2 viewSize);
    // The frame drawn last (empty before the first one).
    const RenderFrame& LastFrame() const { return frame_; }
    long long FramesRendered() const { return framesRendered_; }
    // Per-frame cost of the frames drawn since Attach: draw calls and triangles
    // (the scene, shadow maps included), mean and maximum, and real milliseconds.
    struct FrameCost {
        long long frames = 0;
        double drawCalls = 0, triangles = 0, milliseconds = 0, shadowTiles = 0, shadowDrawCalls = 0;  // sums
        double roomCulled = 0;  // items left out as standing in rooms the view does not reach
        int maxDrawCalls = 0, maxTriangles = 0;
        double maxMilliseconds = 0;
    };
    const FrameCost& Cost() const { return cost_; }
    // "draw calls 120 mean, 180 max; triangles 40k mean, 52k max; 95.0 ms a frame mean, 140.2 max".
    std::string CostLine() const;

    const SceneRenderSettings& Settings() const { return settings_; }
    // The player's brightness: a factor on every scene's exposure (1 leaves it as authored).
    void SetBrightness(float factor) { brightness_ = factor; }
    float Brightness() const { return brightness_; }
    // Quality 0 (low), 1 (mid) or 2 (high): the costly glow of lamps and flashlight
    // beams in the foggy air is halved at mid and left out at low.
    // Shadows follow it too: none at low, the flashlight's at mid, the lamps' as well at high.
    void SetQualityLevel(int level) { quality_ = level < 0 ? 0 : (level > 2 ? 2 : level); }
    int QualityLevel() const { return quality_; }
    ModelLibrary& Models() { return models_; }
    SkinLibrary& Skins() { return skins_; }
    // "" when a MeshRenderer can draw this name (a registered mesh, or a model whose
    // every part is one), else what is missing.
    std::string CheckMeshName(const std::string& name);
    // "" when a texture of this name can be drawn (a procedural one, or one the
    // attached renderer holds), else what is missing.
    std::string CheckTextureName(const std::string& name) const;

    void AfterLateUpdate(World& world) override;
    void SceneLoaded(World& world, const nlohmann::json& settings) override;

private:
    MeshId FindMesh(std::string_view name) const;
    void ReportOnce(const std::string& message);

    World& world_;
    Renderer* renderer_ = nullptr;
    Window* window_ = nullptr;
    std::function<MeshId(std::string_view)> finder_;
    int quality_ = 2;
    ModelLibrary models_;
    SkinLibrary skins_;
    SceneRenderSettings settings_;
    float brightness_ = 1.0f;
    RenderFrame frame_;
    long long framesRendered_ = 0;
    FrameCost cost_;
    double lastFrameSeconds_ = -1;
    std::set<std::string, std::less<>> reported_;
    std::vector<DoorLeaf> doors_;
};

}  // namespace nw
