// The zombie's decision loop, its paths, doors, attacks, hits and death, on
// the real zombie prefab and player rig; and the scripted zombies.
#include <cmath>

#include "InteractionFixture.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyGround.h"
#include "enemies/EnemyWalker.h"
#include "enemies/ZombieAnimated_Head.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "world/objDoor.h"

namespace nw::test {
namespace {

// The player's position is the middle of its capsule, 0.9 above the floor.
constexpr float kPlayerLift = 0.9f;

class EnemyTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        Random::Seed(7);
        floorSide = 80;  // every zombie and player position stays within 40 of the middle
    }
    static std::string Zombie(const std::string& name, Vec3 at, const std::string& enemyFields = "") {
        return R"(, {"prefab": "Zombie", "name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + "," +
               std::to_string(at.y) + "," + std::to_string(at.z) + R"(], "rotation": [0, 180, 0])" +
               (enemyFields.empty() ? "" : R"(, "components": [{"type": "Enemy", )" + enemyFields + "}]") + "}";
    }
    Enemy* E(const std::string& name) {
        SceneObject* o = Obj(name);
        return o ? o->GetComponent<Enemy>() : nullptr;
    }
    std::string Heading(const std::string& name) {
        Animator* a = Obj(name)->GetComponent<Animator>();
        return a->IsInTransition() ? a->Player().NextStateName() : a->CurrentStateName();
    }
    // Puts the player at distance d (3D, between the two positions) from the zombie, along +z of it.
    void PlayerAtDistance(const std::string& zombie, float d) {
        const Vec3 z = Obj(zombie)->transform.Position();
        const float h = std::sqrt(d * d - kPlayerLift * kPlayerLift);
        PlayerObject()->transform.SetPosition({z.x, z.y + kPlayerLift, z.z - h});
    }
};

TEST_F(EnemyTest, DecidesByDistanceFromSightToFollowAttackAndBackAndCalmsDownHome) {
    LoadRoom(Zombie("Z", {0, 0, 8}));
    Enemy* e = E("Z");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->wait);
    Frames(2);
    EXPECT_TRUE(log.Contains("Player in Enemy Sight"));
    EXPECT_FALSE(e->wait);
    Frames(1);
    EXPECT_TRUE(e->isFollowRoutine());
    EXPECT_EQ(e->followDistance, 30);  // following makes it angry
    EXPECT_EQ(Heading("Z"), "walk");

    struct Step {
        float distance;
        bool attacking;
        float attackDistance;
    };
    const Step steps[] = {
        {1.9f, true, 3.0f},   // within melee range: the range grows by one
        {2.8f, true, 3.0f},   // stepping back a little is not enough
        {3.2f, false, 2.0f},  // past the grown range: following again
        {1.5f, true, 3.0f},
    };
    for (const Step& s : steps) {
        PlayerAtDistance("Z", s.distance);
        Frames(2);
        EXPECT_EQ(e->isAttackRoutine(), s.attacking) << s.distance;
        EXPECT_EQ(e->isFollowRoutine(), !s.attacking) << s.distance;
        EXPECT_FLOAT_EQ(e->attackDistance, s.attackDistance) << s.distance;
    }

    // Out of even the angry range: it idles where it is, and 15 s later calms down and walks home.
    e->Object()->transform.SetPosition({2.5f, 0, 8});
    PlayerObject()->transform.SetPosition({0, kPlayerLift, -31});
    Frames(2);
    EXPECT_TRUE(e->isIdleRoutine());
    EXPECT_FALSE(e->isAttackRoutine() || e->isFollowRoutine());
    Seconds(14.5);
    EXPECT_EQ(e->followDistance, 30);
    Seconds(0.6);
    EXPECT_EQ(e->followDistance, 9);
    EXPECT_EQ(Heading("Z"), "walk");
    Seconds(7);
    const Vec3 p = e->Object()->transform.Position();
    EXPECT_NEAR(p.x, 0, Enemy::kHomeReach);
    EXPECT_NEAR(p.z, 8, Enemy::kHomeReach);
    EXPECT_EQ(Heading("Z"), "idle");
    // Calm again: a player at 20 is out of its range now.
    PlayerObject()->transform.SetPosition({0, kPlayerLift, -12});
    Frames(2);
    EXPECT_TRUE(e->isIdleRoutine());
}

