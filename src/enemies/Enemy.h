#pragma once
// One zombie. It stands at home and idles until it sees the player; from then
// on it is alert and chooses by distance alone between idling, following the
// player over the walk mesh and attacking in melee range. It opens closed doors
// in its way and closes them once past, staggers when shot, grows angry (its
// pursuit range widens), dies when its hit points run out, and after a while
// without the player in range calms down and walks home.
//
// The animation moves the body (root motion) through the navigation agent, and
// every change of animation draws a new random playback speed. Needs on its own
// object an Animator and a NavMeshAgent, and on itself or its children the
// emitters "FXAudio", "IdleAudio" and "WalkAudio" and hit volumes tagged "Enemy".
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/nav/NavMesh.h"

namespace nw {

class Animator;
class AudioSource;
class NavMeshAgent;
class Player;
class objDoor;

class Enemy : public Component {
public:
    // Distances the loop works with, world units; times in seconds.
    static constexpr float kAttackRangeGrowth = 1.0f;  // the player must step this much further to escape
    static constexpr float kStopNearLastTarget = 1.0f;  // an unreachable target: stop this near the stored end
    static constexpr float kHomeReach = 0.3f;           // x and z each within this of home count as home
    static constexpr float kCalmDownAfter = 15.0f;      // idle checks for anger this often
    static constexpr float kDoorRayHeight = 1.0f;
    static constexpr float kDoorRayLength = 1.7f;
    static constexpr float kDoorCloseDistance = 2.0f;   // horizontal distance past which an opened door closes
    static constexpr float kAttackHitShare = 0.4f;      // of waitBetweenAttack before the blow lands
    static constexpr float kShoutLength = 1.3f;
    static constexpr float kSinkDepth = 2.0f;
    static constexpr float kDeathPause = 2.0f;
    static constexpr float kSinkDelay = 1.0f;
    // Setting off after the player, a zombie facing further away than this
    // first turns on the spot ("turn", paced by the clip's root turn).
    static constexpr float kTurnInPlaceAngle = 60.0f;  // degrees
    static constexpr float kTurnDoneAngle = 10.0f;     // degrees: near enough to walk on
    static constexpr float kTurnLongest = 2.5f;        // seconds: it walks on after this whatever the angle

    // Configuration.
    bool wait = false;  // not yet alerted; set true at start-up
    int followDistance = 9;       // current pursuit range, also the sight ray's length
    int followAngryDistance = 30; // pursuit range once angry
    float attackDistance = 2.0f;  // current melee range
    float lookSpeed = 6.8f;       // share per second of the remaining turn while attacking
    int HP = 3;
    int hitStrength = 1;          // damage per attack
    float waitBetweenAttack = 2.3f;  // seconds of one attack cycle
    bool destroyAfterDeath = false;  // sink into the floor and vanish instead of leaving a corpse
    SoundRef idleSnd, walkSnd;
    SoundRef attackSnd1, attackSnd2, attackSnd3;
    SoundRef damageSnd1, damageSnd2;
    SoundRef deathSnd;

    // Run-time state.
    float _InitAttackDistance = 2.0f;
    int origFollowDistance = 9;
    Vec3 myOrigPos;
    Ref<SceneObject> _Player;
    Ref<Player> myPlayer;
    Ref<Animator> myAnim;
    Ref<NavMeshAgent> agent;
    Ref<AudioSource> audSource, idleSource, walkSource;
    // What the zombie is doing: one mode at a time, run by that mode's routine
    // (its activity). Entering a mode stops the previous mode's routine. The
    // flags other code and the inspector read are worked out from it.
    enum class Mode { None, Idle, Following, Attacking, Reacting, Dead };
    Mode mode = Mode::None;
    bool alive() const { return mode != Mode::Dead; }
    bool isIdleRoutine() const { return mode == Mode::Idle; }
    bool isFollowRoutine() const { return mode == Mode::Following; }
    bool isAttackRoutine() const { return mode == Mode::Attacking; }
    bool _gotShot() const { return mode == Mode::Reacting; }
    // The turn toward the player, begun by an attack, goes on beside the modes
    // that follow it until the zombie idles or dies.
    bool isLookAtRoutine() const { return IsRunning(turn_); }
    NavPath _LastPath;
    bool _HasLastPath = false;  // _LastPath holds a path (none at first)
    Vec3 _LastPosition;
    bool move = true;
    Ref<objDoor> _LastDoor;
    int _AttackRNG = 0;
    int _GetHitRNG = 0;
    bool _OffMesh = false;  // placed off the walk mesh: logged once, it idles where it stands

    void Awake() override;
    void Start() override;
    void OnAnimatorMove() override;
    std::string CheckLoadedScene(const std::vector<SceneObject*>& sceneRoots) const override;

    void GetHit(int strength);
    // A shot fired from `shooter`: the reaction is thrown back from the front
    // ("hit_front") or pitched forward from behind ("hit_back").
    void GetHitFrom(int strength, Vec3 shooter);
    // Whether a point lies in front of the zombie (within 90 degrees of its facing).
    bool InFront(Vec3 point) const;
    void AttackPlayer();
    void LoadDead();
    void NewSpeed();

    Routine EnemyRoutine();
    Routine IdleRoutine();
    Routine FollowPlayerRoutine();
    void Move(Vec3 movePos);
    Routine CloseDoor();
    Routine AttackPlayerRoutine();
    Routine LookAtPlayer();
    Routine GetHitRoutine(int strength, std::optional<Vec3> shooter = std::nullopt);
    Routine Death();

private:
    // Stops the current mode's routine and runs the new one as the activity.
    void Enter(Mode next, Routine activity);
    void StopActivity();
    void StopTurn();
    // Enters idling unless already idle.
    void StartIdle();
    void StartLoop();
    void StopLoop();

    RoutineHandle loop_;      // the decision loop: runs while alert or waiting, paused by a hit
    RoutineHandle activity_;  // the routine of the current mode
    RoutineHandle turn_;      // LookAtPlayer
    RoutineHandle doorClose_; // CloseDoor: a door stays to be closed whatever the mode

    // Turning on the spot toward this point (part of following), by the clip's root turn.
    Routine TurnInPlace(Vec3 toward);
    // Degrees from the facing to the point about the vertical, the sign turning toward it.
    float TurnTo(Vec3 point) const;
    std::optional<Vec3> turnToward_;
    // A cross-fade always draws a new playback speed.
    void CrossFade(const char* state, float seconds);
    void OneShot(const AssetRef& clip);
    bool HasState(const char* state) const;
    static void PlayIfSilent(AudioSource* source);
    static void StopIfPlaying(AudioSource* source);
    void RemoveColliders();
    // The stored path from where the zombie stands now.
    NavPath StoredPathFromHere() const;
};

}  // namespace nw
