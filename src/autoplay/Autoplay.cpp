#include "autoplay/Autoplay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "autoplay/Reading.h"
#include "platform/core/Inspector.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/services/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/CameraComponent.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCollect.h"
#include "settings/ControlScheme.h"
#include "settings/Tags.h"

namespace nw {
namespace {

constexpr float kYawRate = 240.0f;    // degrees per second a person turns at
constexpr float kPitchRate = 160.0f;  // degrees per second
constexpr float kWalkCone = 35.0f;    // walk on while the way ahead is within this many degrees
constexpr float kTiltWalkPitch = 25.0f;  // looking this far down walks (head tilt), short of running
constexpr float kTiltWalkCone = 45.0f;  // a stop costs a slow start (the speed fades up), so turn while walking
// Under head gaze a thing in sight stops the walk and a dwell would act on it: look down past it, this far
// (short of the stop at 70) and for this long, so the gaze does not swing straight back onto it.
constexpr float kTiltClearPitch = 55.0f;
constexpr double kTiltClearSeconds = 1.0;
constexpr float kCornerReached = 0.35f;  // units: on to the next corner of the route
constexpr double kReplanSeconds = 1.0;
constexpr double kStuckSeconds = 1.0;    // how often progress is checked while walking
constexpr float kStuckDistance = 0.25f;  // less than this in kStuckSeconds is stuck
constexpr double kSidestepSeconds = 0.5;
constexpr float kReachMargin = 0.25f;    // units closer than the interaction reach to stand when acting
constexpr float kAimTolerance = 2.0f;    // degrees, for an object without a collider
constexpr double kGazeMargin = 0.25;     // seconds beyond the dwell to hold the gaze
constexpr double kAimRechoose = 0.25;    // seconds between choices of the point to aim at
constexpr double kFramesPerLimitSecond = 600;  // ten times 60 frames a second: game time has stopped

std::string Seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", s);
    return buffer;
}

float Flat(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool NumbersEqual(const std::string& a, const std::string& b) {
    double x = 0, y = 0;
    auto [pa, ea] = std::from_chars(a.data(), a.data() + a.size(), x);
    auto [pb, eb] = std::from_chars(b.data(), b.data() + b.size(), y);
    if (ea != std::errc() || eb != std::errc() || pa != a.data() + a.size() || pb != b.data() + b.size()) return false;
    return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(y));
}

// What the interaction engine shoots at: a volume tagged "Enemy", or an object with an Enemy on it or above.
bool IsEnemy(const SceneObject* object) {
    if (object->CompareTag(tags::Enemy)) return true;
    for (const SceneObject* o = object; o; o = o->Parent())
        if (o->GetComponent("Enemy")) return true;
    return false;
}

// The game manager, which holds the story's stage; null without one.
const Component* StoryManager(World& world) {
    const SceneObject* manager = FindAnyObject(world, "tag:Management");
    return manager ? manager->GetComponent("Management") : nullptr;
}

// Whether a door is open or a drawer out; empty when the object has neither.
std::optional<bool> IsOpen(SceneObject* object, std::string& detail) {
    if (const Component* door = object->GetComponent("objDoor")) {
        const std::string status = autoplay::FieldText(door, "doorStatus").value_or("0");
        detail = "doorStatus " + status;
        return status != "0";
    }
    if (const Component* drawer = object->GetComponent("objDrawer")) {
        const std::string state = autoplay::FieldText(drawer, "_State").value_or("false");
        detail = "_State " + state;
        return state == "true";
    }
    return std::nullopt;
}

}  // namespace

struct Autoplay::Run {
    std::size_t index = 0;
    double began = -1;      // game time the walkthrough began
    double goalBegan = -1;  // game time the current goal began
    long long goalBeganFrame = 0;
    int inputMode = -1;
    std::unique_ptr<Hands> hands;
    std::string waitingFor;

    // The route being walked.
    std::vector<Vec3> corners;
    std::size_t next = 0;
    double plannedAt = -1e9;
    Vec3 routeEnd;
    std::string routeNote;
    // Getting unstuck.
    Vec3 progressFrom;
    double progressAt = -1;
    double sidestepUntil = -1;
    float sidestepSign = 1;
    double lookDownUntil = -1;  // head gaze: looking down past something that is not the goal
    // The player's walk mesh, built for the scene it belongs to.
    std::unique_ptr<NavMesh> mesh;
    int meshScene = -1;
    // Aiming and acting.
    double aimedSince = -1;
    float dwellPeak = 0;  // head gaze: the fullest the engine's dwell ring has been in this goal
    bool pressed = false;
    double pressedAt = -1;  // a "press" goal's control went down
    long long tappedFrame = -1;  // a "tap" goal's finger went down (frames: a menu may stop game time)
    bool released = false;
    std::optional<Vec3> aimPoint;
    double aimChosenAt = -1e9;
    Ref<SceneObject> target;

