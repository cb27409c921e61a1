/*
 * Runs a zombie as a set of coroutines around one decision loop. Each frame the loop compares the
 * distance to the player with the follow and attack ranges and enters a mode, and each mode is a
 * single activity routine that the next Enter replaces. Walking goes through Move, which gives the
 * agent a path, while OnAnimatorMove turns the animation's own movement into the agent's velocity.
 * A hit stops the loop, plays a reaction and starts the loop again, or leads to Death. Awake must
 * have found the player and the animator before Start launches the loop.
 */
#include "enemies/Enemy.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/Player.h"
#include "settings/Tags.h"
#include "world/objDoor.h"

namespace nw {

namespace {

// The entries are picked by draws in 0..2, so each of these three tables must keep three names. An
// attack's index also picks its sound in AttackPlayerRoutine.
constexpr const char* kAttackStates[] = {"attack1", "attack2", "attack3"};
constexpr const char* kHitStates[] = {"hit1", "hit2", "hit3"};
constexpr const char* kDeathStates[] = {"death1", "death2", "death3"};

// The agent brakes well inside melee range, so that the distance test of the
// decision loop, not the agent, ends the approach.
constexpr float kAgentStopShare = 0.4f;

// Distance on the ground plane: height is left out, so a target straight above counts as reached.
float Horizontal(Vec3 a, Vec3 b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A draw in 0..2 that never repeats the last one.
int DrawOtherThan(int last) {
    // When last lies outside 0..2, the first draw stands.
    int r = Random::Range(0, 3);
    while (r == last) r = Random::Range(0, 3);
    return r;
}

const char* ModeName(Enemy::Mode m) {
    switch (m) {
        case Enemy::Mode::None: return "none";
        case Enemy::Mode::Idle: return "idle";
        case Enemy::Mode::Following: return "following";
        case Enemy::Mode::Attacking: return "attacking";
        case Enemy::Mode::Reacting: return "reacting";
        case Enemy::Mode::Dead: return "dead";
    }
    return "none";
}

}  // namespace

void Enemy::Awake() {
    SceneObject* self = Object();
    _Player = GetWorld().FindWithTag(tags::Playr);
    myAnim = self->GetComponent<Animator>();
    if (SceneObject* p = _Player.Get()) myPlayer = p->GetComponent<Player>();

    myOrigPos = GetTransform().Position();
    // Both ranges change in play: an alert raises followDistance and attacking widens
    // attackDistance. These copies are what the routines go back to.
    origFollowDistance = followDistance;
    _InitAttackDistance = attackDistance;

    for (AudioSource* source : self->GetComponentsInChildren<AudioSource>(true)) {
        const std::string& name = source->Object()->Name();
        if (name == "FXAudio") audSource = source;
        else if (name == "IdleAudio") idleSource = source;
        else if (name == "WalkAudio") walkSource = source;
    }
    if (AudioSource* w = walkSource.Get()) w->SetClip(walkSnd.name);
    if (AudioSource* i = idleSource.Get()) i->SetClip(idleSnd.name);

    // The component is on its way out here, and agent has not been looked up yet, so it stays
    // empty.
    if (!_Player || !myAnim || !myPlayer) {
        Log("Anim, Player or Avatar Failing! Destroy Enemy.");
        GetWorld().Destroy(this);
        return;
    }

    agent = self->GetComponent<NavMeshAgent>();
    if (NavMeshAgent* a = agent.Get()) {
        a->stoppingDistance = attackDistance * kAgentStopShare;
        a->autoBraking = false;
    }
    // The zombie begins unaware: until wait is cleared, the loop only idles and looks for the
    // player.
    wait = true;
    Animator* anim = myAnim.Get();
    anim->SetApplyRootMotion(true);
    anim->moveTransform = false;  // the agent moves the body, at the animation's pace
}

void Enemy::Start() {
    if (!alive()) return;  // loaded dead before the scene's first frame
    if (!myAnim || !myPlayer) return;  // refused at start-up; the component is on its way out
    // The walk mesh exists by now: a zombie placed off it says so once and only idles.
    if (NavMeshAgent* a = agent.Get()) {
        // A path to its own position tests nothing but the spot it stands on.
        if (a->CalculatePath(GetTransform().Position()).status == NavPathStatus::Invalid) {
            _OffMesh = true;
            Log(Object()->Name() + ": Enemy stands off the walk mesh and stays idle");
        }
    }
    StartLoop();
}

std::string Enemy::CheckLoadedScene(const std::vector<SceneObject*>&) const {
    const SceneObject* self = Object();
    if (!self->GetComponent<NavMeshAgent>()) return "Enemy needs a NavMeshAgent on its object";
    struct Need {
        const char* emitter;
        bool needed;
    };
    // An emitter is demanded only when at least one of its sounds is set, so a silent zombie needs
    // none of the three. The text returned names the first one missing; an empty text means the
    // object passes.
    const Need needs[] = {
        {"FXAudio", !attackSnd1.Empty() || !attackSnd2.Empty() || !attackSnd3.Empty() || !damageSnd1.Empty() ||
                        !damageSnd2.Empty() || !deathSnd.Empty()},
        {"IdleAudio", !idleSnd.Empty()},
        {"WalkAudio", !walkSnd.Empty()},
    };
    const auto sources = self->GetComponentsInChildren<AudioSource>(true);
    for (const Need& n : needs) {
        if (!n.needed) continue;
        bool found = false;
        for (const AudioSource* s : sources) found = found || s->Object()->Name() == n.emitter;
        if (!found) return std::string("Enemy has sounds for \"") + n.emitter + "\" but no emitter of that name";
    }
    return {};
}

void Enemy::OnAnimatorMove() {
    Animator* anim = myAnim.Get();
    NavMeshAgent* a = agent.Get();
    const float dt = GetWorld().GetTime().deltaTime;
    if (!alive() || !anim || !a || dt <= 0) return;
    // The clip's movement in this frame becomes a speed: 0.03 units in 0.02 s gives 1.5 units per
    // second. The guard above keeps a stopped clock from dividing by zero.
    a->SetVelocity(anim->DeltaPosition() / dt);
    if (turnToward_) {
        // The clip sets how fast it turns, the target which way, and it stops on the line.
        const Quat q = anim->DeltaRotation();
        // The length of a rotation's x, y, z part is the sine of half its angle, hence twice the
        // arcsine. Rounding can push the length just over 1, where the arcsine is undefined, so it
        // is capped.
        const float step = 2.0f * std::asin(std::min(1.0f, std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z))) * mathf::kRad2Deg;
        const float left = TurnTo(*turnToward_);
        // The smaller of the two angles wins and takes the sign of what is left: a clip step of 3
        // degrees with -2 left turns by -2, not past the line.
        const float by = std::copysign(std::min(step, std::abs(left)), left);
        Transform& t = GetTransform();
        t.SetRotation(Quat::AngleAxis(by, Vec3::Up()) * t.Rotation());
    }
}

// The signed angle in degrees about the up axis that would bring the facing onto the point. It is
// 0 when the point is straight above or below, or when the facing has no horizontal part, since no
// direction exists then.
float Enemy::TurnTo(Vec3 point) const {
    const Vec3 p = GetTransform().Position();
    const Vec3 f = GetTransform().Forward();
    const Vec3 d{point.x - p.x, 0, point.z - p.z};
    if (d.x * d.x + d.z * d.z < 1e-8f || f.x * f.x + f.z * f.z < 1e-8f) return 0;
    const float angle = Vec3::Angle(Vec3{f.x, 0, f.z}, d);
    // Which way is toward: try turning one way and see whether the facing nears the target.
    const Vec3 turned = Quat::AngleAxis(1.0f, Vec3::Up()) * Vec3{f.x, 0, f.z};
    // With the target 90 degrees off, the one-degree trial leaves 89 on the near side, giving +90,
    // or 91 on the other, giving -90.
    return Vec3::Angle(turned, d) < angle ? angle : -angle;
}

// The sign of the dot product on the ground plane decides; a point exactly to the side counts as
// in front.
bool Enemy::InFront(Vec3 point) const {
    const Vec3 p = GetTransform().Position();
    const Vec3 f = GetTransform().Forward();
    return f.x * (point.x - p.x) + f.z * (point.z - p.z) >= 0;
}

// The agent's speed is taken from the animation's movement, so this draw varies the walking pace
// as well as the look of the clip. CrossFade calls it for each new state.
void Enemy::NewSpeed() {
    if (Animator* anim = myAnim.Get()) anim->SetSpeed(Random::Range(0.8f, 1.2f));
}

void Enemy::CrossFade(const char* state, float seconds) {
    if (Animator* anim = myAnim.Get()) anim->CrossFade(state, seconds);
    NewSpeed();
}

// False also when there is no animator or no controller, so callers can fall back to another state
// without checking first.
bool Enemy::HasState(const char* state) const {
    Animator* anim = myAnim.Get();
    const AnimatorController* controller = anim ? anim->Player().Controller() : nullptr;
    return controller && controller->Find(state) >= 0;
}

void Enemy::OneShot(const AssetRef& clip) {
    if (AudioSource* fx = audSource.Get(); fx && !clip.Empty()) fx->PlayOneShot(clip.name);
}

void Enemy::PlayIfSilent(AudioSource* source) {
    if (source && !source->IsPlaying()) source->Play();
}

void Enemy::StopIfPlaying(AudioSource* source) {
    if (source && source->IsPlaying()) source->Stop();
}

// The order matters: StopActivity resets mode to None, so the new mode is set after it, and before
// the routine that belongs to it starts.
void Enemy::Enter(Mode next, Routine activity) {
    StopActivity();
    mode = next;
    activity_ = StartRoutine(std::move(activity));
}

void Enemy::StopActivity() {
    // A mode's routine may end itself by entering the next mode: the scheduler
    // finishes it once it suspends.
    if (activity_ != RoutineHandle{}) StopRoutine(activity_);
    activity_ = {};
    mode = Mode::None;
    // TurnInPlace may be stopped before it clears this itself, and OnAnimatorMove would then go on
    // turning the body in the next mode.
    turnToward_.reset();
}

// The turning routine has its own handle because StopActivity leaves it alone: started by an
// attack, it runs on through following until IdleRoutine or Death ends it.
void Enemy::StopTurn() {
    if (turn_ != RoutineHandle{}) StopRoutine(turn_);
    turn_ = {};
}

// The loop calls this every frame. Entering the mode again each time would restart IdleRoutine,
// and its calm-down wait would never run out.
void Enemy::StartIdle() {
    if (!isIdleRoutine()) Enter(Mode::Idle, IdleRoutine());
}

// Any running loop is stopped first, so two loops never choose modes against each other.
void Enemy::StartLoop() {
    StopLoop();
    loop_ = StartRoutine(EnemyRoutine());
}

void Enemy::StopLoop() {
    if (loop_ != RoutineHandle{}) StopRoutine(loop_);
    loop_ = {};
}

Routine Enemy::EnemyRoutine() {
    while (alive()) {
        SceneObject* player = _Player.Get();
        if (!player) co_return;  // the player is gone: nothing left to decide
        const Vec3 self = GetTransform().Position();
        const Vec3 target = player->transform.Position();
        if (wait) {
            StartIdle();
            const std::uint32_t mask = GetWorld().Layers().GetMask({"Player", "Default"});
            const Vec3 toPlayer = target - self;
            // The player is seen only if the ray's hit is the player itself: something on the
            // Default layer in between takes the hit instead, and a closed door on the line hides
            // the player too. The ray is followDistance long, so a player farther off goes
            // unnoticed.
            if (auto hit = Physics::Raycast(GetWorld(), self, toPlayer, static_cast<float>(followDistance), mask);
                hit && hit->object->CompareTag(tags::Playr) && !objDoor::ClosedDoorBetween(GetWorld(), self, hit->point)) {
                wait = false;
                Log("Player in Enemy Sight");
                if (AudioSource* fx = audSource.Get()) fx->PlayOneShot("ZombieScream");
            }
        } else {
            // Once wait is cleared only distance counts; sight is not tested again. With ranges of
            // 10 and 2, a player at 12 leaves the zombie idle, at 6 is followed and at 1.5 is
            // attacked. Attacking widens the attack range, so a player hovering at its edge does
            // not flip the mode every frame.
            const float d = Vec3::Distance(self, target);
            // Off the mesh it cannot walk, so it idles however near the player is.
            if (_OffMesh) {
                StartIdle();
            } else if (d <= static_cast<float>(followDistance) && d > attackDistance) {
                if (!isFollowRoutine()) Enter(Mode::Following, FollowPlayerRoutine());
            } else if (d <= attackDistance) {
                if (!isAttackRoutine()) Enter(Mode::Attacking, AttackPlayerRoutine());
            } else {
                StartIdle();
            }
            // The music follows: an alert zombie hunts, one closing in chases.
            AudioSystem::ReportThreat(GetWorld(), isFollowRoutine() || isAttackRoutine() ? Threat::Chase : Threat::Hunted);
        }
        co_await NextFrame();
    }
}

Routine Enemy::IdleRoutine() {
    attackDistance = _InitAttackDistance;
    StopIfPlaying(walkSource.Get());
    PlayIfSilent(idleSource.Get());
    StopTurn();
    CrossFade("idle", 0.3f);
    for (;;) {
        co_await Wait(kCalmDownAfter);
        // The two are equal after an alert, because the alert assigns one to the other. With an
        // original range of 8 and an angry one of 20, the range drops back to 8 here, so a player
        // 15 units away no longer sets off a chase during the walk home.
        if (followDistance == followAngryDistance) {
            // Calm down and walk home. The agent walks right up to home, not to melee range.
            followDistance = origFollowDistance;
            CrossFade("walk", 0.2f);
            NavMeshAgent* a = agent.Get();
            if (a) a->stoppingDistance = 0;
            // Home is a square on the ground plane, tested on x and z apart; height does not
            // count.
            auto away = [this] {
                const Vec3 p = GetTransform().Position();
                return std::abs(p.x - myOrigPos.x) > kHomeReach || std::abs(p.z - myOrigPos.z) > kHomeReach;
            };
            while (away() && !_OffMesh) {
                Move(myOrigPos);
                co_await NextFrame();
            }
            // The agent is looked up again because it may have gone while the routine was
            // suspended.
            if ((a = agent.Get())) a->stoppingDistance = attackDistance * kAgentStopShare;
            CrossFade("idle", 0.4f);
        }
        co_await NextFrame();
    }
}

Routine Enemy::FollowPlayerRoutine() {
    attackDistance = _InitAttackDistance;
    StopIfPlaying(idleSource.Get());
    PlayIfSilent(walkSource.Get());
    // The longer range keeps the chase going when the player draws away beyond the distance at
    // which it was first noticed.
    if (followDistance < followAngryDistance) followDistance = followAngryDistance;
    const bool stuck = _HasLastPath && _LastPath.status != NavPathStatus::Complete &&
                       Horizontal(GetTransform().Position(), _LastPosition) <= kStopNearLastTarget;
    if (SceneObject* player = _Player.Get(); player && !stuck && !_OffMesh) co_await TurnInPlace(player->transform.Position());
    CrossFade(stuck ? "idle" : "walk", 0.2f);
    for (;;) {
        // The path is worked out anew every frame, so the walk follows a moving player.
        if (SceneObject* player = _Player.Get()) Move(player->transform.Position());
        co_await NextFrame();
    }
}

Routine Enemy::TurnInPlace(Vec3 toward) {
    // Toward where the path leads first, not through the wall in between.
    if (NavMeshAgent* a = agent.Get()) {
        const NavPath path = a->CalculatePath(toward);
        // The first corner is where the path starts, so the second is the first point to walk to.
        // With a wall between, that is the way round it and not the player's direction.
        if (path.status == NavPathStatus::Complete && path.corners.size() >= 2) toward = path.corners[1];
    }
    // A controller without a turning clip walks off at once, as the agent swings it round.
    if (std::abs(TurnTo(toward)) <= kTurnInPlaceAngle || !HasState("turn")) co_return;
    // From here OnAnimatorMove turns the body by the clip's rotation, toward this fixed point even
    // if the player moves on.
    turnToward_ = toward;
    CrossFade("turn", 0.2f);
    // The time limit ends the turn even if the clip never brings the facing within kTurnDoneAngle,
    // so the walk is not held up for good.
    const double until = GetWorld().GetTime().time + kTurnLongest;
    while (std::abs(TurnTo(toward)) > kTurnDoneAngle && GetWorld().GetTime().time < until) co_await NextFrame();
    turnToward_.reset();
}

NavPath Enemy::StoredPathFromHere() const {
    // The stored path began where the zombie stood when it was found: go on
    // from the nearest point of it, not back to its start.
    NavPath out;
    out.status = _LastPath.status;
    const auto& c = _LastPath.corners;
    const Vec3 p = GetTransform().Position();
    if (c.empty()) return out;
    // Finds the segment nearest the zombie and goes on from that segment's end. With corners at
    // (0,0), (10,0) and (10,10) and the zombie at (4,1), the search starts from the last corner at
    // about 10.8; the first segment is 1 away and the second 6, so the result is (4,1), (10,0),
    // (10,10).
    std::size_t next = c.size() - 1;
    float best = Horizontal(p, c.back());
    for (std::size_t i = 1; i < c.size(); ++i) {
        const Vec3 a = c[i - 1], b = c[i];
        const Vec3 ab{b.x - a.x, 0, b.z - a.z};
        const float len2 = ab.x * ab.x + ab.z * ab.z;
        // A segment of no length would divide by zero; its start point is used instead. Clamping t
        // keeps the nearest point between the two corners.
        float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / len2 : 0;
        t = mathf::Clamp01(t);
        const float dist = Horizontal(p, a + (b - a) * t);
        if (dist < best) {
            best = dist;
            next = i;
        }
    }
    out.corners.push_back(p);
    out.corners.insert(out.corners.end(), c.begin() + static_cast<std::ptrdiff_t>(next), c.end());
    return out;
}

void Enemy::Move(Vec3 movePos) {
    NavMeshAgent* a = agent.Get();
    if (!a || _OffMesh) return;
    NavPath fresh = a->CalculatePath(movePos);
    NavPath stored;
    const NavPath* use = nullptr;
    // When the target cannot be fully reached, the zombie walks out the last complete path, to
    // where the target was when that path was found.
    if (fresh.status != NavPathStatus::Complete) {
        if (_HasLastPath) {
            stored = StoredPathFromHere();
            use = &stored;
        }
        // Without any stored path there is nowhere to walk: stand rather than stride into a wall.
        const bool arrived = !_HasLastPath || Horizontal(GetTransform().Position(), _LastPosition) <= kStopNearLastTarget;
        // The move flag limits the stop and the fade to the change itself; without it the idle
        // fade would start over on every frame spent standing.
        if (arrived && move) {
            move = false;
            a->Stop();
            CrossFade("idle", 0.2f);
        }
    } else {
        // Path and target are stored together, since the stored path ends at _LastPosition.
        // LookAtPlayer reads the same position.
        _LastPath = fresh;
        _HasLastPath = true;
        _LastPosition = movePos;
        if (!move) {
            move = true;
            a->Resume();
            CrossFade("walk", 0.2f);
        }
        use = &fresh;
    }
    if (use) a->SetPath(*use);

    // Doors in the way.
    const Vec3 origin = GetTransform().Position() + Vec3{0, kDoorRayHeight, 0};
    objDoor* door = objDoor::FirstAlong(GetWorld(), origin, GetTransform().Forward(), kDoorRayLength);
    if (!door) return;
    // The first door met is remembered until CloseDoor lets go of it.
    if (!_LastDoor) _LastDoor = door;
    if (objDoor* remembered = _LastDoor.Get(); remembered && remembered->doorStatus == 0) {
        door->OpenDoorManual();
        // Only one closing routine may wait on the remembered door, so an earlier one is replaced.
        if (doorClose_ != RoutineHandle{}) StopRoutine(doorClose_);
        doorClose_ = StartRoutine(CloseDoor());
    }
}

// Runs beside the modes, not as one of them, so a change from following to attacking does not
// cancel it. It waits each frame until the zombie is farther than kDoorCloseDistance from the door
// on the ground plane, then calls Action2 and forgets the door, so that Move can remember another.
Routine Enemy::CloseDoor() {
    for (;;) {
        if (objDoor* door = _LastDoor.Get()) {
            const Vec3 self = GetTransform().Position();
            const Vec3 at = door->GetTransform().Position();
            if (Horizontal(self, at) > kDoorCloseDistance) {
                door->Action2();
                _LastDoor = nullptr;
                Log("CloseDoor");
                co_await NextFrame();
                co_return;
            }
        }
        co_await NextFrame();
    }
}

Routine Enemy::AttackPlayerRoutine() {
    attackDistance = _InitAttackDistance + kAttackRangeGrowth;
    StopIfPlaying(idleSource.Get());
    StopIfPlaying(walkSource.Get());
    // The turning routine may still be running from an earlier attack; a second one would turn the
    // body twice per frame.
    if (!isLookAtRoutine()) turn_ = StartRoutine(LookAtPlayer());
    const AssetRef* sounds[] = {&attackSnd1, &attackSnd2, &attackSnd3};
    for (;;) {
        const int r = DrawOtherThan(_AttackRNG);
        _AttackRNG = r;
        CrossFade(kAttackStates[r], 0.3f);
        OneShot(*sounds[r]);
        // The blow lands partway through the swing: with a share of 0.4 and 2 s between attacks,
        // the damage comes after 0.8 s and the remaining 1.2 s follow. Distance is not tested
        // here. If the player leaves the widened range first, the loop enters another mode, which
        // stops this routine and the pending hit with it.
        co_await Wait(kAttackHitShare * waitBetweenAttack);
        if (Player* p = myPlayer.Get()) p->GetHit(hitStrength);
        co_await Wait((1.0f - kAttackHitShare) * waitBetweenAttack);
        // One draw in four adds a shout, which lengthens the pause before the next swing by
        // kShoutLength.
        if (Random::Range(0, 4) == 0) {
            CrossFade("shout", 0.3f);
            OneShot(attackSnd1);
            co_await Wait(kShoutLength);
        }
        co_await NextFrame();
    }
}

// Faces _LastPosition, the latest target to which Move found a complete path.
Routine Enemy::LookAtPlayer() {
    for (;;) {
        Transform& t = GetTransform();
        const Vec3 p = t.Position();
        const Vec3 dir{_LastPosition.x - p.x, 0, _LastPosition.z - p.z};
        if (dir.x * dir.x + dir.z * dir.z > 1e-8f) {
            // A share of the remaining turn each frame, so it slows as it nears the line: at 0.02
            // s and a lookSpeed of 5 it covers a tenth of what is left.
            const float f = GetWorld().GetTime().deltaTime * lookSpeed;
            t.SetRotation(Quat::Lerp(t.Rotation(), Quat::LookRotation(dir), f));
        }
        co_await NextFrame();
    }
}

void Enemy::GetHit(int strength) {
    if (!alive()) return;  // a corpse feels nothing
    // A hit during a hit reaction starts the reaction over.
    Enter(Mode::Reacting, GetHitRoutine(strength));
}

// The shooter's position is handed on so the reaction can tell a shot from the front from one in
// the back.
void Enemy::GetHitFrom(int strength, Vec3 shooter) {
    if (!alive()) return;
    Enter(Mode::Reacting, GetHitRoutine(strength, shooter));
}

Routine Enemy::GetHitRoutine(int strength, std::optional<Vec3> shooter) {
    HP -= strength;
    // The loop must rest during the reaction, or its next pass would enter another mode and cut
    // the reaction short. StartLoop at the end brings it back.
    StopLoop();
    // A hit alerts the zombie even if it never saw the player.
    wait = false;
    if (followDistance < followAngryDistance) followDistance = followAngryDistance;
    if (HP <= 0) {
        Enter(Mode::Dead, Death());  // ends this reaction
        co_return;
    }
    const int r = DrawOtherThan(_GetHitRNG);
    _GetHitRNG = r;
    // The draw still varies the sound; a shot with a known origin picks its side's reaction.
    const char* sided = shooter ? (InFront(*shooter) ? "hit_front" : "hit_back") : nullptr;
    // A controller without the sided state falls back to the numbered reaction that was drawn.
    CrossFade(sided && HasState(sided) ? sided : kHitStates[r], 0.2f);
    // The emitter is silenced first, so a half-played attack sound does not run under the cry of
    // pain.
    StopIfPlaying(audSource.Get());
    StopIfPlaying(walkSource.Get());
    OneShot(r < 2 ? damageSnd1 : damageSnd2);
    // The stagger differs from hit to hit, between 0.4 and 0.9 s.
    co_await Wait(Random::Range(0.4f, 0.9f));
    // The decision loop picks the next mode, which ends this one.
    StartLoop();
}

void Enemy::RemoveColliders() {
    for (Collider* c : Object()->GetComponentsInChildren<Collider>(true)) GetWorld().Destroy(c);
}

Routine Enemy::Death() {
    StopLoop();
    StopTurn();
    StopIfPlaying(walkSource.Get());
    StopIfPlaying(idleSource.Get());
    OneShot(deathSnd);
    CrossFade(kDeathStates[Random::Range(0, 3)], 0.1f);
    // The agent goes before the body sinks, since the loop below moves the transform itself, down
    // below the ground.
    if (NavMeshAgent* a = agent.Get()) {
        a->Stop();
        GetWorld().Destroy(a);
    }
    RemoveColliders();
    co_await Wait(kDeathPause);
    if (destroyAfterDeath) {
        co_await Wait(kSinkDelay);
        const Vec3 target = GetTransform().Position() - Vec3{0, kSinkDepth, 0};
        // Each frame covers only a share of the remaining depth, 2% with a fixed step of 0.02, so
        // the target itself is never quite reached. The 0.1 margin is what ends the loop.
        while (GetTransform().Position().y > target.y + 0.1f) {
            Transform& t = GetTransform();
            t.SetPosition(Vec3::Lerp(t.Position(), target, GetWorld().GetTime().fixedDeltaTime));
            co_await NextFrame();
        }
        Object()->SetActive(false);
    } else if (Animator* anim = myAnim.Get()) {
        GetWorld().Destroy(anim);  // the body keeps its last pose
    }
}

void Enemy::LoadDead() {
    StopAllRoutines();
    // StopAllRoutines has ended these routines; clearing the handles keeps a later stop from
    // acting on them.
    loop_ = activity_ = turn_ = doorClose_ = {};
    mode = Mode::Dead;
    StopIfPlaying(walkSource.Get());
    StopIfPlaying(idleSource.Get());
    if (NavMeshAgent* a = agent.Get()) GetWorld().Destroy(a);
    // Every hit volume goes, not only the root's: a corpse is not a target for the gun.
    RemoveColliders();
    // Goes straight to the "dead" state, without the sound, the pause or the sinking of Death.
    if (Animator* anim = myAnim.Get()) anim->Play("dead");
}

// Alerts a zombie that is still waiting, without it having seen the player; one already alert or
// just shot is left as it is. Restarting the loop makes it decide afresh with the longer follow
// range.
void Enemy::AttackPlayer() {
    if (_gotShot() || !wait) return;
    wait = false;
    if (followDistance < followAngryDistance) followDistance = followAngryDistance;
    StartLoop();
}

NW_COMPONENT(Enemy) {
    NW_FIELDS(type, wait, followDistance, followAngryDistance, attackDistance, lookSpeed, HP, hitStrength,
              waitBetweenAttack, destroyAfterDeath);
    NW_FIELDS(type, idleSnd, walkSnd, attackSnd1, attackSnd2, attackSnd3, damageSnd1, damageSnd2, deathSnd);
    // Run-time state: read-only.
    type.Property("alive", &Enemy::alive);
    NW_PROPERTIES(type, _InitAttackDistance, origFollowDistance, myOrigPos, _Player, myPlayer, myAnim, agent);
    NW_PROPERTIES(type, audSource, idleSource, walkSource);
    // The mode is given as a word from ModeName, which is easier to read than the enum's number.
    type.Property("isIdleRoutine", &Enemy::isIdleRoutine)
        .Property("isFollowRoutine", &Enemy::isFollowRoutine)
        .Property("isAttackRoutine", &Enemy::isAttackRoutine)
        .Property("isLookAtRoutine", &Enemy::isLookAtRoutine)
        .Property("_gotShot", &Enemy::_gotShot)
        .Property("mode", [](const Enemy& e) { return std::string(ModeName(e.mode)); });
    NW_PROPERTIES(type, _LastPosition, move, _LastDoor, _AttackRNG, _GetHitRNG);
    NW_OPS(type, GetHit, AttackPlayer, LoadDead, NewSpeed);
}

}  // namespace nw
