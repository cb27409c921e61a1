// The gun (magazine and reserve, cooldown, sounds, muzzle flash, waking zombies),
// the hands (when they rise, lower and hide) and the flashlight's flicker.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "InteractionFixture.h"
#include "enemies/Enemy.h"
#include "equipment/Flashlight.h"
#include "equipment/Gun.h"
#include "equipment/LeftHand.h"
#include "equipment/RightHand.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MuzzleFlash.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/UiText.h"
#include "player/Arm.h"

namespace nw::test {
namespace {

// Drives the gun, both hands and the revolver rig through scenes loaded per test. The helpers look
// their component up through the player on each call, so tests that load several scenes take their
// pointers again after every load. Time moves only through the fixture's frame and second steps,
// which lets a test stand just before or just after a limit.
class EquipmentTest : public InteractionFixture {
protected:
    RightHand* Right() { return PlayerObject()->GetComponentInChildren<RightHand>(true); }
    LeftHand* Left() { return PlayerObject()->GetComponentInChildren<LeftHand>(true); }
    Gun* TheGun() { return PlayerObject()->GetComponentInChildren<Gun>(true); }
    // Reads the label, not the counters, so a test that writes the counters directly must call
    // UpdateAmmoText before it compares.
    std::string AmmoShown() { return TheGun()->_AmmoText->text; }
    // The state a hand's controller plays or is fading into.
    static std::string Heading(const Hand* hand) {
        // During a fade the current state is still the one being left, so the next state is the
        // one that tells where the hand is going.
        AnimatorPlayer& p = hand->_Animator->Player();
        return p.IsInTransition() ? p.NextStateName() : p.CurrentStateName();
    }
    // Compares the target rather than the position: it turns true as soon as the hand is told to
    // rise, while the model may still be travelling.
    static bool Raised(const Hand* hand) { return hand->_TargetPosition == hand->_OriginalPosition; }
    static bool GunShown(const Gun* gun) { return gun->_Renderer->Enabled(); }
    // The text begins with a comma, so it can only follow another object in a scene's list. The
    // box is 0.4 deep and its centre lies 0.2 further out, so its near face is at the distance
    // asked for: 5 puts the centre at 5.2 and the face at 5.0.
    static std::string EnemyBox(float distance) {
        return R"(, {"name": "Zombie", "tag": "Enemy", "position": [0, 1.6, )" + std::to_string(distance + 0.2f) +
               R"(], "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]})";
    }
    // Needs a loaded scene. The frame at the end gives the selection a chance to run again;
    // without it the hands would still answer to the target as seen unarmed.
    void Arm() {
        Right()->Armed();
        Engine()->Deselect();  // recognise the target afresh, now armed
        Frames(1);
    }
};

// The gun -------------------------------------------------------------------