    void NewGoal(double now, long long frame) {
        goalBegan = now;
        goalBeganFrame = frame;
        corners.clear();
        next = 0;
        plannedAt = -1e9;
        routeNote.clear();
        progressAt = -1;
        sidestepUntil = -1;
        lookDownUntil = -1;
        aimedSince = -1;
        dwellPeak = 0;
        pressed = false;
        pressedAt = -1;
        tappedFrame = -1;
        released = false;
        aimPoint.reset();
        aimChosenAt = -1e9;
        target = {};
        waitingFor.clear();
    }
};

Autoplay::Autoplay() : run_(std::make_unique<Run>()) {}
Autoplay::~Autoplay() = default;

std::string Autoplay::DefaultFile(const World& world) {
    return (std::filesystem::path(world.ContentDir()) / "walkthroughs" / (world.ActiveSceneName() + ".txt")).string();
}

std::string Autoplay::Begin(World& world, const std::string& file) {
    const std::string path = file.empty() ? DefaultFile(world) : file;
    if (file.empty() && !std::filesystem::exists(path))
        return "No walkthrough for scene " + world.ActiveSceneName() + ": " + path + " does not exist";
    if (std::string err = walkthrough_.LoadFile(path); !err.empty()) return err;
    if (std::string err = walkthrough_.Check(world); !err.empty()) return err;
    sceneId_ = world.ActiveSceneId();
    return "";
}

void Autoplay::Finish(double now) {
    Log("Walkthrough complete: " + std::to_string(goalsMet_) + " goals in " + Seconds(now - firstBegan_) + " s");
    state_ = State::Complete;
}

// The story has loaded another scene: play its walkthrough, or end there.
Autoplay::State Autoplay::NextScene(World& world) {
    const double now = world.GetTime().time;
    const std::string scene = world.ActiveSceneName();
    if (doneAt_ < 0) {
        const std::vector<Goal>& goals = walkthrough_.Goals();
        const Goal& g = goals[std::min(run_->index, goals.size() - 1)];
        if (run_->hands) run_->hands->Release(world);
        Log("Walkthrough failed: the scene changed to " + scene + " at goal " + std::to_string(run_->index + 1) +
            " (line " + std::to_string(g.line) + ": " + g.text + ") of " +
            std::filesystem::path(walkthrough_.File()).filename().string());
        state_ = State::Failed;
        return state_;
    }
    const std::string path = DefaultFile(world);
    if (!std::filesystem::exists(path)) {
        Log("Walkthrough: no walkthrough for scene " + scene + " (" + path + "); the run stops there");
        Finish(now);
        return state_;
    }
    std::string err = walkthrough_.LoadFile(path);
    if (err.empty()) err = walkthrough_.Check(world);
    if (!err.empty()) {
        Log("Walkthrough failed: " + err);
        state_ = State::Failed;
        return state_;
    }
    Log("Walkthrough continues in " + scene);
    run_ = std::make_unique<Run>();
    sceneId_ = world.ActiveSceneId();
    doneAt_ = -1;
    skipFrame_ = world.GetTime().frameCount;
    return state_;
}

