/*
 * Gathers the world into a RenderFrame after each late update, passes it to the attached Renderer
 * and adds up what the frames cost. AfterLateUpdate chooses the view size, lets BuildFrame refill
 * the one frame kept between updates, draws it and then reads the renderer's counters. BuildFrame
 * combines the settings stored by SceneLoaded with the quality and brightness, then adds camera,
 * rooms and components, and runs the hooks late so that they work on a filled frame. The name
 * checks answer whether a mesh or texture could be drawn, without drawing it.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/MeshData.h"
#include "platform/render/PostEffectSettings.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/RenderHooks.h"
#include "platform/render/RenderRoom.h"
#include "platform/render/Renderer.h"
#include "platform/render/Visibility.h"
#include "platform/window/Window.h"

namespace nw {

RenderSystem::RenderSystem(World& world) : world_(world), models_(world.ContentDir()), skins_(world.ContentDir()) {}

// Neither pointer is owned, so both must stay valid until Detach. The renderer should already be
// initialised, because LoadSurfaceMaps returns at once on one that is not ready.
void RenderSystem::Attach(Renderer& renderer, Window* window) {
    renderer_ = &renderer;
    window_ = window;
    renderer.LoadSurfaceMaps(world_.ContentDir() + "/textures");
}

void RenderSystem::Detach() {
    // The summary is logged before the counters are cleared. Resetting lastFrameSeconds_ keeps the
    // time spent detached from being counted as one very long frame.
    if (cost_.frames > 0) Log(world_.ActiveSceneName() + ": render " + CostLine());
    cost_ = FrameCost{};
    lastFrameSeconds_ = -1;
    renderer_ = nullptr;
    window_ = nullptr;
}

MeshId RenderSystem::FindMesh(std::string_view name) const {
    // With a renderer attached its answer is final: a name it lacks does not fall through to
    // finder_.
    if (renderer_ != nullptr) return renderer_->FindMesh(name);
    return finder_ ? finder_(name) : MeshId{};
}

std::string RenderSystem::CheckMeshName(const std::string& name) {
    // Built-in shapes count without a renderer too (headless runs, tests).
    auto known = [this](std::string_view n) {
        BuiltinMesh kind{};
        return BuiltinMeshFromName(n, kind) || FindMesh(n).Valid();
    };
    // The tests run from a single mesh to a skin and then to a composite model. A name for which
    // the skin library holds an error returns that error, before the model lookup could call it
    // unknown.
    if (known(name)) return "";
    if (skins_.Find(name) != nullptr) return "";
    if (std::string err = skins_.Error(name); !err.empty()) return err;
    const CompositeModel* model = models_.Find(name);
    if (model == nullptr) return "no mesh named '" + name.substr(0, 80) + "' (a built-in shape or a model in meshes/)";
    // Parts are resolved one level deep: a part's shape must itself be a mesh, not another model.
    // The number in the message counts from 0.
    for (std::size_t i = 0; i < model->parts.size(); ++i) {
        const ModelPart& part = model->parts[i];
        const std::string where = "mesh '" + name + "': part " + std::to_string(i) + ": ";
        if (!known(part.shape)) return where + "unknown shape '" + part.shape + "'";
        if (!part.texture.empty())
            if (std::string err = CheckTextureName(part.texture); !err.empty()) return where + err;
    }
    return "";
}

std::string RenderSystem::CheckTextureName(const std::string& name) const {
    if (IsProceduralTexture(name) || (renderer_ && renderer_->HasTexture(name))) return "";
    return "no texture named '" + name.substr(0, 80) + "' (one of the procedural textures)";
}

void RenderSystem::ReportOnce(const std::string& message) {
    // The whole text is the key, so a message that contains a number, such as the room count, is
    // logged again when the number changes.
    if (reported_.insert(message).second) Log(message);
}

void RenderSystem::SceneLoaded(World&, const nlohmann::json& settings) {
    std::vector<std::string> warnings;
    // A named null value lets the reference below bind to something that outlives the expression.
    // The settings are then replaced as a whole, so nothing carries over from the scene before.
    const nlohmann::json none;
    const nlohmann::json& render = settings.is_object() && settings.contains("render") ? settings["render"] : none;
    settings_ = SceneRenderSettings::Read(render, warnings);
    for (const std::string& w : warnings) Log(world_.ActiveSceneName() + ": " + w);
}

void RenderSystem::BuildFrame(RenderFrame& f, Vec2 viewSize) {
    // Reuse the vectors' storage from frame to frame.
    f.items.clear();
    f.jointMatrices.clear();
    f.lights.points.clear();
    f.lights.spots.clear();
    f.sprites.clear();
    f.texts.clear();
    f.bursts.clear();
    f.ui.clear();
    f.time = static_cast<float>(world_.GetTime().unscaledTime);
    f.fog = settings_.fog;
    f.sky = settings_.sky;
    f.lights.ambient = settings_.ambient;
    f.lights.ambientIntensity = settings_.ambientIntensity;
    f.post = PostEffect{};
    f.post.grain = settings_.grain;
    f.post.exposure = settings_.exposure * brightness_;
    f.post.bloom = quality_ >= 2 ? settings_.bloom : 0.0f;  // the mip chain costs a little every frame
    f.stereo = Stereo{};
    f.shadows = quality_ >= 1;
    f.lampShadows = quality_ >= 2;

    Camera* camera = Camera::Main(world_);
    // Without a camera no component is collected and the vignette is off, but the hooks and the UI
    // collectors still run, so a menu can appear over the empty view.
    if (camera == nullptr) {
        ReportOnce(world_.ActiveSceneName() + ": no enabled Camera; the view stays dark");
        f.camera = CameraView{};
    } else {
        f.camera = camera->View();
    }

    // The doors have to be known before GatherCells, which takes them together with the rooms. The
    // vector is a member so that its storage is reused.
    doors_.clear();
    if (const auto& provide = RenderHooks::Get().doors) provide(world_, doors_);
    f.cells = GatherCells(world_, doors_);
    if (f.cells.rooms.size() > visibility::kMaxRooms)
        ReportOnce(world_.ActiveSceneName() + ": " + std::to_string(f.cells.rooms.size()) + " rooms, more than the " +
                   std::to_string(visibility::kMaxRooms) + " culling by rooms takes; everything in view is drawn");

    if (camera != nullptr) {
        // The context lends references to this frame and to the libraries, and its callbacks
        // capture this, so it is meant for the Collect calls of this build alone.
        FrameContext ctx{f, [this](std::string_view n) { return FindMesh(n); }, &models_, world_.GetTime().time,
                         [this](const std::string& m) { ReportOnce(m); }, &skins_};
        for (Component* c : world_.AllComponents()) {
            if (c == nullptr || c->IsDestroying() || !c->IsActiveAndEnabled()) continue;
            if (auto* r = dynamic_cast<RenderComponent*>(c)) r->Collect(ctx);
        }
        const auto* post = camera->Object()->GetComponent<PostEffectSettings>();
        if (post != nullptr && post->Enabled()) {
            f.post.vignetteInnerRadius = post->vignetteInnerRadius;
            f.post.vignetteExpansionRadius = post->vignetteExpansionRadius;
            f.post.vignetteStrength = post->vignetteStrength;
        } else {
            // The renderer reads this flag for the vignette only; grain, exposure and bloom stay
            // in force without the component.
            f.post.enabled = false;
        }
    } else {
        f.post.enabled = false;
    }

    // Applied before the frame hooks run, so a light that a hook adds keeps its own glow. At mid
    // quality a halo of 0.8 becomes 0.4, at low it becomes 0.
    if (quality_ < 2) {
        const float keep = quality_ == 1 ? 0.5f : 0.0f;
        for (PointLight& p : f.lights.points) p.halo *= keep;
        for (SpotLight& s : f.lights.spots) s.haze *= keep;
    }

    const RenderHooks::Registry& hooks = RenderHooks::Get();
    for (const auto& hook : hooks.frameHooks) hook(world_, f);
    // Asked after the frame hooks, so when a stereo provider is set it has the last word on
    // f.stereo.
    if (hooks.stereo) f.stereo = hooks.stereo(world_);

    // The canvas is one eye's share of the view: 1920 by 1080 in stereo gives 960 by 1080. An
    // empty view becomes 1 by 1, which keeps the later divisions by the canvas size defined.
    const float eyeWidth = f.stereo.enabled ? viewSize.x * 0.5f : viewSize.x;
    f.canvasSize = Vec2(eyeWidth > 0 ? eyeWidth : 1.0f, viewSize.y > 0 ? viewSize.y : 1.0f);

    if (camera != nullptr) {
        Color overlay = Color::Clear();
        // Overlays are not mixed: the one with the highest alpha wins, and on a tie the earlier
        // provider keeps its place.
        for (const auto& provider : hooks.overlays) {
            const Color c = provider(world_, camera->Object());
            if (c.a > overlay.a) overlay = c;
        }
        if (overlay.a > 0.0f) {
            // Far larger than the canvas so that it covers the view whatever the canvas's shape.
            constexpr float kBeyond = 1.0e5f;
            // Pushed before the UI collectors run. The list is drawn in order, so what they add
            // lies on top of the overlay.
            f.ui.push_back(UiElement::MakeRect({-kBeyond, -kBeyond, f.canvasSize.x + 2 * kBeyond,
                                                f.canvasSize.y + 2 * kBeyond},
                                               Color(overlay.r, overlay.g, overlay.b, mathf::Clamp01(overlay.a))));
        }
    }
    for (const auto& collect : hooks.uiCollectors) collect(world_, f.ui, f.canvasSize);
}

void RenderSystem::AfterLateUpdate(World&) {
    if (renderer_ == nullptr) return;
    Vec2 size;
    if (window_ != nullptr) size = Vec2(static_cast<float>(window_->Width()), static_cast<float>(window_->Height()));
    else size = Vec2(static_cast<float>(world_.GetInput().ScreenWidth()), static_cast<float>(world_.GetInput().ScreenHeight()));
    BuildFrame(frame_, size);
    renderer_->Render(frame_);
    ++framesRendered_;
    // Read after Render, which resets the counters at its start. The totals below include the
    // shadow draws, which are also summed on their own.
    const RenderStats& st = renderer_->Stats();
    const int calls = st.drawCalls + st.shadowDrawCalls, tris = st.triangles + st.shadowTriangles;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    ++cost_.frames;
    cost_.drawCalls += calls;
    cost_.triangles += tris;
    cost_.shadowTiles += st.shadowTiles;
    cost_.shadowDrawCalls += st.shadowDrawCalls;
    cost_.roomCulled += st.roomCulledItems;
    cost_.maxDrawCalls = std::max(cost_.maxDrawCalls, calls);
    cost_.maxTriangles = std::max(cost_.maxTriangles, tris);
    // The first frame after attaching has no predecessor to measure from. The time runs from the
    // end of one draw to the end of the next, so it covers the whole update and not rendering
    // alone.
    if (lastFrameSeconds_ >= 0) {
        const double ms = (now - lastFrameSeconds_) * 1000.0;
        cost_.milliseconds += ms;
        cost_.maxMilliseconds = std::max(cost_.maxMilliseconds, ms);
    }
    lastFrameSeconds_ = now;
}

std::string RenderSystem::CostLine() const {
    const double n = static_cast<double>(std::max(1LL, cost_.frames));
    // There is one interval fewer than there are frames: 3 frames with 2 gaps of 40 ms together
    // give a mean of 20 ms. The floor of 1 avoids dividing by zero.
    const double timed = static_cast<double>(std::max(1LL, cost_.frames - 1));
    char line[320];
    // snprintf cuts the text at the buffer's size instead of writing past it.
    std::snprintf(line, sizeof line,
                  "%lld frames: draw calls %.0f mean, %d max; triangles %.0f mean, %d max; %.1f ms a frame mean, "
                  "%.1f max; shadow tiles %.1f, shadow draws %.0f a frame; %.0f items in unseen rooms",
                  cost_.frames, cost_.drawCalls / n, cost_.maxDrawCalls, cost_.triangles / n, cost_.maxTriangles,
                  cost_.milliseconds / timed, cost_.maxMilliseconds, cost_.shadowTiles / n, cost_.shadowDrawCalls / n, cost_.roomCulled / n);
    return line;
}

NW_SYSTEM(RenderSystem);

}  // namespace nw