TEST_F(EquipmentTest, MagazineAndReserveRefillAsTheRuleSays) {
    struct Case {
        const char* what;
        int magazine, reserve;
        // A plain function pointer is enough because the lambdas capture nothing; each one also
        // checks whether its own shot was accepted.
        void (*act)(Gun&);
        const char* shown;
        // Magazine and reserve together after the act, the figure GetAmmo gives.
        int total;
    };
    // The magazine holds 8 and refills with the shot that empties it: 1 + 10 fires down to 0 + 10
    // and shows 8/2, while 1 + 5 can only give 5/0. SetAmmo fills the magazine first, so 20
    // becomes 8/12. AddAmmo goes to the reserve while a round is left, 2 + 0 plus 12 being 2/12,
    // and into the magazine only when the gun is empty.
    const Case cases[] = {
        {"one shot from 1 + 10", 1, 10, [](Gun& g) { EXPECT_TRUE(g.Shoot(nullptr)); }, "8/2", 10},
        {"one shot from 1 + 5", 1, 5, [](Gun& g) { EXPECT_TRUE(g.Shoot(nullptr)); }, "5/0", 5},
        {"one shot from 8 + 8", 8, 8, [](Gun& g) { EXPECT_TRUE(g.Shoot(nullptr)); }, "7/8", 15},
        {"empty gun", 0, 0, [](Gun& g) { EXPECT_FALSE(g.Shoot(nullptr)); }, "0/0", 0},
        {"SetAmmo(20)", 3, 3, [](Gun& g) { g.SetAmmo(20); }, "8/12", 20},
        {"SetAmmo(0)", 3, 3, [](Gun& g) { g.SetAmmo(0); }, "0/0", 0},
        {"AddAmmo(5) when empty", 0, 0, [](Gun& g) { g.AddAmmo(5); }, "5/0", 5},
        {"AddAmmo(12) to 2 + 0", 2, 0, [](Gun& g) { g.AddAmmo(12); }, "2/12", 14},
        {"AddAmmo(-5) is refused", 2, 3, [](Gun& g) { g.AddAmmo(-5); }, "2/3", 5},
        {"SetAmmo(-5) counts as none", 2, 3, [](Gun& g) { g.SetAmmo(-5); }, "0/0", 0},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, or the cooldown left by one case's shot would refuse the
        // next one.
        LoadRoom();
        Frames(1);
        Gun& gun = *TheGun();
        // The counters are written directly because SetAmmo cannot produce a split such as 3 + 3:
        // it would load all six into the magazine.
        gun._Ammo = c.magazine;
        gun._AmmoBackup = c.reserve;
        gun.UpdateAmmoText();
        c.act(gun);
        EXPECT_EQ(AmmoShown(), c.shown) << c.what;
        EXPECT_EQ(gun.GetAmmo(), c.total) << c.what;
        // The rule behind the whole table: the magazine may be empty only when the reserve is
        // empty too.
        EXPECT_TRUE(gun._Ammo > 0 || gun._AmmoBackup == 0) << c.what << ": an empty magazine with a reserve";
    }
}

TEST_F(EquipmentTest, EightShotsEmptyTheMagazineAndTheNinthReloadsInTheSameShot) {
    LoadRoom();
    Frames(1);
    Gun& gun = *TheGun();
    // Loads as 8/4. Nine shots take 9 of the 12 rounds, and the four from the reserve have moved
    // up by then, which leaves 3/0.
    gun.SetAmmo(12);
    for (int shot = 1; shot <= 9; ++shot) {
        EXPECT_TRUE(gun.Shoot(nullptr)) << shot;
        // Longer than the 0.21 s cooldown; with a shorter pause the next shot would be refused and
        // the count would be off.
        Seconds(0.25);
    }
    EXPECT_EQ(AmmoShown(), "3/0");
    for (int shot = 0; shot < 3; ++shot) {
        EXPECT_TRUE(gun.Shoot(nullptr));
        Seconds(0.25);
    }
    EXPECT_EQ(AmmoShown(), "0/0");
    EXPECT_FALSE(gun.Shoot(nullptr));
    EXPECT_TRUE(gun._AudSource->IsPlaying()) << "the dry click";
}

TEST_F(EquipmentTest, ADryClickNeitherCoolsTheGunDownNorFlashes) {
    LoadRoom();
    Frames(1);
    Gun& gun = *TheGun();
    gun.SetAmmo(0);
    // Silence is checked first, so the sound heard after the shot must come from the dry click.
    EXPECT_FALSE(gun._AudSource->IsPlaying());
    EXPECT_FALSE(gun.Shoot(nullptr));
    EXPECT_TRUE(gun._AudSource->IsPlaying());
    EXPECT_FALSE(gun._GunCooldown);
    EXPECT_FALSE(gun._MuzzleFlash->IsBurning(world.GetTime().time));
}