namespace {

// The current view: where the eye is and which way it looks.
struct View {
    Vec3 eye;
    Vec2 yawPitch;
    Ray centre;
};

std::optional<View> ReadView(World& world) {
    Camera* cam = autoplay::PlayerCamera(world);
    if (!cam) return std::nullopt;
    View v;
    v.eye = cam->GetTransform().Position();
    v.yawPitch = autoplay::YawPitch(cam->GetTransform().Forward());
    v.centre = cam->ViewportPointToRay({0.5f, 0.5f});
    return v;
}

// A turn toward the wanted angles at a person's pace.
Vec2 TurnToward(Vec2 current, Vec2 wanted, float dt) {
    const float yaw = mathf::DeltaAngle(current.x, wanted.x);
    const float pitch = wanted.y - current.y;
    return {mathf::Clamp(yaw, -kYawRate * dt, kYawRate * dt), mathf::Clamp(pitch, -kPitchRate * dt, kPitchRate * dt)};
}

// The walk mesh for the player's own body: the scene's level geometry, as the
// agents' mesh is built from, with the player's capsule, step and slope (the
// agents' mesh keeps the agents' wider berth and may not pass a narrow doorway).
std::unique_ptr<NavMesh> BuildPlayerMesh(World& world) {
    auto* nav = world.GetSystem<NavMeshSystem>();
    if (!nav) return nullptr;
    NavMeshSettings settings = nav->Settings();
    SceneObject* player = autoplay::PlayerObject(world);
    if (const auto* body = player ? player->GetComponent<CharacterController>() : nullptr) {
        settings.agentRadius = body->radius + 0.05f;  // a little berth, so corners are not scraped
        // Voxels round a ceiling down and a floor up: plan a little lower than the capsule.
        settings.agentHeight = body->height - 0.2f;
        settings.maxClimb = body->stepOffset;
        settings.maxSlope = body->slopeLimit;
    }
    settings.cellSize = std::min(settings.cellSize, 0.1f);
    settings.detailSampleDistance = std::max(settings.detailSampleDistance, settings.cellSize);
    // Kept on disk by content hash: the next run of the same scene reads it back.
    // NW_WALKMESH_CACHE names another folder (the tests share one across their runs).
    NavMeshCacheOptions cache;
    const char* shared = std::getenv("NW_WALKMESH_CACHE");
    cache.cacheDir = shared != nullptr && *shared != '\0' ? std::string(shared)
                                                          : (Application::PersistentDataPath() / "walkmesh-cache").string();
    NavMeshBuildResult built = NavMesh::Build(nav->CollectInput(), settings, cache);
    if (!built.mesh) Log("Walkthrough: no walk mesh for the player (" + built.error + "); walking straight on");
    return std::move(built.mesh);
}

}  // namespace