TEST_F(EnemyTest, AHitOrAShotNearbyAlertsAndAngersWithoutSight) {
    // All three stand 20 away, beyond sight.
    LoadRoom(Zombie("Hit", {-3, 0, 20}) + Zombie("Alerted", {0, 0, 20}) + Zombie("Calm", {3, 0, 20}));
    Frames(2);
    for (const char* z : {"Hit", "Alerted", "Calm"}) EXPECT_TRUE(E(z)->wait) << z;
    E("Hit")->GetHit(1);
    E("Alerted")->AttackPlayer();
    Seconds(1.0);
    EXPECT_TRUE(E("Hit")->isFollowRoutine());
    EXPECT_TRUE(E("Alerted")->isFollowRoutine());
    EXPECT_EQ(E("Hit")->followDistance, 30);
    EXPECT_EQ(E("Alerted")->followDistance, 30);
    EXPECT_TRUE(E("Calm")->wait);
    EXPECT_TRUE(E("Calm")->isIdleRoutine());
    // Already alert or reacting to a hit: AttackPlayer changes nothing.
    E("Hit")->GetHit(1);
    E("Hit")->AttackPlayer();
    EXPECT_TRUE(E("Hit")->_gotShot());
    EXPECT_FALSE(E("Hit")->isFollowRoutine());
}

TEST_F(EnemyTest, AShotsReactionFollowsTheSideItCameFrom) {
    // The zombie stands at z 20 facing -z (towards the player's side of the room).
    struct Case {
        Vec3 shooter;
        const char* reaction;
    };
    const Case cases[] = {
        {{0, 1.6f, 10}, "hit_front"},    // straight ahead
        {{0, 1.6f, 30}, "hit_back"},     // straight behind
        {{-8, 1.6f, 19}, "hit_front"},   // from the side, a little ahead
        {{8, 1.6f, 21}, "hit_back"},     // from the side, a little behind
        {{0, 1.6f, 20.01f}, "hit_back"}, // just behind its middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shooter.x) + "," + std::to_string(c.shooter.z));
        LoadRoom(Zombie("Z", {0, 0, 20}, R"("HP": 9)"));
        Frames(2);
        Enemy* e = E("Z");
        e->GetHitFrom(1, c.shooter);
        EXPECT_TRUE(e->_gotShot());
        EXPECT_EQ(Heading("Z"), c.reaction);
        EXPECT_EQ(e->HP, 8);
    }
    // A hit of unknown origin (a call by name) keeps its three drawn recoils.
    LoadRoom(Zombie("Z", {0, 0, 20}));
    Frames(2);
    E("Z")->GetHit(1);
    EXPECT_EQ(Heading("Z"), "hit" + std::to_string(E("Z")->_GetHitRNG + 1));
}

TEST_F(EnemyTest, AZombieFacingAwayTurnsOnTheSpotBeforeItWalks) {
    // "Away" faces +z with the player behind it at -z; "Facing" looks at the player.
    LoadRoom(R"(, {"prefab": "Zombie", "name": "Away", "position": [-3, 0, 6], "rotation": [0, 0, 0]})" +
             Zombie("Facing", {3, 0, 6}));
    Frames(3);
    Enemy* away = E("Away");
    ASSERT_TRUE(away->isFollowRoutine());
    EXPECT_EQ(Heading("Away"), "turn");
    EXPECT_EQ(Heading("Facing"), "walk");
    const Vec3 start = Obj("Away")->transform.Position();
    const float before = std::abs(Vec3::Angle(Obj("Away")->transform.Forward(), Vec3{3, 0, -6}));
    EXPECT_GT(before, 120.0f);
    // On the spot: it turns at the clip's pace (110 degrees a second at 0.8..1.2 speed) without walking.
    Seconds(0.5);
    EXPECT_EQ(Heading("Away"), "turn");
    EXPECT_LT(PlayerFixture::Horizontal(Obj("Away")->transform.Position(), start), 0.05f);
    const Vec3 player = PlayerObject()->transform.Position();
    const Vec3 toPlayer{player.x + 3, 0, player.z - 6};
    const float midway = Vec3::Angle(Obj("Away")->transform.Forward(), toPlayer);
    EXPECT_LT(midway, before - 20.0f);
    // Then it faces the player and walks (the agent steers from there).
    Seconds(1.8);
    EXPECT_EQ(Heading("Away"), "walk");
    EXPECT_GT(PlayerFixture::Horizontal(Obj("Away")->transform.Position(), start), 0.1f);
    EXPECT_TRUE(away->isFollowRoutine());
}