TEST_F(EquipmentTest, TheGunFiresAtMostOnceEveryPointTwoOneSeconds) {
    struct Case {
        double gap;
        bool second;
    };
    // The gaps stand on both sides of the limit: 0.2 s is just too soon and 0.25 s is enough. From
    // 16 rounds, a refused second shot leaves 15 and an accepted one 14.
    for (const Case c : {Case{0.1, false}, Case{0.2, false}, Case{0.25, true}}) {
        LoadRoom();
        Frames(1);
        Gun& gun = *TheGun();
        gun.SetAmmo(16);
        EXPECT_TRUE(gun.Shoot(nullptr));
        EXPECT_TRUE(gun._GunCooldown);
        EXPECT_TRUE(gun._MuzzleFlash->IsBurning(world.GetTime().time));
        // Two fired shots in a row never share an index, so an index that stays the same shows
        // that no new shot sound was chosen.
        const int sound = gun._SunSndRNG;
        Seconds(c.gap);
        EXPECT_EQ(gun.Shoot(nullptr), c.second) << c.gap;
        EXPECT_EQ(gun.GetAmmo(), c.second ? 14 : 15) << c.gap;
        if (!c.second) {
            EXPECT_EQ(gun._SunSndRNG, sound) << "a refused shot plays no sound";
        }
    }
}

TEST_F(EquipmentTest, TheSameShotSoundNeverPlaysTwiceInARowAndTheFirstIsNeverTheFirstClip) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        // Seeded before the scene loads, so that anything drawn while it starts is repeatable as
        // well.
        Random::Seed(seed);
        LoadRoom();
        Frames(1);
        Gun& gun = *TheGun();
        // More than the 30 shots below, so the gun never runs dry and each shot has to succeed.
        gun.SetAmmo(40);
        std::set<int> heard;
        // Starting from 0 makes the first comparison check that the opening shot does not use clip
        // 0; from then on it holds the previous shot's clip.
        int last = 0;
        for (int shot = 0; shot < 30; ++shot) {
            ASSERT_TRUE(gun.Shoot(nullptr));
            EXPECT_NE(gun._SunSndRNG, last) << "seed " << seed << ", shot " << shot;
            last = gun._SunSndRNG;
            heard.insert(last);
            Seconds(0.25);
        }
        // Over 30 shots exactly three different clips must turn up, so a choice stuck between two
        // of them fails.
        EXPECT_EQ(heard.size(), 3u);
    }
}

TEST_F(EquipmentTest, CarriedAmmunitionReplacesTheScenes) {
    // The carried 21 rounds fill the magazine with 8 and leave 13 in reserve.
    LoadRoom(SettingsObject(R"("_Ammunition": 21)"));
    Frames(1);
    EXPECT_EQ(AmmoShown(), "8/13");
}

TEST_F(EquipmentTest, NoCarriedAmmunitionKeepsTheScenes) {
    // Zero means that nothing was carried, not that the gun is to be emptied, so the scene's own
    // rounds stay.
    LoadRoom(SettingsObject(R"("_Ammunition": 0)"));
    Frames(1);
    EXPECT_EQ(AmmoShown(), "8/8") << "the rig's own 8 + 8";
}

TEST_F(EquipmentTest, PutAwayTheGunHidesItsModelAndTextAndPutsOutTheFlash) {
    LoadRoom();
    Frames(1);
    Gun& gun = *TheGun();
    gun.Activate();
    EXPECT_TRUE(GunShown(&gun));
    EXPECT_TRUE(gun._AmmoText->Enabled());
    ASSERT_TRUE(gun.Shoot(nullptr));
    // No frame passes between the shot and this call, so the flash would still be burning; that it
    // is out is the work of Deactivate.
    gun.Deactivate();
    EXPECT_FALSE(gun._Active);
    EXPECT_FALSE(GunShown(&gun));
    EXPECT_FALSE(gun._AmmoText->Enabled());
    EXPECT_FALSE(gun._MuzzleFlash->IsBurning(world.GetTime().time));
}

// A shot wakes the waiting zombies near the gun -------------------------------

