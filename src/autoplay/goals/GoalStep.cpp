#include "autoplay/goals/GoalStep.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "autoplay/Reading.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/CameraComponent.h"

namespace nw {

void Autoplay::Run::NewGoal(double now, long long frame) {
    goalBegan = now;
    goalBeganFrame = frame;
    corners.clear();
    next = 0;
    plannedAt = -1e9;
    routeNote.clear();
    progressAt = -1;
    sidestepUntil = -1;
    lookDownUntil = -1;
    stuckOnce = false;
    detour.reset();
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

namespace autoplay {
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
constexpr float kAimTolerance = 2.0f;    // degrees, for an object without a collider
constexpr float kDefaultBodyRadius = 0.3f;  // units, without a capsule to read
constexpr float kDetourMargin = 0.15f;      // units of berth round a box in the way
constexpr float kDetourBlockedCost = 5.0f;  // units added to a way round that still meets the box
constexpr double kAimRechoose = 0.25;    // seconds between choices of the point to aim at

float Flat(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

std::string Seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", s);
    return buffer;
}

std::optional<View> ReadView(World& world) {
    Camera* cam = PlayerCamera(world);
    if (!cam) return std::nullopt;
    View v;
    v.eye = cam->GetTransform().Position();
    v.yawPitch = YawPitch(cam->GetTransform().Forward());
    v.centre = cam->ViewportPointToRay({0.5f, 0.5f});
    return v;
}

Vec2 TurnToward(Vec2 current, Vec2 wanted, float dt) {
    const float yaw = mathf::DeltaAngle(current.x, wanted.x);
    const float pitch = wanted.y - current.y;
    return {mathf::Clamp(yaw, -kYawRate * dt, kYawRate * dt), mathf::Clamp(pitch, -kPitchRate * dt, kPitchRate * dt)};
}

const Component* StoryManager(World& world) {
    const SceneObject* manager = FindAnyObject(world, "tag:Management");
    return manager ? manager->GetComponent("Management") : nullptr;
}

float GazeDwell(const Component* engine) {
    return FieldFloat(engine, "VRAutoClickWait").value_or(1.3f) / std::max(1e-6f, FieldFloat(engine, "speed").value_or(1.0f));
}

Vec3 GoalStep::Feet(Vec3 p) const {
    if (mesh)
        if (auto s = mesh->SamplePosition(p, 2.5f)) return *s;
    return Vec3(p.x, p.y - 0.9f, p.z);
}

void GoalStep::PlanRoute(Vec3 at, Vec3 end) {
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

void GoalStep::Trace(Vec3 pos, Vec3 at) const {
    if (!std::getenv("NW_AUTOPLAY_TRACE") || world.GetTime().frameCount % 30 != 0) return;
    std::string route;
    for (std::size_t i = 0; i < r.corners.size(); ++i) route += (i == r.next ? " *" : " ") + Format(r.corners[i]);
    Log("trace t=" + Seconds(now) + " at " + Format(pos) + " feet " + Format(at) +
        (view ? " view " + Seconds(view->yawPitch.x) + "/" + Seconds(view->yawPitch.y) : std::string()) + " route" + route);
}

// The first thing the body would meet walking straight from pos to the point:
// rays from its centre and its two sides at its centre's height.
std::optional<Physics::RaycastHit> GoalStep::InTheWay(Vec3 pos, Vec3 to) const {
    Vec3 ahead(to.x - pos.x, 0, to.z - pos.z);
    const float distance = ahead.Magnitude();
    if (distance < 1e-3f) return std::nullopt;
    ahead = ahead / distance;
    const Vec3 right(ahead.z, 0, -ahead.x);
    const std::uint32_t mask = ViewRayMask(world);
    for (float side : {0.0f, -1.0f, 1.0f})
        if (auto hit = Physics::Raycast(world, pos + right * (BodyRadius() * 0.8f * side), ahead, distance, mask)) return hit;
    return std::nullopt;
}

float GoalStep::BodyRadius() const {
    const auto* body = player->GetComponent<CharacterController>();
    return body ? body->radius : kDefaultBodyRadius;
}

// A moving box the walk mesh does not know of (a door's leaf swung into the room)
// between the body and its corner: head for the nearest of the box's corners,
// pushed out by the body's width, that leads round it; the corner itself otherwise.
Vec3 GoalStep::RoundObstacle(Vec3 pos, Vec3 corner) {
    if (!r.stuckOnce) return corner;  // a contact door opens as the body walks into it: only once it has stuck
    // Keep to a way round once chosen, until it is reached or the corner is in plain reach.
    if (r.detour && Flat(pos, *r.detour) >= kCornerReached && !InTheWay(pos, *r.detour)) {
        if (!InTheWay(pos, corner)) r.detour.reset();
        else return *r.detour;
    }
    r.detour.reset();
    const auto hit = InTheWay(pos, corner);
    // Only a moving thing (one with a body: the walk mesh is built without them), and not the goal's own.
    const SceneObject* goalObject = r.target.Get();
    if (!hit || !hit->rigidbody || !hit->object || (goalObject && SameFamily(hit->object, goalObject))) return corner;
    const auto* box = dynamic_cast<const BoxCollider*>(hit->collider);
    if (!box) return corner;
    const Transform& t = box->Object()->transform;
    const float push = BodyRadius() + kDetourMargin;
    const Vec3 across = t.Right(), along = t.Forward();  // the box's own axes, pushed out along each
    // First only ways round that come nearer the corner (else the body swings
    // between two ends of the box), then any.
    const auto wayRound = [&](bool nearer) {
        std::optional<Vec3> best;
        float bestCost = 1e9f;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                Vec3 c = t.TransformPoint(box->center + Vec3(box->size.x * sx, 0, box->size.z * sz) * 0.5f) +
                         across * (push * sx) + along * (push * sz);
                c.y = pos.y;
                if (Flat(pos, c) < kCornerReached || InTheWay(pos, c)) continue;  // reached, or not the way round
                if (nearer && Flat(c, corner) >= Flat(pos, corner)) continue;
                const float cost = Flat(pos, c) + Flat(c, corner) + (InTheWay(c, corner) ? kDetourBlockedCost : 0.0f);
                if (cost < bestCost) bestCost = cost, best = c;
            }
        return best;
    };
    std::optional<Vec3> best = wayRound(true);
    if (!best) best = wayRound(false);
    r.detour = best;
    return best ? *best : corner;
}

// Turns and walks toward the corner as the scheme walks; true while under way, not just turning.
bool GoalStep::Steer(Vec3 pos, Vec3 corner) {
    const bool sidestep = now < r.sidestepUntil;
    const Vec3 toward = RoundObstacle(pos, corner);
    float wantYaw = YawPitch(toward - pos).x;
    if (sidestep && r.hands->WalksOnlyForwards()) wantYaw = view->yawPitch.x + 70.0f * r.sidestepSign;
    const float error = std::fabs(mathf::DeltaAngle(view->yawPitch.x, wantYaw));
    if (r.hands->WalksByTilt()) {
        if (const auto seen = FieldText(engine, "target"); seen && !seen->empty()) {
            const SceneObject* goalObject = r.target.Get();
            if (!goalObject || !SameFamily(FindAnyObject(world, *seen), goalObject)) r.lookDownUntil = now + kTiltClearSeconds;
        }
        const float pitch = now < r.lookDownUntil ? kTiltClearPitch : kTiltWalkPitch;
        const bool walk = error < kTiltWalkCone || sidestep;
        intent.turn = TurnToward(view->yawPitch, {wantYaw, walk ? pitch : 0.0f}, dt);
        return walk && view->yawPitch.y >= kTiltWalkPitch - 1.0f;
    }
    if (sidestep && !r.hands->WalksOnlyForwards()) {
        intent.move = {r.sidestepSign, 0};
        return false;
    }
    intent.turn = TurnToward(view->yawPitch, {wantYaw, 0.0f}, dt);
    const bool walking = error < kWalkCone || sidestep;
    if (walking) intent.move = {0, 1};
    return walking;
}

// Stuck against something while walking: step aside a moment, then plan again.
void GoalStep::CheckProgress(Vec3 pos, bool walking) {
    if (!walking || r.progressAt < 0) {
        r.progressAt = now;
        r.progressFrom = pos;
    } else if (now - r.progressAt >= kStuckSeconds) {
        if (Flat(pos, r.progressFrom) < kStuckDistance) {
            r.stuckOnce = true;
            r.sidestepUntil = now + kSidestepSeconds;
            r.sidestepSign = -r.sidestepSign;
            r.plannedAt = -1e9;
        }
        r.progressAt = now;
        r.progressFrom = pos;
    }
}

bool GoalStep::WalkTo(Vec3 end, float within) {
    const Vec3 pos = player->transform.Position();
    const Vec3 at = Feet(pos);
    if (Flat(at, end) <= within && std::fabs(at.y - end.y) < 0.7f) return true;
    if (now - r.plannedAt >= kReplanSeconds || Flat(end, r.routeEnd) > 0.3f) PlanRoute(at, end);
    while (r.next + 1 < r.corners.size() && Flat(pos, r.corners[r.next]) < kCornerReached) ++r.next;
    Trace(pos, at);
    const Vec3 corner = r.corners[std::min(r.next, r.corners.size() - 1)];
    r.waitingFor = "the player to reach " + Format(end) + ", " + Seconds(Flat(at, end)) + " units away (" + r.routeNote + ")";
    if (!view) return false;
    CheckProgress(pos, Steer(pos, corner));
    return false;
}

bool GoalStep::AimAt(SceneObject* object, float reach, bool recognisable) {
    if (!view) return false;
    // Aim at a part in plain sight (a drawer shows only its front), chosen afresh as the player moves.
    if (now - r.aimChosenAt >= kAimRechoose || !r.aimPoint) {
        r.aimChosenAt = now;
        r.aimPoint = VisiblePoint(world, view->eye, view->centre.direction, object, recognisable);
    }
    const Vec3 aim = r.aimPoint ? *r.aimPoint : AimPoint(object);
    const Vec2 want = YawPitch(aim - view->eye);
    intent.turn = TurnToward(view->yawPitch, want, dt);
    const auto hit = Physics::Raycast(world, view->centre.origin, view->centre.direction, 100.0f, ViewRayMask(world));
    if (hit && hit->object && SameFamily(hit->object, object) && (!recognisable || hit->object->CompareTag("Interactable"))) {
        if (reach <= 0 || hit->distance <= reach) return true;
        r.waitingFor = "the player to come within reach of " + g.object + " (" + Seconds(hit->distance) + " units, reach " + Seconds(reach) + ")";
        return false;
    }
    const float off = std::fabs(mathf::DeltaAngle(view->yawPitch.x, want.x)) + std::fabs(want.y - view->yawPitch.y);
    // Nothing of it to hit (a bone, a marker): the centre ray must still reach it unhidden.
    const bool clear = ClearLineTo(hit, (aim - view->centre.origin).Magnitude(), object);
    if (!object->GetComponentInChildren<Collider>() && off < kAimTolerance) {
        if (clear) return true;
        r.waitingFor = "a clear line to " + g.object + " at " + Format(aim) + " (the view rests on " +
                       (hit->object ? ObjectPath(hit->object) : std::string("a collider")) + " at " + Seconds(hit->distance) + " units)";
        return false;
    }
    r.waitingFor = "the view centre on " + g.object + " at " + Format(aim) +
                   (r.aimPoint ? std::string() : " (no part of it in sight)") + " (it rests on " +
                   (hit && hit->object ? ObjectPath(hit->object) + " at " + Seconds(hit->distance) + " units" : std::string("nothing")) + ")";
    return false;
}

GoalOutcome GoalStep::Refuse(const std::string& error) {
    Log("Walkthrough failed: goal " + std::to_string(r.index + 1) + " (line " + std::to_string(g.line) + ": " + g.text +
        "): " + error);
    r.hands->Release(world);
    state = Autoplay::State::Failed;
    return GoalOutcome::Failed;
}

GoalHandler GoalHandlerFor(GoalKind kind) {
    static constexpr struct {
        GoalKind kind;
        GoalHandler play;
    } kTable[] = {
        {GoalKind::GoTo, PlayGoTo},         {GoalKind::Look, PlayLook},     {GoalKind::Act, PlayAct},
        {GoalKind::Stage, PlayStage},       {GoalKind::Active, PlayActive}, {GoalKind::Inactive, PlayInactive},
        {GoalKind::Open, PlayOpenOrClosed}, {GoalKind::Closed, PlayOpenOrClosed},
        {GoalKind::Field, PlayField},       {GoalKind::Wait, PlayWait},     {GoalKind::Scene, PlayScene},
        {GoalKind::Press, PlayPress},       {GoalKind::Tap, PlayTap},
    };
    for (const auto& entry : kTable)
        if (entry.kind == kind) return entry.play;
    return nullptr;
}

}  // namespace autoplay
}  // namespace nw