TEST_F(EnemyTest, AnUnreachablePlayerKeepsTheStoredPathAndTheZombieStopsAtItsEnd) {
    LoadRoom(R"(, {"name": "Plinth", "position": [8, 1, 0], "components": [{"type": "BoxCollider", "size": [3, 2, 3]}]})" +
             Zombie("Z", {0, 0, 4}));
    Enemy* e = E("Z");
    Frames(3);
    ASSERT_TRUE(e->isFollowRoutine());
    ASSERT_TRUE(e->_HasLastPath);
    EXPECT_EQ(e->_LastPath.status, NavPathStatus::Complete);
    const Vec3 reachable = e->_LastPosition;
    EXPECT_NEAR(reachable.z, 0, 0.05f);

    PlayerObject()->transform.SetPosition({8, 2 + kPlayerLift, 0});  // up on the plinth
    Frames(2);
    EXPECT_EQ(e->_LastPosition, reachable);  // the stored path's target stays
    EXPECT_EQ(e->_LastPath.status, NavPathStatus::Complete);
    EXPECT_TRUE(e->move);
    Seconds(7);
    const Vec3 p = e->Object()->transform.Position();
    EXPECT_LE(PlayerFixture::Horizontal(p, reachable), Enemy::kStopNearLastTarget + 0.05f);
    EXPECT_FALSE(e->move);
    EXPECT_TRUE(e->agent->isStopped);
    EXPECT_EQ(Heading("Z"), "idle");
    EXPECT_TRUE(e->isFollowRoutine());  // still following, standing

    PlayerObject()->transform.SetPosition({4, kPlayerLift, -4});  // back where it can be reached
    Frames(2);
    EXPECT_TRUE(e->move);
    EXPECT_FALSE(e->agent->isStopped);
    EXPECT_EQ(Heading("Z"), "walk");
}