Autoplay::State Autoplay::Tick(World& world) {
    if (state_ != State::Running) return state_;
    const double now = world.GetTime().time;
    // A scene change the walkthrough waits for (a scene goal) is its own; any other one is the story's.
    const bool sceneGoal = doneAt_ < 0 && run_->index < walkthrough_.Goals().size() &&
                           walkthrough_.Goals()[run_->index].kind == GoalKind::Scene;
    if (followLevels_ && world.ActiveSceneId() != sceneId_ && !sceneGoal) return NextScene(world);
    if (doneAt_ >= 0) {
        // Real seconds: a menu that freezes game time (the phone's game-end menu) must not hold the run.
        if (world.GetTime().unscaledTime - doneAt_ > kLevelChangeWait) {
            Log("Walkthrough: the story stayed in " + world.ActiveSceneName() + "; the run stops there");
            Finish(now);
        }
        return state_;
    }
    Run& r = *run_;
    // The first frame sets the controls up; the bot starts playing after it.
    if (world.GetTime().frameCount == 0 || world.GetTime().frameCount == skipFrame_) return state_;
    const float dt = std::max(1.0f / 240.0f, std::min(0.1f, static_cast<float>(world.GetTime().deltaTime)));
    const std::vector<Goal>& goals = walkthrough_.Goals();
    const std::string fileName = std::filesystem::path(walkthrough_.File()).filename().string();

    // Which scheme is being played: what the player's set-up wrote into the interaction engine.
    int mode = 0;
    const Component* engine = autoplay::PlayerComponent(world, "Interactions", true);
    if (const auto m = autoplay::FieldFloat(engine, "InputMode")) mode = static_cast<int>(*m);
    else if (const auto name = autoplay::FieldText(engine, "InputMode"))
        if (const auto scheme = ControlSchemeFromName(*name)) mode = static_cast<int>(*scheme);
    if (!r.hands || mode != r.inputMode) {
        if (r.hands) r.hands->Release(world);
        std::string error;
        r.hands = Hands::For(mode, error);
        r.inputMode = mode;
        if (!r.hands) {
            Log("Walkthrough failed: " + error);
            state_ = State::Failed;
            return state_;
        }
    }
    if (r.began < 0) {
        r.began = now;
        if (firstBegan_ < 0) firstBegan_ = now;
        Log("Walkthrough " + fileName + ": " + std::to_string(goals.size()) + " goals, playing " + r.hands->Name());
    }
    const Goal& g = goals[r.index];
    if (r.goalBegan < 0) r.NewGoal(now, static_cast<long long>(world.GetTime().frameCount));

    SceneObject* player = autoplay::PlayerObject(world);
    const std::optional<View> view = ReadView(world);
    if (r.meshScene != world.ActiveSceneId()) {
        r.meshScene = world.ActiveSceneId();
        r.mesh = BuildPlayerMesh(world);
    }
    const NavMesh* mesh = r.mesh.get();
    Intent intent;
    bool met = false;

    // Where the player's feet are on the walk mesh.
    const auto feet = [&](Vec3 p) {
        if (mesh)
            if (auto s = mesh->SamplePosition(p, 2.5f)) return *s;
        return Vec3(p.x, p.y - 0.9f, p.z);
    };

    // Walks toward `end` along the walk mesh; true once within `within`.
    const auto walkTo = [&](Vec3 end, float within) -> bool {
        const Vec3 pos = player->transform.Position();
        const Vec3 at = feet(pos);
        if (Flat(at, end) <= within && std::fabs(at.y - end.y) < 0.7f) return true;
        if (now - r.plannedAt >= kReplanSeconds || Flat(end, r.routeEnd) > 0.3f) {
            r.plannedAt = now;
            r.routeEnd = end;
            r.corners.clear();
            r.next = 1;
            if (mesh) {
                const NavPath path = mesh->FindPath(at, end);
                if (path.status != NavPathStatus::Invalid) r.corners = path.corners;
                r.routeNote = path.status == NavPathStatus::Complete ? "route complete"
                              : path.status == NavPathStatus::Partial
                                  ? "no whole route: the walk mesh ends " +
                                        Seconds(r.corners.empty() ? 0 : Flat(r.corners.back(), end)) + " units short"
                                  : "the player or the goal is off the walk mesh";
            }
            if (r.corners.empty()) {
                r.corners = {at, end};
                if (!mesh) r.routeNote = "no walk mesh: straight on";
            }
        }
        while (r.next + 1 < r.corners.size() && Flat(pos, r.corners[r.next]) < kCornerReached) ++r.next;
        if (std::getenv("NW_AUTOPLAY_TRACE") && world.GetTime().frameCount % 30 == 0) {
            std::string route;
            for (std::size_t i = 0; i < r.corners.size(); ++i) route += (i == r.next ? " *" : " ") + autoplay::Format(r.corners[i]);
            Log("trace t=" + Seconds(now) + " at " + autoplay::Format(pos) + " feet " + autoplay::Format(at) +
                (view ? " view " + Seconds(view->yawPitch.x) + "/" + Seconds(view->yawPitch.y) : std::string()) + " route" + route);
        }
        const Vec3 corner = r.corners[std::min(r.next, r.corners.size() - 1)];
        r.waitingFor = "the player to reach " + autoplay::Format(end) + ", " + Seconds(Flat(at, end)) + " units away (" + r.routeNote + ")";
        if (!view) return false;

        const bool sidestep = now < r.sidestepUntil;
        float wantYaw = autoplay::YawPitch(corner - pos).x;
        if (sidestep && r.hands->WalksOnlyForwards()) wantYaw = view->yawPitch.x + 70.0f * r.sidestepSign;
        const float error = std::fabs(mathf::DeltaAngle(view->yawPitch.x, wantYaw));
        bool walking = false;  // under way, not just turning
        if (r.hands->WalksByTilt()) {
            if (const auto seen = autoplay::FieldText(engine, "target"); seen && !seen->empty()) {
                const SceneObject* goalObject = r.target.Get();
                if (!goalObject || !autoplay::SameFamily(FindAnyObject(world, *seen), goalObject))
                    r.lookDownUntil = now + kTiltClearSeconds;
            }
            const float pitch = now < r.lookDownUntil ? kTiltClearPitch : kTiltWalkPitch;
            const bool walk = error < kTiltWalkCone || sidestep;
            intent.turn = TurnToward(view->yawPitch, {wantYaw, walk ? pitch : 0.0f}, dt);
            walking = walk && view->yawPitch.y >= kTiltWalkPitch - 1.0f;
        } else if (sidestep && !r.hands->WalksOnlyForwards()) {
            intent.move = {r.sidestepSign, 0};
        } else {
            intent.turn = TurnToward(view->yawPitch, {wantYaw, 0.0f}, dt);
            walking = error < kWalkCone || sidestep;
            if (walking) intent.move = {0, 1};
        }

        // Stuck against something while walking: step aside a moment, then plan again.
        if (!walking || r.progressAt < 0) {
            r.progressAt = now;
            r.progressFrom = pos;
        } else if (now - r.progressAt >= kStuckSeconds) {
            if (Flat(pos, r.progressFrom) < kStuckDistance) {
                r.sidestepUntil = now + kSidestepSeconds;
                r.sidestepSign = -r.sidestepSign;
                r.plannedAt = -1e9;
            }
            r.progressAt = now;
            r.progressFrom = pos;
        }
        return false;
    };

    // Turns the view centre onto an object; true while it rests there (and,
    // with reach > 0, no farther away than that).
    const auto aimAt = [&](SceneObject* target, float reach, bool recognisable) -> bool {
        if (!view) return false;
        // Aim at a part in plain sight (a drawer shows only its front), chosen afresh as the player moves.
        if (now - r.aimChosenAt >= kAimRechoose || !r.aimPoint) {
            r.aimChosenAt = now;
            r.aimPoint = autoplay::VisiblePoint(world, view->eye, view->centre.direction, target, recognisable);
        }
        const Vec3 aim = r.aimPoint ? *r.aimPoint : autoplay::AimPoint(target);
        const Vec2 want = autoplay::YawPitch(aim - view->eye);
        intent.turn = TurnToward(view->yawPitch, want, dt);
        const auto hit = Physics::Raycast(world, view->centre.origin, view->centre.direction, 100.0f, autoplay::ViewRayMask(world));
        if (hit && hit->object && autoplay::SameFamily(hit->object, target) &&
            (!recognisable || hit->object->CompareTag("Interactable"))) {
            if (reach <= 0 || hit->distance <= reach) return true;
            r.waitingFor = "the player to come within reach of " + g.object + " (" + Seconds(hit->distance) + " units, reach " + Seconds(reach) + ")";
            return false;
        }
        const float off = std::fabs(mathf::DeltaAngle(view->yawPitch.x, want.x)) + std::fabs(want.y - view->yawPitch.y);
        if (!target->GetComponentInChildren<Collider>() && off < kAimTolerance) return true;
        r.waitingFor = "the view centre on " + g.object + " at " + autoplay::Format(aim) +
                       (r.aimPoint ? std::string() : " (no part of it in sight)") + " (it rests on " +
                       (hit && hit->object ? ObjectPath(hit->object) + " at " + Seconds(hit->distance) + " units" : std::string("nothing")) + ")";
        return false;
    };

    // A goal the scheme cannot play (a control or a screen it does not have): the run fails at once.
    const auto refuse = [&](const std::string& error) {
        Log("Walkthrough failed: goal " + std::to_string(r.index + 1) + " (line " + std::to_string(g.line) + ": " + g.text +
            "): " + error);
        r.hands->Release(world);
        state_ = State::Failed;
        return state_;
    };

    // The goal's object, held from when it is first found: an item that glides
    // into the tray changes its path but stays the goal's object.
    SceneObject* target = r.target.Get();
    if (!target && !g.object.empty()) {
        target = FindAnyObject(world, g.object);
        r.target = target;
    }
    r.waitingFor.clear();
    // An object lifted for a close look is held before the eyes: acting on it is a
    // plain press once it may be put back (its path is under the view meanwhile).
    const auto held = g.kind == GoalKind::Act ? autoplay::FieldText(engine, "carriedObject") : std::nullopt;
    const bool lookHeld = held && *held != "null" && !held->empty() && !r.hands->ActsByGaze() &&
                          (!target || FindAnyObject(world, *held) == target || !target->ActiveInHierarchy());
    const bool skipped = !g.PlayedIn(r.hands->Name());
    if ((g.kind == GoalKind::Act && r.pressed) || (g.kind == GoalKind::Tap && r.released)) {
        // Given last frame, let go this frame; what it does is for the next goals to see (a menu's
        // button may have loaded a scene whose player is not set up yet).
        met = true;
    } else if (skipped) {
        met = true;  // a goal of another scheme's path
    } else if (g.kind == GoalKind::Tap && !r.hands->HasTouchScreen()) {
        return refuse(std::string("the ") + r.hands->Name() + " scheme has no touch screen to tap");
    } else if (lookHeld) {
        const auto dropable = autoplay::FieldText(engine, "_LookObjDropable");
        r.waitingFor = "the looked-at " + *held + " to be ready to put back";
        if (dropable && *dropable == "true") {
            intent.act = true;
            r.pressed = true;
        }
    } else if (!g.object.empty() && (!target || !target->ActiveInHierarchy()) && g.kind != GoalKind::Active &&
        g.kind != GoalKind::Inactive) {
        r.waitingFor = g.object + " to exist and be active";
        // Under gaze the dwell's own action may have removed the target (a box that vanishes when used).
        const float dwell = autoplay::FieldFloat(engine, "VRAutoClickWait").value_or(1.3f) /
                            std::max(1e-6f, autoplay::FieldFloat(engine, "speed").value_or(1.0f));
        met = g.kind == GoalKind::Act && r.hands->ActsByGaze() && r.aimedSince >= 0 && now - r.aimedSince >= dwell - 1.5 * dt;
    } else if (!player && g.kind != GoalKind::Wait && g.kind != GoalKind::Stage && g.kind != GoalKind::Field &&
               g.kind != GoalKind::Active && g.kind != GoalKind::Inactive && g.kind != GoalKind::Scene &&
               g.kind != GoalKind::Tap) {
        r.waitingFor = "the player (an object tagged \"Playr\")";
    } else {
        switch (g.kind) {
            case GoalKind::GoTo: {
                Vec3 end = g.point ? *g.point : autoplay::AimPoint(target);
                if (mesh)
                    if (auto s = mesh->SamplePosition(end, 3.0f)) end = *s;
                met = walkTo(end, g.within);
                if (!met && g.untilStage > 0) {
                    const auto stage = autoplay::FieldFloat(StoryManager(world), "Stage");
                    met = stage && static_cast<int>(*stage) >= g.untilStage;
                    if (met) intent = {};  // the story took over on the way: stop walking
                }
                break;
            }
            case GoalKind::Look: {
                if (aimAt(target, 0, false)) {
                    if (r.aimedSince < 0) r.aimedSince = now;
                    met = now - r.aimedSince >= g.hold;
                    r.waitingFor = "the view to rest on " + g.object + " for " + Seconds(g.hold) + " s";
                } else {
                    r.aimedSince = -1;
                }
                break;
            }
            case GoalKind::Act: {
                // A zombie already dead (shot by an earlier goal, or by the gaze's own fire) leaves nothing to act on.
                if (const Component* enemy = target->GetComponent("Enemy"))
                    if (autoplay::FieldText(enemy, "alive") == std::optional<std::string>("false")) {
                        met = true;
                        break;
                    }
                // Acting on an enemy is a shot: recognised from farther away, its volume tagged "Enemy"
                // rather than "Interactable"; under gaze the engine fires at it again and again.
                const bool enemy = target && IsEnemy(target);
                const float reach = enemy ? autoplay::FieldFloat(engine, "enemyDistance").value_or(15.0f)
                                          : autoplay::FieldFloat(engine, "rayDistance").value_or(1.85f);
                // When the interaction engine says what it recognises, that is what the player sees.
                const auto seen = autoplay::FieldText(engine, "target");
                SceneObject* recognised = seen && !seen->empty() ? FindAnyObject(world, *seen) : nullptr;
                const bool engineSees = recognised && autoplay::SameFamily(recognised, target);
                const float dwell = autoplay::FieldFloat(engine, "VRAutoClickWait").value_or(1.3f) /
                                    std::max(1e-6f, autoplay::FieldFloat(engine, "speed").value_or(1.0f));
                const Vec3 aim = autoplay::AimPoint(target);
                // Under gaze the dwell may have acted already and taken the player away (a teleporter).
                const bool dwelt = r.hands->ActsByGaze() && r.aimedSince >= 0 && now - r.aimedSince >= dwell - 1.5 * dt;
                if (!engineSees && view && Vec3::Distance(view->eye, aim) > reach - kReachMargin) {
                    if (dwelt) {
                        met = true;
                        break;
                    }
                    Vec3 end = aim;
                    if (mesh)
                        if (auto s = mesh->SamplePosition(aim, 3.0f)) end = *s;
                    walkTo(end, 0.3f);
                    r.waitingFor = "the player to come within reach of " + g.object + "; " + r.waitingFor;
                    r.aimedSince = -1;
                    break;
                }
                const bool rayAimed = aimAt(target, reach, !enemy);
                const bool aimed = seen ? engineSees : rayAimed;
                if (seen && !aimed && rayAimed)
                    r.waitingFor = "the interaction engine to recognise " + g.object + " (it recognises " +
                                   (seen->empty() ? std::string("nothing") : *seen) + ")";
                if (!aimed) {
                    // Under gaze the action itself may take the target away (an item gliding off).
                    met = dwelt;
                    r.aimedSince = -1;
                    break;
                }
                if (r.aimedSince < 0) {
                    r.aimedSince = now;
                    // The engine's dwell may have begun before this goal did (the target came into view
                    // while an earlier goal held the gaze there): count from when its ring started, or
                    // the item glides off into the tray before the bot thinks it has dwelt long enough.
                    if (r.hands->ActsByGaze() && engineSees && !enemy)
                        r.aimedSince -= autoplay::FieldFloat(engine, "autoClickProgress").value_or(0.0f) * dwell;
                }
                if (r.hands->ActsByGaze() && enemy) {
                    // The engine fires and at once takes aim again: a shot shows as its dwell ring
                    // emptying after it had nearly filled.
                    const float ring = autoplay::FieldFloat(engine, "autoClickProgress").value_or(0.0f);
                    met = r.dwellPeak > 0.5f && ring < r.dwellPeak - 0.3f;
                    r.dwellPeak = std::max(r.dwellPeak, ring);
                    r.waitingFor = "the engine to fire at " + g.object;
                    break;
                }
                if (r.hands->ActsByGaze()) {
                    met = now - r.aimedSince >= dwell + kGazeMargin;
                    r.waitingFor = "the gaze to rest on " + g.object + " for " + Seconds(dwell) + " s";
                    break;
                }
                if (std::string missing = r.hands->ActionUnavailable(world); !missing.empty()) {
                    r.waitingFor = missing + ", aimed at " + g.object;
                    break;
                }
                // Hold the view still while the press goes in: still turning onto the chosen point, the
                // view centre can slip off an edge in the frame the press arrives.
                intent.turn = Vec2{};
                if (now - r.aimedSince >= 1.5 * dt) {  // the reticle has had a frame to see it
                    intent.act = true;
                    r.pressed = true;
                }
                break;
            }
            case GoalKind::Stage: {
                const auto stage = autoplay::FieldFloat(StoryManager(world), "Stage");
                met = stage && static_cast<int>(*stage) >= g.stage;
                r.waitingFor = "stage " + std::to_string(g.stage) + " (now " +
                               (stage ? std::to_string(static_cast<int>(*stage)) : std::string("no game manager")) + ")";
                break;
            }
            case GoalKind::Active:
                met = target && target->ActiveInHierarchy();
                r.waitingFor = g.object + " to be active";
                break;
            case GoalKind::Inactive:
                met = !target || !target->ActiveInHierarchy();
                r.waitingFor = g.object + " to be inactive";
                break;
            case GoalKind::Open:
            case GoalKind::Closed: {
                std::string detail;
                const auto open = IsOpen(target, detail);
                met = open && *open == (g.kind == GoalKind::Open);
                r.waitingFor = g.object + " to be " + (g.kind == GoalKind::Open ? "open" : "closed") + " (" + detail + ")";
                break;
            }
            case GoalKind::Field: {
                std::string error;
                const std::string value = Inspect(world, g.target, error);
                met = error.empty() && (value == g.value || NumbersEqual(value, g.value));
                r.waitingFor = g.target + " to be " + g.value + " (" + (error.empty() ? "it is " + value : error) + ")";
                break;
            }
            case GoalKind::Wait:
                met = now - r.goalBegan >= g.seconds;
                r.waitingFor = Seconds(g.seconds) + " s to pass";
                break;
            case GoalKind::Press: {
                // Down, held (at least a few frames, so the press is seen), up; met the frame after.
                if (r.released) {
                    met = true;
                    break;
                }
                if (r.pressedAt < 0) {
                    if (std::string error = r.hands->Press(world, g.control, true); !error.empty()) return refuse(error);
                    r.pressedAt = now;
                } else if (now - r.pressedAt >= std::max(static_cast<double>(g.hold), 4.0 * dt)) {
                    r.hands->Press(world, g.control, false);
                    r.released = true;
                }
                r.waitingFor = "the " + g.control + " press to be held and let go";
                break;
            }
            case GoalKind::Tap: {
                // Down on the button's centre, held a few frames, up; met the frame after.
                const Vec2 screen{static_cast<float>(world.GetInput().ScreenWidth()),
                                  static_cast<float>(world.GetInput().ScreenHeight())};
                std::optional<UiRect> rect;
                for (const PlacedButton& placed : PlaceScreenButtons(world, screen))
                    if (placed.button && placed.button->Object() == target) rect = placed.rect;
                r.waitingFor = g.object + " to show on the screen";
                if (!rect || !target->ActiveInHierarchy()) break;
                const Vec2 centre{rect->x + rect->width * 0.5f, rect->y + rect->height * 0.5f};
                const long long frame = world.GetTime().frameCount;
                if (r.tappedFrame < 0) {
                    r.hands->Tap(world, centre, true);
                    r.tappedFrame = frame;
                } else if (frame - r.tappedFrame >= 4) {
                    r.hands->Tap(world, centre, false);
                    r.released = true;
                }
                r.waitingFor = "the tap on " + g.object + " to go down and lift";
                break;
            }
            case GoalKind::Scene:
                met = world.ActiveSceneName() == g.scene;
                r.waitingFor = "scene " + g.scene + " (the active scene is " + world.ActiveSceneName() + ")";
                if (met) {
                    // The goals from here on are this scene's: check them as Begin checks the first scene's.
                    if (std::string err = walkthrough_.CheckFrom(world, r.index + 1, r.hands->Name()); !err.empty()) {
                        Log("Walkthrough failed: " + err);
                        r.hands->Release(world);
                        state_ = State::Failed;
                        return state_;
                    }
                }
                break;
        }
    }

    const std::string label = "goal " + std::to_string(r.index + 1) + " (line " + std::to_string(g.line) + ": " + g.text + ")";
    if (met) {
        r.hands->Frame(world, intent);
        const bool passedOver = skipped && !r.pressed && !r.released;
        Log("Walkthrough " + label + (passedOver ? std::string(" passed over: not played in ") + r.hands->Name()
                                              : " met at " + Seconds(now - r.began) + " s"));
        ++r.index;
        ++goalsMet_;
        r.goalBegan = -1;
        // A scene the walkthrough waited for is its own: the goals after it are played there.
        if (g.kind == GoalKind::Scene) sceneId_ = world.ActiveSceneId();
        if (r.index == goals.size()) {
            r.hands->Release(world);
            if (followLevels_) {
                Log("Walkthrough " + fileName + " done: " + std::to_string(goals.size()) + " goals in " +
                    Seconds(now - r.began) + " s");
                doneAt_ = world.GetTime().unscaledTime;
            } else {
                Finish(now);
            }
        }
        return state_;
    }
    // A menu that froze game time would hold a goal's time limit off for ever: count frames too.
    const long long frames = static_cast<long long>(world.GetTime().frameCount) - r.goalBeganFrame;
    if (g.kind != GoalKind::Wait && frames > kFramesPerLimitSecond * std::max(1.0, g.limit)) {
        r.hands->Release(world);
        Log("Walkthrough failed: " + label + " not met within " + std::to_string(frames) +
            " frames while game time stood nearly still (time scale " + Seconds(world.GetTime().timeScale) +
            "); the player stood at " +
            (player ? autoplay::Format(player->transform.Position()) : std::string("nowhere (no player)")) +
            ", waiting for " + r.waitingFor);
        state_ = State::Failed;
        return state_;
    }
    if (g.kind != GoalKind::Wait && now - r.goalBegan > g.limit) {
        r.hands->Release(world);
        Log("Walkthrough failed: " + label + " not met within " + Seconds(g.limit) + " s; the player stood at " +
            (player ? autoplay::Format(player->transform.Position()) : std::string("nowhere (no player)")) +
            ", waiting for " + r.waitingFor);
        state_ = State::Failed;
        return state_;
    }
    r.hands->Frame(world, intent);
    return state_;
}

void Autoplay::RunEnded(World& world) {
    if (state_ != State::Running) return;
    if (doneAt_ >= 0) {  // every goal met; the run ended while waiting for a level change
        Finish(world.GetTime().time);
        return;
    }
    Run& r = *run_;
    const std::vector<Goal>& goals = walkthrough_.Goals();
    if (r.hands) r.hands->Release(world);
    SceneObject* player = autoplay::PlayerObject(world);
    const Goal& g = goals[std::min(r.index, goals.size() - 1)];
    Log("Walkthrough failed: the run ended at goal " + std::to_string(r.index + 1) + " (line " + std::to_string(g.line) +
        ": " + g.text + "); the player stood at " +
        (player ? autoplay::Format(player->transform.Position()) : std::string("nowhere (no player)")) +
        (r.waitingFor.empty() ? std::string() : ", waiting for " + r.waitingFor));
    state_ = State::Failed;
}

}  // namespace nw
