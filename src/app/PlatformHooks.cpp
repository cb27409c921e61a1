// Wires the user interface, the VR runtime and its full-view fade into the
// frame the render system builds. The executable does it, so that none of
// these folders has to depend on another.
#include "app/AdOverlay.h"
#include "platform/render/RenderHooks.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Application.h"
#include "platform/ui/UiCollect.h"
#include "platform/vr/ScreenFade.h"
#include "platform/vr/VRRuntime.h"

namespace nw::app {

namespace {

// The quality levels reach the renderer of the running world.
class RenderQuality final : public QualityListener {
public:
    void ApplyQuality(int level, const QualityProfile&, bool) override {
        if (World* world = World::Current())
            if (RenderSystem* render = RenderSystem::Of(*world)) render->SetQualityLevel(level);
    }
};

struct PlatformHooks {
    PlatformHooks() {
        static RenderQuality quality;
        Application::SetQualityListener(&quality);
        RenderHooks::AddFrameHook([](World& world, RenderFrame& frame) { CollectWorldUi(world, frame.texts, frame.sprites); });
        RenderHooks::AddUiCollector(CollectUi);
        RenderHooks::AddUiCollector(DrawAdvert);  // last: an advert covers the menus too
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