TEST_F(EnemyTest, OpensAClosedDoorOnItsWayAndClosesItBehind) {
    // The opening is 1.0 wide and the agent's radius is 0.3, which leaves a strip of 1.0 - 2 × 0.3
    // = 0.4 for the path through the doorway. A radius of 0.5 or more would leave none.
    Load(R"({"settings": {"nav": {"agentRadius": 0.3}}, "objects": [
      {"prefab": "PlayerRig", "position": [0, 0.9, 0.6]},
      {"name": "Level", "building": {"defaults": {"height": 2.8, "doorWidth": 1.2}, "rooms": [
        {"name": "Hall", "x": [-3, 3], "z": [0, 5],
         "doors": [{"wall": "north", "at": 0, "width": 1.0, "object": {"prefab": "Door", "name": "Door", "position": [-0.5, 0, 5]}}]},
        {"name": "Cellar", "x": [-3, 3], "z": [5, 11]}]}})" +
         Zombie("Z", {0, 0, 8.5}) + "]}");
    // Tries the door's path under its room, then falls back to searching by type. The scene has a
    // single door, so the loop cannot pick a wrong one.
    objDoor* door = world.Find("Level/Hall/Door") ? world.Find("Level/Hall/Door")->GetComponent<objDoor>() : nullptr;
    if (!door)
        for (objDoor* d : world.FindObjectsOfType<objDoor>()) door = d;
    ASSERT_NE(door, nullptr);
    Frames(2);
    Enemy* e = E("Z");
    EXPECT_TRUE(e->wait);  // the closed door hides the player
    // Sends the zombie off without sight of the player, which it could not get while the door is
    // shut.
    e->AttackPlayer();
    bool opened = false;
    // Ends when the door is closed again or after the frame limit, so a stuck zombie fails the
    // checks below and does not hang the test. The open state has to be sampled each frame because
    // it is gone by the end.
    for (int i = 0; i < 60 * 20 && !log.Contains("CloseDoor"); ++i) {
        Frames(1);
        opened = opened || door->doorStatus == 1;
    }
    EXPECT_TRUE(opened);
    // One closing for one passage: a zombie that went on handling the door would log more.
    EXPECT_EQ(log.Count("CloseDoor"), 1);
    EXPECT_EQ(door->doorStatus, 0);
    EXPECT_FALSE(e->_LastDoor);
    const Vec3 z = e->Object()->transform.Position();
    EXPECT_LT(z.z, 5.0f);  // it came through
    // The door is let go once the zombie is farther from it than this distance. Closing earlier
    // could shut it on the zombie.
    EXPECT_GT(PlayerFixture::Horizontal(z, door->GetTransform().Position()), Enemy::kDoorCloseDistance);
}

TEST_F(EnemyTest, AttacksLandAtTheSplitOfTheCycleWithItsStrengthUntilThePlayerDies) {
    LoadRoom(Zombie("Z", {0, 0, 1.6f}, R"("waitBetweenAttack": 1.0, "hitStrength": 2)"));
    Enemy* e = E("Z");
    Player* player = ThePlayer();
    Frames(1);
    while (!e->isAttackRoutine()) Frames(1);
    const double start = world.GetTime().time;
    EXPECT_NE(e->_AttackRNG, 0);  // the first attack is never the first variant
    const int first = e->_AttackRNG;
    EXPECT_EQ(Heading("Z"), first == 1 ? "attack2" : "attack3");
    PlayerAtDistance("Z", 2.9f);  // stepping away does not stop the blow
    Seconds(0.4 - (world.GetTime().time - start) - 0.02);
    EXPECT_EQ(player->HP, 4);
    Seconds(0.05);
    EXPECT_EQ(player->HP, 2);
    while (player->alive && world.GetTime().time < start + 4) Frames(1);
    EXPECT_FALSE(player->alive);
    EXPECT_LE(player->HP, 0);
    EXPECT_NE(e->_AttackRNG, first);  // never the same variant twice in a row
}

TEST_F(EnemyTest, HitsStaggerThenKillAndTheCorpseStaysOrSinksAway) {
    LoadRoom(Zombie("Corpse", {-2, 0, 20}) + Zombie("Sinker", {2, 0, 20}, R"("destroyAfterDeath": true)"));
    Frames(2);
    Enemy* e = E("Corpse");
    e->GetHit(1);
    EXPECT_EQ(e->HP, 2);
    EXPECT_TRUE(e->_gotShot());
    EXPECT_NE(e->_GetHitRNG, 0);
    EXPECT_EQ(Heading("Corpse"), "hit" + std::to_string(e->_GetHitRNG + 1));
    Seconds(0.95);
    EXPECT_FALSE(e->_gotShot());
    EXPECT_TRUE(e->alive());
    const int first = e->_GetHitRNG;
    e->GetHit(1);
    const int second = e->_GetHitRNG;
    Seconds(0.2);
    e->GetHit(1);  // the third hit kills
    EXPECT_FALSE(e->alive());
    EXPECT_EQ(Heading("Corpse").substr(0, 5), "death");
    EXPECT_NE(second, first);  // never the same reaction twice in a row
    Frames(1);
    EXPECT_EQ(e->Object()->GetComponent<NavMeshAgent>(), nullptr);
    EXPECT_TRUE(e->Object()->GetComponentsInChildren<Collider>(true).empty());
    e->GetHit(1);  // a dead zombie feels nothing
    EXPECT_EQ(e->HP, 0);
    Seconds(2.1);
    EXPECT_EQ(e->Object()->GetComponent<Animator>(), nullptr);  // it keeps its last pose
    EXPECT_TRUE(e->Object()->ActiveSelf());

    Enemy* s = E("Sinker");
    const float y = s->Object()->transform.Position().y;
    s->GetHit(5);  // a strong hit goes below zero
    EXPECT_EQ(s->HP, -2);
    EXPECT_FALSE(s->alive());
    Seconds(2.9);
    EXPECT_NEAR(s->Object()->transform.Position().y, y, 0.01f);  // two seconds, then one more, still up
    Seconds(4);
    EXPECT_FALSE(s->Object()->ActiveSelf());
    EXPECT_LT(s->Object()->transform.Position().y, y - Enemy::kSinkDepth + 0.15f);
    EXPECT_FALSE(s->Object()->IsDestroying());  // deactivated, not destroyed
}

