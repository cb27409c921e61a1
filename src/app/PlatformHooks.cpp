// Wires the user interface, the VR runtime and its full-view fade into the
// frame the render system builds. The executable does it, so that none of
// these folders has to depend on another.
#include "platform/render/RenderHooks.h"
#include "platform/ui/UiCollect.h"
#include "platform/vr/ScreenFade.h"
#include "platform/vr/VRRuntime.h"

namespace nw::app {

namespace {

struct PlatformHooks {
    PlatformHooks() {
        RenderHooks::AddFrameHook([](World& world, RenderFrame& frame) { CollectWorldUi(world, frame.texts, frame.sprites); });
        RenderHooks::AddUiCollector(CollectUi);
        RenderHooks::AddOverlayProvider([](World& world, const SceneObject* camera) { return ViewFadeOverlay(world, camera); });
        RenderHooks::SetStereoProvider([](World& world) {
            const VRRuntime* vr = VRRuntime::Of(world);
            return vr != nullptr ? vr->StereoState() : Stereo{};
        });
    }
};

[[maybe_unused]] const PlatformHooks kPlatformHooks;

}  // namespace

}  // namespace nw::app
