#include "autoplay/Autoplay.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "autoplay/Reading.h"
#include "autoplay/goals/GoalStep.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/CharacterController.h"
#include "platform/services/Application.h"
#include "settings/ControlScheme.h"

namespace nw {
namespace {

using autoplay::GoalOutcome;
using autoplay::Seconds;

constexpr double kFramesPerLimitSecond = 600;  // ten times 60 frames a second: game time has stopped

}  // namespace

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

// The walk mesh for the player's own body: the scene's level geometry, as the
// agents' mesh is built from, with the player's capsule, step and slope (the
// agents' mesh keeps the agents' wider berth and may not pass a narrow doorway).
std::unique_ptr<NavMesh> Autoplay::BuildPlayerMesh(World& world) {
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
    const Component* engine = autoplay::PlayerComponent(world, "Interactions", true);
    if (!TakeHands(world, engine)) return state_;
    if (r.began < 0) {
        r.began = now;
        if (firstBegan_ < 0) firstBegan_ = now;
        Log("Walkthrough " + std::filesystem::path(walkthrough_.File()).filename().string() + ": " +
            std::to_string(walkthrough_.Goals().size()) + " goals, playing " + r.hands->Name());
    }
    if (r.goalBegan < 0) r.NewGoal(now, static_cast<long long>(world.GetTime().frameCount));
    if (r.meshScene != world.ActiveSceneId()) {
        r.meshScene = world.ActiveSceneId();
        r.mesh = BuildPlayerMesh(world);
    }
    return PlayGoal(world, engine);
}

// Hands for the scheme being played: what the player's set-up wrote into the interaction engine.
bool Autoplay::TakeHands(World& world, const Component* engine) {
    Run& r = *run_;
    int mode = 0;
    if (const auto m = autoplay::FieldFloat(engine, "InputMode")) mode = static_cast<int>(*m);
    else if (const auto name = autoplay::FieldText(engine, "InputMode"))
        if (const auto scheme = ControlSchemeFromName(*name)) mode = static_cast<int>(*scheme);
    if (r.hands && mode == r.inputMode) return true;
    if (r.hands) r.hands->Release(world);
    std::string error;
    r.hands = Hands::For(mode, error);
    r.inputMode = mode;
    if (r.hands) return true;
    Log("Walkthrough failed: " + error);
    state_ = State::Failed;
    return false;
}

// Plays this frame of the current goal: the cases every goal shares, then its kind's handler.
Autoplay::State Autoplay::PlayGoal(World& world, const Component* engine) {
    Run& r = *run_;
    const Goal& g = walkthrough_.Goals()[r.index];
    const std::optional<autoplay::View> view = autoplay::ReadView(world);
    // The goal's object, held from when it is first found: an item that glides
    // into the tray changes its path but stays the goal's object.
    SceneObject* target = r.target.Get();
    if (!target && !g.object.empty()) {
        target = FindAnyObject(world, g.object);
        r.target = target;
    }
    r.waitingFor.clear();
    const double now = world.GetTime().time;
    const float dt = std::max(1.0f / 240.0f, std::min(0.1f, static_cast<float>(world.GetTime().deltaTime)));
    autoplay::GoalStep step{world, r, g, walkthrough_, state_, engine, autoplay::PlayerObject(world), target, view,
                            r.mesh.get(), now, dt, Intent{}};
    if (PlayShared(step) == GoalOutcome::Failed) return state_;
    return Conclude(step);
}

// The cases before a goal's own play: given, passed over, unplayable, a held object, a missing object or player.
autoplay::GoalOutcome Autoplay::PlayShared(autoplay::GoalStep& s) {
    Run& r = *run_;
    const Goal& g = s.g;
    SceneObject* target = s.target;
    // An object lifted for a close look is held before the eyes: acting on it is a
    // plain press once it may be put back (its path is under the view meanwhile).
    const auto held = g.kind == GoalKind::Act ? autoplay::FieldText(s.engine, "carriedObject") : std::nullopt;
    const bool lookHeld = held && *held != "null" && !held->empty() && !r.hands->ActsByGaze() &&
                          (!target || FindAnyObject(s.world, *held) == target || !target->ActiveInHierarchy());
    if ((g.kind == GoalKind::Act && r.pressed) || (g.kind == GoalKind::Tap && r.released)) {
        // Given last frame, let go this frame; what it does is for the next goals to see (a menu's
        // button may have loaded a scene whose player is not set up yet).
        s.met = true;
    } else if (!g.PlayedIn(r.hands->Name())) {
        s.met = true;  // a goal of another scheme's path
    } else if (const auto stage = g.beforeStage > 0 ? autoplay::FieldFloat(autoplay::StoryManager(s.world), "Stage") : std::nullopt;
               stage && static_cast<int>(*stage) >= g.beforeStage) {
        s.met = s.pastStage = true;  // the story went on without it (random play before the bot)
    } else if (g.kind == GoalKind::Tap && !r.hands->HasTouchScreen()) {
        return s.Refuse(std::string("the ") + r.hands->Name() + " scheme has no touch screen to tap");
    } else if (lookHeld) {
        const auto dropable = autoplay::FieldText(s.engine, "_LookObjDropable");
        r.waitingFor = "the looked-at " + *held + " to be ready to put back";
        if (dropable && *dropable == "true") {
            s.intent.act = true;
            r.pressed = true;
        }
    } else if (!g.object.empty() && (!target || !target->ActiveInHierarchy()) && g.kind != GoalKind::Active &&
               g.kind != GoalKind::Inactive) {
        r.waitingFor = g.object + " to exist and be active";
        // Under gaze the dwell's own action may have removed the target (a box that vanishes when used).
        const float dwell = autoplay::GazeDwell(s.engine);
        s.met = g.kind == GoalKind::Act && r.hands->ActsByGaze() && r.aimedSince >= 0 && s.now - r.aimedSince >= dwell - 1.5 * s.dt;
    } else if (!s.player && g.kind != GoalKind::Wait && g.kind != GoalKind::Stage && g.kind != GoalKind::Field &&
               g.kind != GoalKind::Active && g.kind != GoalKind::Inactive && g.kind != GoalKind::Scene &&
               g.kind != GoalKind::Tap) {
        r.waitingFor = "the player (an object tagged \"Playr\")";
    } else {
        return autoplay::GoalHandlerFor(g.kind)(s);
    }
    return GoalOutcome::Playing;
}

// After the goal's play: on to the next goal, or a failure past its time limit, or this frame's input.
Autoplay::State Autoplay::Conclude(autoplay::GoalStep& s) {
    Run& r = *run_;
    const Goal& g = s.g;
    World& world = s.world;
    const double now = s.now;
    const std::string label = "goal " + std::to_string(r.index + 1) + " (line " + std::to_string(g.line) + ": " + g.text + ")";
    if (s.met) {
        r.hands->Frame(world, s.intent);
        const bool passedOver = !g.PlayedIn(r.hands->Name()) && !r.pressed && !r.released;
        Log("Walkthrough " + label + (passedOver ? std::string(" passed over: not played in ") + r.hands->Name()
                                      : s.pastStage ? " passed over: the story is at stage " + std::to_string(g.beforeStage) + " or later"
                                                    : " met at " + Seconds(now - r.began) + " s"));
        ++r.index;
        ++goalsMet_;
        r.goalBegan = -1;
        // A scene the walkthrough waited for is its own: the goals after it are played there.
        if (g.kind == GoalKind::Scene) sceneId_ = world.ActiveSceneId();
        if (r.index == walkthrough_.Goals().size()) {
            r.hands->Release(world);
            if (followLevels_) {
                Log("Walkthrough " + std::filesystem::path(walkthrough_.File()).filename().string() + " done: " +
                    std::to_string(walkthrough_.Goals().size()) + " goals in " + Seconds(now - r.began) + " s");
                doneAt_ = world.GetTime().unscaledTime;
            } else {
                Finish(now);
            }
        }
        return state_;
    }
    const std::string stood = s.player ? autoplay::Format(s.player->transform.Position()) : std::string("nowhere (no player)");
    // A menu that froze game time would hold a goal's time limit off for ever: count frames too.
    // A wait has no limit of its own, but its seconds are one: it must not outlast a frozen clock either.
    const long long frames = static_cast<long long>(world.GetTime().frameCount) - r.goalBeganFrame;
    const double frameLimitSeconds = g.kind == GoalKind::Wait ? g.seconds : g.limit;
    if (frames > kFramesPerLimitSecond * std::max(1.0, frameLimitSeconds)) {
        r.hands->Release(world);
        Log("Walkthrough failed: " + label + " not met within " + std::to_string(frames) +
            " frames while game time stood nearly still (time scale " + Seconds(world.GetTime().timeScale) +
            "); the player stood at " + stood + ", waiting for " + r.waitingFor);
        state_ = State::Failed;
        return state_;
    }
    if (g.kind != GoalKind::Wait && now - r.goalBegan > g.limit) {
        r.hands->Release(world);
        Log("Walkthrough failed: " + label + " not met within " + Seconds(g.limit) + " s; the player stood at " + stood +
            ", waiting for " + r.waitingFor);
        state_ = State::Failed;
        return state_;
    }
    r.hands->Frame(world, s.intent);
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
