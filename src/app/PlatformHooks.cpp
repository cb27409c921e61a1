// Wires the user interface, the VR runtime and its full-view fade into the
// frame the render system builds. The executable does it, so that none of
// these folders has to depend on another.
#include "app/AdOverlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RoomSound.h"
#include "platform/audio/SoundWay.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/Physics.h"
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

bool Within(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

// What stands between two points as sound hears it: the level's own pieces
// (a room's walls, floor, ceiling) and doors, not props, people or the
// source's own body.
int CountWalls(World& world, Vec3 a, Vec3 b, const SceneObject* owner, std::optional<int> doorLayer) {
    const Vec3 d = b - a;
    const float length = d.Magnitude();
    if (length < 0.3f) return 0;
    int walls = 0;
    for (const Physics::RaycastHit& hit : Physics::RaycastAll(world, a, d * (1 / length), length)) {
        const SceneObject* o = hit.object;
        if (!o || Within(o, owner) || Within(owner, o)) continue;
        const bool door = doorLayer && o->Layer() == *doorLayer;
        const bool piece = o->Parent() && o->Parent()->GetComponent<SoundZone>();
        if ((door || piece) && ++walls == kMaxWallsHeard) break;
    }
    return walls;
}

// The straight line, or the walk mesh's way round through open doorways. Only
// a walk mesh already built is asked: a scene without walkers builds none for sound.
float WallsBetween(World& world, Vec3 ear, Vec3 source, const SceneObject* owner) {
    const std::optional<int> doorLayer = world.Layers().NameToLayer("Door");
    const WallsOnLine walls = [&](Vec3 a, Vec3 b) { return CountWalls(world, a, b, owner, doorLayer); };
    const WayRound wayRound = [&]() -> std::vector<Vec3> {
        const NavMeshSystem* nav = world.GetSystem<NavMeshSystem>();
        const NavMesh* mesh = nav ? nav->CurrentMesh() : nullptr;
        if (!mesh) return {};
        const std::optional<Vec3> from = mesh->SamplePosition(source, 2.5f), to = mesh->SamplePosition(ear, 2.5f);
        if (!from || !to) return {};
        NavPath path = mesh->FindPathAlone(*from, *to);
        return path.status == NavPathStatus::Complete ? std::move(path.corners) : std::vector<Vec3>{};
    };
    return WallsOnTheWay(ear, source, walls, wayRound);
}

struct PlatformHooks {
    PlatformHooks() {
        AudioSystem::SetOcclusionQuery(&WallsBetween);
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