TEST_F(EnemyTest, LoadedDeadLiesStillWithoutAgentOrHitVolumes) {
    LoadRoom(Zombie("Z", {0, 0, 3}));
    Enemy* e = E("Z");
    e->LoadDead();  // as a save restores it, before the scene's first frame
    Frames(1);
    EXPECT_FALSE(e->alive());
    EXPECT_EQ(Obj("Z")->GetComponent<Animator>()->CurrentStateName(), "dead");
    EXPECT_EQ(Obj("Z")->GetComponent<NavMeshAgent>(), nullptr);
    EXPECT_TRUE(Obj("Z")->GetComponentsInChildren<Collider>(true).empty());
    const Vec3 at = Obj("Z")->transform.Position();
    Seconds(2);
    EXPECT_EQ(Obj("Z")->transform.Position(), at);
    EXPECT_FALSE(log.Contains("Player in Enemy Sight"));
}

TEST_F(EnemyTest, HintRingsHideWhileAZombieHuntsThePlayer) {
    // A chest beside the player with its hint ring: in a fight the ring beside the red reticle reads as
    // another mark, so every hint hides while a zombie follows or attacks, and shows again when it idles.
    LoadRoom(Zombie("Z", {0, 0, 30}) + R"(, {"name": "Chest", "position": [1.5, 0.5, -1],
        "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "Interactable"}],
        "children": [{"name": "Hint", "tag": "InteractionHint", "components": [
          {"type": "BoxCollider", "size": [6, 6, 6], "isTrigger": true}, {"type": "InteractionHint"}],
          "children": [{"name": "Icon", "components": [{"type": "SpriteRenderer", "size": [0.3, 0.3]}]}]}]})");
    Enemy* e = E("Z");
    ASSERT_NE(e, nullptr);
    SceneObject* icon = Obj("Chest/Hint/Icon");
    ASSERT_NE(icon, nullptr);
    Frames(3);
    ASSERT_TRUE(e->wait);
    EXPECT_TRUE(icon->ActiveSelf()) << "near, and the zombie too far off to see the player";
    e->Object()->transform.SetPosition({0, 0, 8});
    Frames(3);
    ASSERT_TRUE(e->isFollowRoutine());
    EXPECT_FALSE(icon->ActiveSelf()) << "a zombie follows the player";
    PlayerAtDistance("Z", 1.5f);
    Frames(2);
    ASSERT_TRUE(e->isAttackRoutine());
    EXPECT_FALSE(icon->ActiveSelf()) << "a zombie attacks the player";
    // Out of its range it idles: the fight is over and the ring is back (the player is still near the chest).
    e->Object()->transform.SetPosition({2.5f, 0, 40});
    PlayerObject()->transform.SetPosition({0, kPlayerLift, 0});
    Frames(2);
    ASSERT_TRUE(e->isIdleRoutine());
    EXPECT_TRUE(icon->ActiveSelf()) << "the fight is over";
}

