#pragma once
// Ways for other platform folders (user interface, VR, touch controls) to add to
// the frame the RenderSystem builds, without this folder knowing their types.
// Header only: a folder registers here without linking the render folder.
//
// Registration is global and meant for program start-up (the executable, or a
// test that wants the hook); the hooks run inside RenderSystem's frame build,
// in registration order:
//   1. frame hooks see the finished world part of the frame (items, lights,
//      sprites, texts) and may add to it: world-space canvases, debug shapes;
//   2. UI collectors append screen-space elements, in window pixels for a view
//      of canvasSize (one eye's view in stereo), origin bottom-left;
//   3. overlay providers give the full-view colour laid over the main camera's
//      view (the VR fade); the most opaque one wins. It covers the world and
//      the post effect but lies under the screen-space UI;
//   4. the stereo provider, when set, decides side-by-side stereo.
// The door provider, when set, tells the culling by rooms (Visibility.h) which
// doorways a shut door fills; it runs before all of these.
// Headless worlds never build a frame, so none of these run there.
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderFrame.h"

namespace nw {

class World;
class SceneObject;

// A door as culling sees it: the world box of its leaf, and whether it is at its closed pose.
struct DoorLeaf {
    Vec3 lo, hi;
    bool shut = true;
};

class RenderHooks {
public:
    using FrameHook = std::function<void(World&, RenderFrame&)>;
    using UiCollector = std::function<void(World&, std::vector<UiElement>&, Vec2 canvasSize)>;
    // camera is the main camera's object (never null when called).
    using OverlayProvider = std::function<Color(World&, const SceneObject* camera)>;
    using StereoProvider = std::function<Stereo(World&)>;
    using DoorProvider = std::function<void(World&, std::vector<DoorLeaf>&)>;

    static void AddFrameHook(FrameHook hook) { Get().frameHooks.push_back(std::move(hook)); }
    static void AddUiCollector(UiCollector collector) { Get().uiCollectors.push_back(std::move(collector)); }
    static void AddOverlayProvider(OverlayProvider provider) { Get().overlays.push_back(std::move(provider)); }
    // One provider: a later call replaces the earlier one; empty removes it.
    static void SetStereoProvider(StereoProvider provider) { Get().stereo = std::move(provider); }
    // One provider, like the stereo one.
    static void SetDoorProvider(DoorProvider provider) { Get().doors = std::move(provider); }
    // Forgets every hook (tests that registered their own).
    static void Clear() { Get() = Registry{}; }

    struct Registry {
        std::vector<FrameHook> frameHooks;
        std::vector<UiCollector> uiCollectors;
        std::vector<OverlayProvider> overlays;
        StereoProvider stereo;
        DoorProvider doors;
    };
    static Registry& Get() {
        static Registry registry;
        return registry;
    }
};

}  // namespace nw
