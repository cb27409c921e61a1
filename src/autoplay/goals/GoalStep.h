#pragma once
// One frame of the bot's play of one goal: what it read of the world, the walk
// and aim it can do, and the input it means to give. Each goal kind has its own
// handler (goals/*.cpp); Autoplay::Tick looks the handler up in GoalHandlerFor.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/Autoplay.h"
#include "platform/core/Ref.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace nw {

class Component;
class World;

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
    bool stuckOnce = false;  // stuck at least once in this goal: go round moving things in the way
    std::optional<Vec3> detour;  // the way round a moving thing in the way, kept until reached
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

    void NewGoal(double now, long long frame);
};

namespace autoplay {

constexpr double kGazeMargin = 0.25;  // seconds beyond the dwell to hold the gaze
constexpr float kReachMargin = 0.25f;  // units closer than the interaction reach to stand when acting

std::string Seconds(double s);

// The current view: where the eye is and which way it looks.
struct View {
    Vec3 eye;
    Vec2 yawPitch;
    Ray centre;
};

std::optional<View> ReadView(World& world);
// A turn toward the wanted angles at a person's pace.
Vec2 TurnToward(Vec2 current, Vec2 wanted, float dt);
// The game manager's component, which holds the story's stage; null without one.
const Component* StoryManager(World& world);
// Seconds the interaction engine's gaze dwell takes.
float GazeDwell(const Component* engine);

enum class GoalOutcome { Playing, Failed };

struct GoalStep {
    World& world;
    Autoplay::Run& r;
    const Goal& g;
    const Walkthrough& walkthrough;
    Autoplay::State& state;
    const Component* engine;  // the player's interaction engine
    SceneObject* player;
    SceneObject* target;      // the goal's object, when it has one
    const std::optional<View>& view;
    const NavMesh* mesh;
    double now;
    float dt;
    Intent intent;
    bool met = false;
    bool pastStage = false;  // met by passing over: the story is past the goal's before-stage

    // Where the player's feet are on the walk mesh.
    Vec3 Feet(Vec3 p) const;
    // Walks toward `end` along the walk mesh; true once within `within`.
    bool WalkTo(Vec3 end, float within);
    // Turns the view centre onto an object; true while it rests there (and,
    // with reach > 0, no farther away than that).
    bool AimAt(SceneObject* object, float reach, bool recognisable);
    // A goal the scheme cannot play (a control or a screen it does not have): the run fails at once.
    GoalOutcome Refuse(const std::string& error);

private:
    void PlanRoute(Vec3 at, Vec3 end);
    bool Steer(Vec3 pos, Vec3 corner);
    std::optional<Physics::RaycastHit> InTheWay(Vec3 pos, Vec3 to) const;
    float BodyRadius() const;
    Vec3 RoundObstacle(Vec3 pos, Vec3 corner);
    void CheckProgress(Vec3 pos, bool walking);
    void Trace(Vec3 pos, Vec3 at) const;
};

using GoalHandler = GoalOutcome (*)(GoalStep&);
GoalHandler GoalHandlerFor(GoalKind kind);

GoalOutcome PlayGoTo(GoalStep& s);
GoalOutcome PlayLook(GoalStep& s);
GoalOutcome PlayAct(GoalStep& s);
GoalOutcome PlayStage(GoalStep& s);
GoalOutcome PlayActive(GoalStep& s);
GoalOutcome PlayInactive(GoalStep& s);
GoalOutcome PlayOpenOrClosed(GoalStep& s);
GoalOutcome PlayField(GoalStep& s);
GoalOutcome PlayWait(GoalStep& s);
GoalOutcome PlayScene(GoalStep& s);
GoalOutcome PlayPress(GoalStep& s);
GoalOutcome PlayTap(GoalStep& s);

}  // namespace autoplay
}  // namespace nw