TEST_F(EnemyTest, AZombieMissingWhatItNeedsSaysWhy) {
    // No animation controller: the logged line, and the component goes; the body stays.
    LoadRoom(R"(, {"name": "Bare", "position": [0, 0, 5], "components": [{"type": "Enemy"}, {"type": "NavMeshAgent"}]})");
    Frames(2);
    EXPECT_TRUE(log.Contains("Anim, Player or Avatar Failing! Destroy Enemy."));
    EXPECT_EQ(Obj("Bare")->GetComponent<Enemy>(), nullptr);

    struct Case {
        std::string object;
        std::string expected;
    };
    // These are refused while the scene loads, unlike the missing controller above, which shows up
    // once the scene runs. The last two name a sound but have no child to play it from.
    const Case cases[] = {
        {R"({"name": "NoAgent", "components": [{"type": "Enemy"}, {"type": "Animator", "controller": "zombie"}]})",
         "NavMeshAgent"},
        {R"({"name": "NoFX", "components": [{"type": "Enemy", "deathSnd": "ZombieHit"}, {"type": "NavMeshAgent"},
            {"type": "Animator", "controller": "zombie"}]})",
         "\"FXAudio\""},
        {R"({"name": "NoWalk", "components": [{"type": "Enemy", "walkSnd": "ZombieGroan2"}, {"type": "NavMeshAgent"}]})",
         "\"WalkAudio\""},
    };
    for (const Case& c : cases) {
        const std::string err = LoadError(R"({"objects": [)" + c.object + "]}");
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        // Cuts the object's name out of its own text: {"name": " is ten characters, so the name
        // starts at index 10 and runs to the next quote. A new row has to begin the same way. The
        // error must name the object, so that a scene author can find it.
        EXPECT_NE(err.find(c.object.substr(10, c.object.find('"', 10) - 10)), std::string::npos) << err;
    }
}

TEST_F(EnemyTest, AZombieOffTheWalkMeshSaysSoOnceAndIdlesInPlace) {
    LoadRoom(Zombie("Z", {0, 6, 4}));  // in mid-air, far above the floor's walk mesh
    Frames(2);
    EXPECT_EQ(log.Count("Z: Enemy stands off the walk mesh and stays idle"), 1);
    Enemy* e = E("Z");
    e->AttackPlayer();
    const Vec3 at = Obj("Z")->transform.Position();
    const Quat facing = Obj("Z")->transform.Rotation();
    Seconds(3);
    EXPECT_TRUE(e->isIdleRoutine());
    EXPECT_FALSE(e->isFollowRoutine() || e->isAttackRoutine());
    EXPECT_LT(Vec3::Distance(Obj("Z")->transform.Position(), at), 1e-3f);
    EXPECT_LT(Quat::Angle(Obj("Z")->transform.Rotation(), facing), 0.1f);
    EXPECT_EQ(log.Count("Z: Enemy stands off the walk mesh and stays idle"), 1);
}