class GunAlarmTest : public EquipmentTest {
protected:
    // The Enemy component sits on the root, while the tagged collider is on a child, raised by 1
    // so that its 1.8 of height spans 0.1 to 1.9 above the root.
    static std::string Zombie(const std::string& name, float z) {
        return R"({"name": ")" + name + R"(", "position": [0, 0, )" + std::to_string(z) + R"(],
            "components": [{"type": "NavMeshAgent"}, {"type": "Animator", "controller": "zombie"}, {"type": "Enemy"}],
            "children": [{"name": "Hit", "tag": "Enemy", "position": [0, 1, 0],
                          "components": [{"type": "BoxCollider", "size": [0.6, 1.8, 0.4]}]}]})";
    }
    void LoadZombies() {
        // Behind the player, out of sight and beyond their pursuit range.
        Load(R"({"objects": [
          {"name": "Floor", "position": [0, -0.5, -10], "components": [{"type": "BoxCollider", "size": [20, 1, 40]}]},
          {"prefab": "PlayerRig", "position": [0, 0.9, 0]},
          {"name": "Objects", "tag": "Objects", "children": [)" +
             Zombie("Near", -10) + "," + Zombie("AtReach", -18) + "," + Zombie("Beyond", -20) + "," + Zombie("Shot", -13) +
             "]}]}");
        Frames(2);
    }
    // Finds only zombies placed under "Objects", which is why one made during a test must be given
    // that parent first.
    Enemy* Z(const std::string& name) { return Obj("Objects/" + name)->GetComponent<Enemy>(); }
    // Puts a zombie this far behind the gun, along the floor.
    void PlaceBehindGun(const std::string& name, float distance) {
        // The zombie is lifted to the gun's own height, so the distance lies wholly along z. Left
        // on the floor, the difference in height would add to it and push a zombie at 18 past the
        // limit.
        const Vec3 gun = TheGun()->GetTransform().Position();
        Obj("Objects/" + name)->transform.SetPosition({gun.x, gun.y, gun.z - distance});
    }
};

TEST_F(GunAlarmTest, AShotWakesWaitingZombiesWithin18UnitsOfTheGunButNotTheOneShot) {
    LoadZombies();
    // All four must be waiting beforehand; otherwise a zombie found awake later would say nothing
    // about the shot.
    for (const char* name : {"Near", "AtReach", "Beyond", "Shot"}) ASSERT_TRUE(Z(name)->wait) << name;
    // Placing and shooting happen without a frame between them, so no zombie can move or notice
    // the player first. The reach includes 18 itself and ends before 18.5; the target at 3 is the
    // closest of all, so only its being the target spares it.
    PlaceBehindGun("Near", 10.0f);
    PlaceBehindGun("AtReach", 18.0f);
    PlaceBehindGun("Beyond", 18.5f);
    PlaceBehindGun("Shot", 3.0f);
    ASSERT_TRUE(TheGun()->Shoot(Z("Shot")));
    EXPECT_FALSE(Z("Near")->wait);
    EXPECT_FALSE(Z("AtReach")->wait);
    EXPECT_TRUE(Z("Beyond")->wait);
    EXPECT_TRUE(Z("Shot")->wait) << "its own shot does not alarm the zombie shot at";
}

TEST_F(GunAlarmTest, ADryClickWakesNobodyAndAZombieMadeLaterIsNeverWoken) {
    LoadZombies();
    PlaceBehindGun("Near", 5.0f);
    TheGun()->SetAmmo(0);
    EXPECT_FALSE(TheGun()->Shoot(nullptr));
    EXPECT_TRUE(Z("Near")->wait);

    // Made after the scene has started, but with the same parent and an Enemy like the others, so
    // that only its late arrival sets it apart.
    SceneObject* late = world.CreateObject("Late");
    late->SetParent(Obj("Objects"));
    late->transform.SetPosition({0, 0, -25});  // out of its sight range
    late->AddComponent<NavMeshAgent>();
    late->AddComponent<Animator>();
    Enemy* lateZombie = late->AddComponent<Enemy>();
    Frames(1);
    ASSERT_TRUE(lateZombie->wait);
    // Nearer to the gun than "Near" at 5, which the same shot does wake, so distance cannot be the
    // reason it sleeps on.
    PlaceBehindGun("Late", 2.0f);
    TheGun()->SetAmmo(8);
    ASSERT_TRUE(TheGun()->Shoot(nullptr));
    EXPECT_FALSE(Z("Near")->wait);
    EXPECT_TRUE(lateZombie->wait) << "the gun's list is fixed when the scene starts";
}