// Both zombie figures keep the joints their controllers turn, where the poses
// expect them, drawn as one skinned body, and only the root's capsule collides.
TEST_F(EnemyTest, TheZombieFiguresKeepTheirJointsAndOnlyTheRootCapsuleCollides) {
    LoadRoom(Zombie("Z", {-2, 0, 8}) + R"(, {"prefab": "PunchingZombie", "name": "P", "position": [2, 0, 8]})");
    struct Joint {
        const char* path;
        Vec3 z, p;  // local position in the zombie and in the punching zombie
    };
    const Joint joints[] = {
        {"body", {0, 0, 0}, {0, 0, 0}},
        {"body/spine", {0, 0.95f, 0}, {0, 0.95f, 0}},
        {"body/spine/head", {0, 0.66f, 0}, {0, 0.66f, 0}},
        {"body/spine/leftArm", {-0.27f, 0.57f, 0}, {-0.29f, 0.58f, 0}},
        {"body/spine/rightArm", {0.27f, 0.57f, 0}, {0.29f, 0.58f, 0}},
        {"body/leftLeg", {-0.11f, 0.95f, 0}, {-0.11f, 0.95f, 0}},
        {"body/rightLeg", {0.11f, 0.95f, 0}, {0.11f, 0.95f, 0}},
    };
    for (const Joint& j : joints) {
        for (const auto& [figure, at] : {std::pair{"Z/", j.z}, std::pair{"P/", j.p}}) {
            SCOPED_TRACE(std::string(figure) + j.path);
            SceneObject* o = world.Find(std::string(figure) + j.path);
            ASSERT_NE(o, nullptr);
            EXPECT_LT(Vec3::Distance(o->transform.LocalPosition(), at), 1e-4f);
        }
    }
    EXPECT_EQ(Obj("P")->GetComponent<Animator>()->CurrentStateName(), "punch");
    for (const char* figure : {"Z", "P"}) {
        SCOPED_TRACE(figure);
        const auto drawn = Obj(figure)->GetComponentsInChildren<MeshRenderer>(true);
        ASSERT_EQ(drawn.size(), 1u);  // one skinned body over every joint
        EXPECT_NE(dynamic_cast<const SkinnedMeshRenderer*>(drawn[0]), nullptr);
        EXPECT_EQ(drawn[0]->Object(), Obj(figure));  // on the root: the joints carry no parts of their own
    }
    const auto colliders = Obj("Z")->GetComponentsInChildren<Collider>(true);
    ASSERT_EQ(colliders.size(), 1u);
    EXPECT_EQ(colliders[0]->Object(), Obj("Z"));
    EXPECT_TRUE(Obj("P")->GetComponentsInChildren<Collider>(true).empty());
}

class ShotTest : public InteractionFixture {
protected:
    // An armed player aiming at a zombie 5 ahead, turned by this yaw (180 faces the player).
    Enemy* AimAtZombieTurned(int yaw) {
        LoadGallery(R"(, {"prefab": "Zombie", "name": "Z", "position": [0, 0, 5], "rotation": [0, )" + std::to_string(yaw) +
                    ", 0]}");
        PlayerObject()->GetComponentInChildren<RightHand>(true)->armed = true;
        Engine()->Deselect();
        Frames(1);
        return Obj("Z")->GetComponent<Enemy>();
    }
    std::string Reaction() { return Obj("Z")->GetComponent<Animator>()->Player().NextStateName(); }
};

TEST_F(ShotTest, AShotAtAZombieHitsItsEnemy) {
    Enemy* e = AimAtZombieTurned(180);
    EXPECT_EQ(Mark()->look, "negative");
    Press();
    EXPECT_EQ(e->HP, 2);
    EXPECT_TRUE(e->_gotShot());
    EXPECT_EQ(Reaction(), "hit_front");  // shot in the face: thrown back
}

TEST_F(ShotTest, AZombieShotInTheBackIsPitchedForward) {
    Enemy* e = AimAtZombieTurned(0);
    Press();
    EXPECT_EQ(e->HP, 2);
    EXPECT_EQ(Reaction(), "hit_back");
}

// Scripted zombies --------------------------------------------------------

TEST_F(EnemyTest, AWalkerWalksStraightAtItsPaceAndLeavesWithItsParentOnArrival) {
    LoadRoom(R"(, {"name": "Target", "position": [0, 3, 13]},
        {"name": "WalkerRoot", "children": [{"name": "Walker", "position": [0, 0, 10],
          "components": [{"type": "Animator", "controller": "zombie"}, {"type": "EnemyWalker", "targetTrans": "Target"}]}]})");
    Frames(1);
    SceneObject* w = world.Find("WalkerRoot/Walker");
    ASSERT_NE(w, nullptr);
    // The target hangs at height 3, but the walker keeps its own height of 0 and so does not
    // climb.
    EXPECT_EQ(w->GetComponent<EnemyWalker>()->fixedTargetPos, (Vec3{0, 0, 13}));  // at its own height
    Seconds(1.0);
    // Two units in one second. The whole way is 3 units and takes 1.5 s, so the walker has arrived
    // by the 1.6 s checked below.
    EXPECT_NEAR(w->transform.Position().z, 12.0f, 0.05f);
    EXPECT_EQ(w->GetComponent<Animator>()->CurrentStateName(), "walk");
    Seconds(0.6);
    // The parent goes together with the walker, so w must not be used from here on.
    EXPECT_EQ(world.Find("WalkerRoot"), nullptr);
}