// The hands -----------------------------------------------------------------

TEST_F(EquipmentTest, HandsStartLoweredAndHidden) {
    LoadGallery("");
    // The casts give the list one element type; a braced list of two different pointer types would
    // not compile.
    for (Hand* hand : {static_cast<Hand*>(Left()), static_cast<Hand*>(Right())}) {
        EXPECT_FALSE(Raised(hand));
        EXPECT_NEAR(hand->slowspeed, 9.0f / 1.7f, 1e-4f);
    }
    EXPECT_FALSE(Right()->ModelShown());
    EXPECT_FALSE(TheGun()->_Active);
    EXPECT_TRUE(Right()->_RightArm->locked) << "the right arm is locked while its hand is down";
    EXPECT_FALSE(Left()->_LefttArm->locked) << "the left arm is never locked";
    // The hidden place is measured from the raised one: the left hand sinks by 0.25 and the right
    // by only 0.15.
    const Vec3 offset = Left()->_HiddenPosition - Left()->_OriginalPosition;
    EXPECT_NEAR(offset.y, -0.25f, 1e-5f);
    EXPECT_NEAR((Right()->_HiddenPosition - Right()->_OriginalPosition).y, -0.15f, 1e-5f);
}

TEST_F(EquipmentTest, WhatTheReticleRestsOnDecidesWhichHandRises) {
    struct Case {
        const char* what;
        std::string scene;
        bool armed;
        bool left, right;
        const char* leftState;
    };
    // A usable object raises the left hand whether or not the right is armed, and a locked one
    // raises neither. An enemy raises the right hand, and only when it is armed; with nothing in
    // view an armed hand stays down too.
    const Case cases[] = {
        {"a usable object", Box("Chest", 1.0f), false, true, false, "Hand_Push"},
        {"a usable object, armed", Box("Chest", 1.0f), true, true, false, "Hand_Push"},
        {"a locked object", Box("Chest", 1.0f, R"("locked": true)"), false, false, false, "Hand_Idle"},
        {"an enemy, unarmed", EnemyBox(5), false, false, false, "Hand_Idle"},
        {"an enemy, armed", EnemyBox(5), true, false, true, "Hand_Idle"},
        {"nothing", "", true, false, false, "Hand_Idle"},
    };
    for (const Case& c : cases) {
        LoadGallery(c.scene);
        // Arming comes after loading because it acts on the hand of the scene just loaded.
        if (c.armed) Arm();
        EXPECT_EQ(Raised(Left()), c.left) << c.what;
        // The model is checked only for a raised hand, since a lowered one may stay visible until
        // it has finished sinking.
        if (c.left) {
            EXPECT_TRUE(Left()->ModelShown()) << c.what;
        }
        EXPECT_EQ(Heading(Left()), c.leftState) << c.what;
        EXPECT_EQ(Raised(Right()), c.right) << c.what;
        if (c.right) {
            EXPECT_EQ(Heading(Right()), "Hand_Hold") << c.what;
            EXPECT_TRUE(TheGun()->_Active) << c.what;
            EXPECT_FALSE(Right()->_RightArm->locked) << c.what;
        }
    }
}

TEST_F(EquipmentTest, TheLeftHandSinks04SecondsAfterLookingAwayAndHidesWhenDown) {
    LoadGallery(Box("Chest", 1.0f));
    Seconds(1.0);
    const Vec3 raised = Left()->_OriginalPosition;
    EXPECT_LT(Vec3::Distance(Left()->GetTransform().LocalPosition(), raised), 0.005f) << "it has risen";
    Face(90);
    // The two checks at 0.35 s and 0.45 s after looking away enclose the 0.4 s wait.
    Seconds(0.35);
    EXPECT_TRUE(Raised(Left()));
    Seconds(0.1);
    EXPECT_FALSE(Raised(Left()));
    EXPECT_TRUE(Left()->ModelShown()) << "still on its way down";
    double hiddenAt = -1;
    // Minus one stands for "not hidden yet". The limit of 120 frames, two seconds, keeps a hand
    // that never hides from looping for ever.
    for (int frame = 0; frame < 120 && hiddenAt < 0; ++frame) {
        Frames(1);
        if (!Left()->ModelShown()) hiddenAt = world.GetTime().time;
    }
    ASSERT_GT(hiddenAt, 0) << "the hand never hid";
    // Each step covers a share of the way left, so the hand nears its hidden place without quite
    // arriving; it hides once it is within kLoweredWithin. The 0.005 is tolerance.
    EXPECT_LE(Vec3::Distance(Left()->GetTransform().LocalPosition(), Left()->_HiddenPosition), Hand::kLoweredWithin + 0.005f);
    EXPECT_EQ(Heading(Left()), "Hand_Idle");
}

TEST_F(EquipmentTest, TheArmedHandWaits09SecondsLowersAndStillShowsTheGun) {
    LoadGallery(EnemyBox(5));
    Arm();
    Seconds(0.5);
    Face(90);
    // Still up at 0.85 s and lowered at 0.95 s, which encloses the 0.9 s wait.
    Seconds(0.85);
    EXPECT_TRUE(Raised(Right()));
    Seconds(0.1);
    EXPECT_FALSE(Raised(Right()));
    EXPECT_TRUE(Right()->_RightArm->locked);
    // Time enough to sink fully, the point at which the empty left hand hides; the armed hand must
    // stay visible with its gun.
    Seconds(2.0);
    EXPECT_FALSE(Right()->Hiding());
    EXPECT_TRUE(TheGun()->_Active);
    EXPECT_TRUE(GunShown(TheGun()));
    EXPECT_TRUE(Right()->ModelShown());
    EXPECT_EQ(Heading(Right()), "Hand_Hold");
}

TEST_F(EquipmentTest, AHandArmedByTheSceneShowsItselfWithTheGunOnceLowered) {
    Load(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"prefab": "PlayerRig", "position": [0, 0.9, 0],
       "overrides": {"Body/UpperBody/RightArm/RightHand": {"components": [{"type": "RightHand", "armed": true}]}}}]})");
    Frames(1);
    // The gun is active from the first frame, but the model stays hidden until the hand has come
    // to rest in its lowered place.
    EXPECT_FALSE(Right()->ModelShown());
    EXPECT_TRUE(TheGun()->_Active);
    Seconds(1.5);
    EXPECT_TRUE(Right()->ModelShown());
    EXPECT_TRUE(GunShown(TheGun()));
}

TEST_F(EquipmentTest, LookingBackDuringTheWaitKeepsTheGunUp) {
    LoadGallery(EnemyBox(5));
    Arm();
    Face(90);
    // Shorter than the 0.9 s wait. The 1.5 s after looking back run well past the moment it would
    // have ended, so a wait left running would show as a lowered hand.
    Seconds(0.5);
    Face(0);
    Seconds(1.5);
    EXPECT_TRUE(Raised(Right()));
    EXPECT_LT(Vec3::Distance(Right()->GetTransform().LocalPosition(), Right()->_OriginalPosition), 0.005f);
}

TEST_F(EquipmentTest, EachFixedStepCovers18PercentOfTheWayAtTheNormalRate) {
    LoadGallery(EnemyBox(5));
    Arm();
    RightHand& hand = *Right();
    hand.GetTransform().SetLocalPosition(hand._HiddenPosition);
    // The speed is set outright, so the result does not depend on the rate the hand had when it
    // was armed.
    hand.speed = hand.origspeed;
    const float before = Vec3::Distance(hand._HiddenPosition, hand._OriginalPosition);
    // Called directly to take exactly one step: 18 percent of the way is covered and 0.82 of it
    // remains.
    hand.FixedUpdate();
    const float after = Vec3::Distance(hand.GetTransform().LocalPosition(), hand._OriginalPosition);
    EXPECT_NEAR(after / before, 0.82f, 0.01f);
}