TEST_F(EnemyTest, AHeadTurnsToThePlayerInsideTheVolumeAndDropsBackOutside) {
    // The volume is 4 wide around x = 0, so it ends at x = 2. The player starts outside it at 6.
    LoadRoom(R"(, {"name": "Watcher", "position": [0, 0, 4], "rotation": [0, 180, 0],
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 4], "center": [0, 1.5, 0]},
                       {"type": "Zombie_LookAtPlayer"}],
        "children": [{"name": "Head", "position": [0, 1.6, 0], "components": [{"type": "ZombieAnimated_Head"}]}]})",
             {6, 0.9f, 4});
    Frames(2);
    auto* head = world.Find("Watcher/Head")->GetComponent<ZombieAnimated_Head>();
    EXPECT_FALSE(head->LookAtPlayer);
    Seconds(3);  // settles on its lowered idle look
    // A forward y below -0.5 means the head is bowed by more than 30 degrees.
    EXPECT_LT(head->GetTransform().Forward().y, -0.5f);
    PlayerObject()->transform.SetPosition({1, 0.9f, 4});
    // The trigger has to register the moved player before the flag changes. The turn itself is
    // gradual and gets its own seconds below.
    Frames(3);
    EXPECT_TRUE(head->LookAtPlayer);
    Seconds(5);
    const Vec3 f = head->GetTransform().Forward();
    EXPECT_GT(f.x, 0.8f);  // toward the player, at +x
    PlayerObject()->transform.SetPosition({6, 0.9f, -4});
    Frames(3);
    EXPECT_FALSE(head->LookAtPlayer);
    Seconds(8);
    // Compares the whole rotation and not just the direction, so a leftover roll would show as
    // well.
    EXPECT_LT(Quat::Angle(head->GetTransform().Rotation(), head->_LookIdleRotation), 0.5f);
}

TEST_F(EnemyTest, AHeadWithNoPlayerInTheSceneRemovesItself) {
    Load(R"({"objects": [{"name": "Head", "components": [{"type": "ZombieAnimated_Head"}]}]})");
    Frames(2);
    EXPECT_TRUE(log.Contains("Cant Grab Player on Zombie_Lookatplayer"));
    // Just the component goes; the head object has to stay, or this lookup would have nothing to
    // search.
    EXPECT_EQ(Obj("Head")->GetComponent<ZombieAnimated_Head>(), nullptr);
}

TEST_F(EnemyTest, AGroundedModelPitchesAlongTheSlopeWithoutRoll) {
    const float slope = 20;
    // A turn of -20 degrees about x raises the +z end of the ramp. The player stands at x = 8,
    // clear of the ramp's 4 units of width.
    LoadRoom(R"(, {"name": "Ramp", "position": [0, 0, 10], "rotation": [-20, 0, 0],
          "components": [{"type": "BoxCollider", "size": [4, 0.2, 8]}]},
        {"name": "Root", "position": [0, 0.2, 10], "children": [{"name": "Model", "components": [{"type": "EnemyGround"}]}]})",
             {8, 0.9f, 0});
    Frames(2);
    SceneObject* model = world.Find("Root/Model");
    Seconds(1.5);
    const Vec3 f = model->transform.Forward();
    // The forward vector has length one, so the arcsine of its y is the pitch: 0.342 gives 20
    // degrees.
    EXPECT_NEAR(std::asin(f.y) * 180 / 3.14159265f, slope, 1.0f);
    EXPECT_NEAR(model->transform.Right().y, 0, 1e-3f);
    // Pressed onto the floor below the root.
    EXPECT_NEAR(model->transform.Position().y, 0.1f / std::cos(slope * 3.14159265f / 180), 0.05f);
}

}  // namespace
}  // namespace nw::test