TEST_F(EquipmentTest, AnUnarmedHandNeverFiresAndAmmunitionBeforeTheGunStillCounts) {
    LoadGallery(EnemyBox(5));
    const int before = TheGun()->GetAmmo();
    EXPECT_FALSE(Right()->Shoot(nullptr));
    EXPECT_EQ(TheGun()->GetAmmo(), before);
    Right()->AddAmmo(6);
    Right()->Animation_Reload();
    // The rounds must count although the hand was never armed; neither adding them nor the reload
    // gesture arms it.
    EXPECT_EQ(TheGun()->GetAmmo(), before + 6);
    EXPECT_EQ(Heading(Right()), "Hand_Reload");
    EXPECT_FALSE(Right()->armed);
}

TEST_F(EquipmentTest, AnArmedShotTakesABulletAndPlaysAShotGesture) {
    LoadGallery(EnemyBox(5));
    Arm();
    Seconds(0.3);
    Press();
    // The rig starts with 8 + 8, so one bullet leaves 15.
    EXPECT_EQ(TheGun()->GetAmmo(), 15);
    // Finding the text at position 0 means the state's name starts with it, so any of the shot
    // gestures passes.
    EXPECT_EQ(Heading(Right()).rfind("Hand_Shoot", 0), 0u) << Heading(Right());
}

// The flashlight --------------------------------------------------------------

class FlashlightTest : public WorldFixture {
protected:
    // The extra fields go inside the Flashlight's own braces, and the comma is added only when
    // there are some, as an empty entry would break the JSON.
    void LoadLight(const std::string& fields = "") {
        Load(R"({"objects": [{"name": "Lamp", "components": [{"type": "Light", "lightType": "Spot", "intensity": 3},
               {"type": "Flashlight")" + (fields.empty() ? "" : ", " + fields) + "}]}]}");
    }
    Flashlight* Flash() { return Obj("Lamp")->GetComponent<Flashlight>(); }
    float Brightness() { return Obj("Lamp")->GetComponent<Light>()->GetIntensity(); }
};

TEST_F(FlashlightTest, ABurstComesAfterTheDrawnQuietAndFlickersInRange) {
    for (std::uint64_t seed : {7u, 8u, 9u}) {
        Random::Seed(seed);
        // Draws the two lengths ahead, then seeds again so that the flashlight draws the same
        // ones. This holds only while it draws the quiet first and the burst second, and nothing
        // else draws before it.
        const int quiet = Random::Range(Flashlight::kMinQuiet, Flashlight::kMaxQuiet);
        const int burst = Random::Range(Flashlight::kMinBurst, Flashlight::kMaxBurst);
        Random::Seed(seed);
        LoadLight();
        const double start = world.GetTime().time;
        Frames(1);
        EXPECT_TRUE(Flash()->active);
        EXPECT_FLOAT_EQ(Brightness(), 3.0f);
        Seconds(quiet - 0.1);
        EXPECT_FALSE(Flash()->BlinkOn) << seed;
        EXPECT_FLOAT_EQ(Brightness(), 3.0f);
        // Together with the first frame this ends about 0.07 s after the quiet does, just inside
        // the burst.
        Seconds(0.15);
        // A drawn burst of 0 seconds means no flicker at all, so there is nothing further to check
        // for this seed.
        if (burst == 0) {
            EXPECT_FALSE(Flash()->BlinkOn) << seed;
            continue;
        }
        EXPECT_TRUE(Flash()->BlinkOn) << seed;
        std::set<float> levels;
        // Goes frame by frame until the burst ends. Flickering stays at or below 2, under the full
        // 3, so a burst is always visibly dimmer.
        while (Flash()->BlinkOn) {
            EXPECT_GE(Brightness(), 0.0f);
            EXPECT_LE(Brightness(), 2.0f);
            EXPECT_LE(Flash()->pauseTime, 0.1f);
            levels.insert(Brightness());
            Frames(1);
        }
        EXPECT_NEAR(world.GetTime().time - start, quiet + burst, 0.05) << seed;
        // With pauses of at most 0.1 s a second holds about ten steps; asking for 8 leaves room
        // for rounding to frames. A burst of 2 s needs at least 16 different levels.
        EXPECT_GE(levels.size(), static_cast<std::size_t>(burst * 8)) << "steps of 0.03 to 0.1 s";
        EXPECT_FLOAT_EQ(Brightness(), 3.0f) << "back to full after the burst";
    }
}

TEST_F(FlashlightTest, WithoutRandomFlickerItNeverFlickers) {
    LoadLight(R"("RandomFlicker": false)");
    for (int second = 0; second < 130; ++second) {
        Seconds(1.0);
        ASSERT_FALSE(Flash()->BlinkOn) << second;
    }
    EXPECT_FLOAT_EQ(Brightness(), 3.0f);
}

TEST_F(FlashlightTest, TurnOffDarkensAndTurnOnRestartsTheQuietWait) {
    Random::Seed(11);
    LoadLight();
    Frames(1);
    // Less than the shortest quiet of 10 s, so the light is turned off before a burst can begin.
    Seconds(8.0);
    Flash()->TurnOff();
    EXPECT_FLOAT_EQ(Brightness(), 0.0f);
    EXPECT_FALSE(Flash()->active);
    Seconds(200.0);
    EXPECT_FALSE(Flash()->BlinkOn) << "off, nothing flickers";
    EXPECT_FLOAT_EQ(Brightness(), 0.0f);
    Flash()->Switch();
    EXPECT_TRUE(Flash()->active);
    EXPECT_FLOAT_EQ(Brightness(), 3.0f);
    // Just under the shortest quiet. If the 8 s spent before turning off still counted, a burst
    // could begin sooner.
    Seconds(9.9);
    EXPECT_FALSE(Flash()->BlinkOn) << "at least 10 s of quiet after switching on";
}

// The rig of the levels after the revolver is found: the same gun holding the
// revolver, its slide put away and its hammer thrown back by each shot.
TEST_F(EquipmentTest, TheRevolverRigShowsTheRevolverWhoseHammerMovesOnEachShot) {
    Load(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"prefab": "PlayerRigRevolver", "position": [0, 0.9, 0],
       "overrides": {"Body/UpperBody/RightArm/RightHand": {"components": [{"type": "RightHand", "armed": true}]}}}]})");
    Frames(2);
    Gun& gun = *TheGun();
    EXPECT_EQ(gun._Renderer->mesh.name, "revolver");
    // The gun holds its renderer through a general type, so the cast is what shows that the
    // revolver's mesh is a skinned one.
    EXPECT_NE(dynamic_cast<SkinnedMeshRenderer*>(gun._Renderer.Get()), nullptr);
    SceneObject* hammer = gun.Object()->Find("Hammer");
    ASSERT_NE(hammer, nullptr);
    EXPECT_FALSE(gun.Object()->Find("Slide")->ActiveInHierarchy());
    // Taken before the shot, as the pose that both later checks compare with.
    const Quat rest = hammer->transform.LocalRotation();
    gun.Activate();
    ASSERT_TRUE(gun.Shoot(nullptr));
    Frames(3);
    // The dot product of two rotations is the cosine of half the angle between them, and its sign
    // means nothing, hence fabs. Below 0.99 the hammer has turned by more than about 16 degrees;
    // above 0.9999 it is within about 2 degrees of rest.
    EXPECT_LT(std::fabs(Quat::Dot(rest, hammer->transform.LocalRotation())), 0.99f) << "thrown back by the shot";
    Seconds(0.5);
    EXPECT_GT(std::fabs(Quat::Dot(rest, hammer->transform.LocalRotation())), 0.9999f) << "fallen back on its pin";
}

}  // namespace
}  // namespace nw::test
