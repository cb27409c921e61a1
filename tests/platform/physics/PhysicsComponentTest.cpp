/*
 * Loads small scenes from JSON text, advances them by frames, and checks what the physics
 * components make of them: trigger and contact reports, ray and sphere queries, falling bodies and
 * a walking controller. Reports travel through the recorder component, which sits on scene objects
 * and appends to its own lists; the tests compare those lists whole, so a doubled, lost or
 * misordered report fails as surely as a wrong one. Changes to transforms and components are
 * usually followed by frames before the result is read; where a test reads straight after a
 * change, the change must take effect at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "support/WorldFixture.h"

namespace nw {

// Writes every physics report it hears as "Enter Other", "Exit Other", "Hit Other".
class ReportRecorder : public Component, public ControllerHitReceiver {
public:
    // Kept in order of arrival and apart from the contacts, so a trigger test can compare the
    // exact sequence without solid contacts mixed in.
    std::vector<std::string> lines;
    std::vector<std::string> contacts;
    void OnTriggerEnter(const ContactInfo& c) override { lines.push_back("Enter " + Name(c)); }
    void OnTriggerExit(const ContactInfo& c) override { lines.push_back("Exit " + Name(c)); }
    void OnCollisionEnter(const ContactInfo& c) override { contacts.push_back("Hit " + Name(c)); }
    // Appended on each call and not filtered for repeats, so a test looks at the last entry or
    // searches for a name instead of comparing the whole list.
    void OnControllerColliderHit(const ControllerColliderHit& h) override {
        controllerHits.push_back(h.object ? h.object->Name() : "?");
    }
    std::vector<std::string> controllerHits;

private:
    // A report without another object becomes "?", which makes the comparison fail with a readable
    // text instead of dereferencing null.
    static std::string Name(const ContactInfo& c) { return c.other ? c.other->Name() : "?"; }
};
// The scenes below ask for the recorder by this type name; they give it no settings, so the body
// stays empty.
NW_COMPONENT(ReportRecorder) {}

namespace {

class PhysicsComponentTest : public test::WorldFixture {
protected:
    ReportRecorder* Recorder(const std::string& path) { return Obj(path)->GetComponent<ReportRecorder>(); }
    // Dereferences without a check: the object at the path must exist and carry a recorder.
    std::vector<std::string>& Lines(const std::string& path) { return Recorder(path)->lines; }
    // Moves an object by hand one fixed step at a time (one 0.02 s frame each).
    void Place(const std::string& path, Vec3 p) {
        // The position is set before the frame so that this frame's fixed step already sees the
        // new place, and reports of the move are there when the call returns.
        Obj(path)->transform.SetPosition(p);
        Frames(1, 0.02f);
    }
};

// A trigger volume at the origin and a kinematic ball that the test moves in and out.
constexpr const char* kTriggerScene = R"({"objects": [
  {"name": "Volume", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                                    {"type": "ReportRecorder"}]},
  {"name": "Ball", "position": [5, 0, 0],
   "components": [{"type": "SphereCollider", "radius": 0.25}, {"type": "Rigidbody", "isKinematic": true},
                  {"type": "ReportRecorder"}]}
]})";

// The volume reaches from -1 to 1 on each axis. At x = 5 the ball, 0.25 in radius, is well clear
// of it; at the origin it lies wholly inside.
TEST_F(PhysicsComponentTest, TriggerEnterAndExitReachBothObjectsOnce) {
    Load(kTriggerScene);
    // Lets the scene settle with the ball outside, so the first report can only come from the move
    // that follows.
    Frames(2, 0.02f);
    Place("Ball", {0, 0, 0});
    Frames(5, 0.02f);  // staying inside reports nothing more
    EXPECT_EQ(Lines("Volume"), (std::vector<std::string>{"Enter Ball"}));
    EXPECT_EQ(Lines("Ball"), (std::vector<std::string>{"Enter Volume"}));
    Place("Ball", {5, 0, 0});
    Frames(5, 0.02f);
    EXPECT_EQ(Lines("Volume"), (std::vector<std::string>{"Enter Ball", "Exit Ball"}));
    EXPECT_EQ(Lines("Ball"), (std::vector<std::string>{"Enter Volume", "Exit Volume"}));
}

// What happens to the ball while inside, and who must hear one exit.
struct LeaveCase {
    const char* name;
    // A plain function pointer, so the lambdas in the case list cannot capture; they get what they
    // need through the world and the ball.
    void (*act)(World&, SceneObject* ball);
    // False means the ball's list is not looked at, not that it must be empty: a destroyed ball
    // takes its recorder with it.
    bool ballHearsExit;
};

class TriggerLeaveTest : public PhysicsComponentTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeaveTest, LeaveIsReportedExactlyOnce) {
    Load(kTriggerScene);
    Frames(1, 0.02f);
    Place("Ball", {0, 0, 0});
    // Fetched before the action runs. In the case that destroys the ball this pointer must not be
    // used afterwards, which the flag below ensures.
    ReportRecorder* ballRecorder = Recorder("Ball");
    // Drops the ball's "Enter Volume", so its list later holds just the exit. The volume's list is
    // not cleared and therefore shows both reports.
    ballRecorder->lines.clear();
    SceneObject* volume = Obj("Volume");
    GetParam().act(world, Obj("Ball"));
    // More frames than an exit needs, so that one repeated on later steps would show up in the
    // lists.
    Frames(10, 0.02f);
    EXPECT_EQ(volume->GetComponent<ReportRecorder>()->lines, (std::vector<std::string>{"Enter Ball", "Exit Ball"}));
    if (GetParam().ballHearsExit) {
        EXPECT_EQ(ballRecorder->lines, (std::vector<std::string>{"Exit Volume"}));
    }
    // Besides the reports, no overlap may remain recorded, not even for a ball that no longer
    // exists.
    EXPECT_EQ(world.GetSystem<PhysicsSystem>()->OverlapCount(), 0u);
}

// The case names become part of the test names, where googletest allows no spaces. The last case
// writes the isTrigger field directly instead of calling SetTrigger, so the change has to be
// noticed while the frames run.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerLeaveTest,
    ::testing::Values(
        LeaveCase{"Deactivated", [](World&, SceneObject* b) { b->SetActive(false); }, false},
        LeaveCase{"Destroyed", [](World& w, SceneObject* b) { w.Destroy(b); }, false},
        LeaveCase{"ColliderDisabled", [](World&, SceneObject* b) { b->GetComponent<Collider>()->SetEnabled(false); },
                  true},
        LeaveCase{"VolumeTurnedSolid",
                  [](World& w, SceneObject*) { w.Find("Volume")->GetComponent<Collider>()->isTrigger = false; }, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PhysicsComponentTest, ReactivatedInsideEntersAgainAndSwitchingBackToTriggerReentersOnce) {
    Load(kTriggerScene);
    Frames(1, 0.02f);
    Place("Ball", {0, 0, 0});
    Obj("Ball")->SetActive(false);
    Frames(3, 0.02f);
    SceneObject* ball = nullptr;
    // The ball is a top-level object, so while it is inactive it can be picked out of the roots by
    // name.
    for (SceneObject* r : world.Roots())
        if (r->Name() == "Ball") ball = r;
    ASSERT_NE(ball, nullptr);
    ball->SetActive(true);
    Frames(3, 0.02f);
    Collider* volume = Obj("Volume")->GetComponent<Collider>();
    // The ball stays at the origin throughout. Turning the volume solid has to end the overlap,
    // and turning it back has to start a new one.
    volume->SetTrigger(false);
    Frames(3, 0.02f);
    volume->SetTrigger(true);
    Frames(3, 0.02f);
    // In order: placed inside, deactivated, reactivated, volume made solid, volume made a trigger
    // again. Each step adds one line.
    EXPECT_EQ(Lines("Volume"),
              (std::vector<std::string>{"Enter Ball", "Exit Ball", "Enter Ball", "Exit Ball", "Enter Ball"}));
}

// Along +z from the origin: a trigger, a box on "Ignore Raycast", a disabled
// box, one on "Door" and one on "Default".
constexpr const char* kRayScene = R"({"objects": [
  {"name": "Trigger", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "Ignored", "layer": "Ignore Raycast", "position": [0, 0, 3], "components": [{"type": "BoxCollider"}]},
  {"name": "Off", "position": [0, 0, 4], "components": [{"type": "BoxCollider", "enabled": false}]},
  {"name": "Door", "layer": "Door", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
  {"name": "Wall", "position": [0, 0, 6], "components": [{"type": "SphereCollider"}]}
]})";

// The objects stand along the ray at z = 2, 3, 4, 5 and 6, so the name that comes back shows which
// nearer ones were passed over. With the default mask and triggers ignored, the first three are
// skipped and "Door" is hit.
TEST_F(PhysicsComponentTest, RaysPickTheFirstHitByLayerNames) {
    Load(kRayScene);
    Frames(1);
    struct Case {
        std::vector<std::string> layers;  // empty: the default mask
        QueryTriggers triggers;
        const char* first;
    };
    const Case cases[] = {
        {{}, QueryTriggers::Ignore, "Door"},
        {{}, QueryTriggers::Collide, "Trigger"},
        {{"Default"}, QueryTriggers::Ignore, "Wall"},
        {{"Ignore Raycast", "Default"}, QueryTriggers::Ignore, "Ignored"},
        {{"Door", "Default"}, QueryTriggers::Ignore, "Door"},
    };
    for (const Case& c : cases) {
        // Layer names are turned into a mask by the world's own table; an empty list stands for
        // the default mask, not for a mask that matches nothing.
        const std::uint32_t mask = c.layers.empty() ? kDefaultRaycastLayers : world.Layers().GetMask(c.layers);
        auto hit = Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, 20, mask, c.triggers);
        ASSERT_TRUE(hit) << c.first;
        EXPECT_EQ(hit->object->Name(), c.first);
        EXPECT_EQ(hit->collider, hit->object->GetComponent<Collider>());
    }
    auto wall = Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, 20, world.Layers().GetMask({"Default"}));
    ASSERT_TRUE(wall);
    // The wall is a sphere at z = 6 with radius 0.5, so its near point is at 5.5. The next ray,
    // 5.4 long, ends just short of it.
    EXPECT_NEAR(wall->distance, 5.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, 5.4f, world.Layers().GetMask({"Default"})));

    std::vector<std::string> all;
    for (const auto& h : Physics::RaycastAll(world, {0, 0, 0}, {0, 0, 1}, 20)) all.push_back(h.object->Name());
    // The order counts: nearest first. The trigger and the "Ignore Raycast" box are left out by
    // the defaults here as well.
    EXPECT_EQ(all, (std::vector<std::string>{"Door", "Wall"}));
    // The line starts at z = 5.8, inside the wall's sphere, and runs back toward the origin. The
    // shape it starts in is not reported, so the first hit is the door's far face at 5.5.
    auto line = Physics::Linecast(world, {0, 0, 5.8f}, {0, 0, 0}, world.Layers().GetMask({"Default", "Door"}));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->object->Name(), "Door");
    // The disabled collider comes back when enabled.
    Obj("Off")->GetComponent<Collider>()->SetEnabled(true);
    // No frame runs between enabling and casting, so the collider must be back in the queries at
    // once. At z = 4 it now hides the door.
    EXPECT_EQ(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, 20)->object->Name(), "Off");
}

TEST_F(PhysicsComponentTest, SphereQueriesAndTheViewportRay) {
    Load(kRayScene);
    Frames(1);
    // The sphere wall ends at z = 6.5, a gap of 0.4 from the centre of the query: a radius of 0.5
    // bridges it, 0.3 does not.
    EXPECT_TRUE(Physics::CheckSphere(world, {0, 0, 6.9f}, 0.5f, world.Layers().GetMask({"Default"})));
    EXPECT_FALSE(Physics::CheckSphere(world, {0, 0, 6.9f}, 0.3f, world.Layers().GetMask({"Default"})));
    EXPECT_FALSE(Physics::CheckSphere(world, {0, 0, 2}, 0.2f));  // triggers ignored
    EXPECT_TRUE(Physics::CheckSphere(world, {0, 0, 2}, 0.2f, ~0u, QueryTriggers::Collide));
    // At z = 5.5 the door ends and the wall begins, so even a small sphere there touches both.
    auto near = Physics::OverlapSphere(world, {0, 0, 5.5f}, 0.2f);
    ASSERT_EQ(near.size(), 2u);

    SceneObject* camera = world.CreateObject("Camera");
    camera->transform.SetPosition({0, 0, -1});
    const Physics::Ray centre = Physics::ViewportRay(camera->transform, 60, 16.0f / 9.0f, {0.5f, 0.5f});
    EXPECT_NEAR(Vec3::Distance(centre.direction, {0, 0, 1}), 0, 1e-5f);
    // The top middle of the view lies half the vertical field of view above the centre ray: 60 / 2
    // = 30 degrees.
    const Physics::Ray top = Physics::ViewportRay(camera->transform, 60, 1, {0.5f, 1});
    EXPECT_NEAR(Vec3::Angle(top.direction, {0, 0, 1}), 30, 1e-3f);
    EXPECT_GT(top.direction.y, 0);
    // A yaw of 90 degrees turns the forward axis from +z to +x, and the centre ray must turn with
    // it.
    camera->transform.SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(Physics::ViewportRay(camera->transform, 60, 1, {0.5f, 0.5f}).direction.x, 1, 1e-5f);
}

constexpr const char* kCrateScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Table", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "ReportRecorder"}]},
  {"name": "Crate", "position": [0, 4, 0], "rotation": [0, 30, 0],
   "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "Rigidbody", "mass": 2},
                  {"type": "ReportRecorder"}]}
]})";

TEST_F(PhysicsComponentTest, RigidBodyFallsOntoABoxAndReportsTheContactOnce) {
    Load(kCrateScene);
    Seconds(3);
    SceneObject* crate = Obj("Crate");
    // The table's top is at y = 1 and the crate's half height is 0.25, so it rests at 1.25. Its
    // turn about y does not change that height.
    EXPECT_NEAR(crate->transform.Position().y, 1.25f, 0.02f);
    EXPECT_NEAR(crate->transform.Position().x, 0, 0.02f);
    // The crate lies on the table for part of the three seconds, yet contact is reported when it
    // begins and not on each step.
    EXPECT_EQ(Recorder("Crate")->contacts, (std::vector<std::string>{"Hit Table"}));
    EXPECT_EQ(Recorder("Table")->contacts, (std::vector<std::string>{"Hit Crate"}));
    auto* rb = crate->GetComponent<Rigidbody>();
    EXPECT_EQ(crate->GetComponent<Collider>()->AttachedRigidbody(), rb);
    EXPECT_EQ(Obj("Table")->GetComponent<Collider>()->AttachedRigidbody(), nullptr);

    // Pushed off sideways by an impulse, then down onto the floor.
    rb->AddForce({6, 0, 0}, ForceMode::Impulse);
    // An impulse of 6 on a mass of 2 gives 3 units per second, enough to carry the crate past the
    // table's edge at x = 0.5.
    Seconds(3);
    EXPECT_GT(crate->transform.Position().x, 1.0f);
    EXPECT_NEAR(crate->transform.Position().y, 0.25f, 0.05f);

    // Moved by hand: teleported; with the collider off it falls through everything.
    crate->transform.SetPosition({5, 2, 5});
    Frames(1);
    EXPECT_NEAR(crate->transform.Position().x, 5, 0.01f);
    crate->GetComponent<Collider>()->SetEnabled(false);
    Seconds(1);
    // The floor slab reaches from y = -1 to 0, so a height below -1 means the crate has gone right
    // through it.
    EXPECT_LT(crate->transform.Position().y, -1.0f);
}

// The fixed step reads a collider's pose only after a transform on its chain
// changed, and keeps its rigid body until the object's components change: each
// kind of change must still reach the body.
TEST_F(PhysicsComponentTest, BodiesFollowParentMovesReparentingAndRigidBodiesComingAndGoing) {
    Load(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"name": "Cart", "position": [0, 0, 5], "children": [
        {"name": "Post", "position": [0, 1, 0], "components": [{"type": "BoxCollider"}]}]},
      {"name": "Shelf", "position": [3, 0, 0]},
      {"name": "Block", "position": [-3, 1, 5], "components": [{"type": "BoxCollider"}]}]})");
    Frames(1, 0.02f);
    // Where a ray along +z at height 1 from x first meets something, or -1.
    const auto hitZ = [&](float x) {
        // A miss gives -1, which is none of the hit positions expected below, so the two cannot be
        // confused.
        auto hit = Physics::Raycast(world, {x, 1, -10}, {0, 0, 1}, 40);
        return hit ? hit->point.z : -1.0f;
    };
    // The post's world position is the cart's plus its own, (0, 1, 5), and its near face is half a
    // unit closer: 4.5.
    EXPECT_NEAR(hitZ(0), 4.5f, 1e-3f);
    EXPECT_NEAR(hitZ(-3), 4.5f, 1e-3f);

    // The parent moves; the child's body goes with it.
    Obj("Cart")->transform.SetPosition({0, 0, 8});
    Frames(1, 0.02f);
    EXPECT_NEAR(hitZ(0), 7.5f, 1e-3f);
    // Under another parent, keeping its local pose.
    Obj("Cart/Post")->SetParent(Obj("Shelf"), false);
    Frames(1, 0.02f);
    // The old lane must be empty too: a body left behind at the former place would still stop this
    // ray.
    EXPECT_EQ(hitZ(0), -1.0f);
    // With the local pose (0, 1, 0) kept under the shelf at x = 3, the post stands at (3, 1, 0)
    // and its near face is at z = -0.5.
    EXPECT_NEAR(hitZ(3), -0.5f, 1e-3f);
    // A level box moved by a script, twice: rays find it where it stands, not where it stood.
    for (const float z : {2.0f, -2.0f}) {
        Obj("Block")->transform.SetPosition({-3, 1, z});
        Frames(1, 0.02f);
        EXPECT_NEAR(hitZ(-3), z - 0.5f, 1e-3f);
    }

    // A rigid body added at run time makes the box fall; taken away, it stays put.
    SceneObject* block = Obj("Block");
    Collider* box = block->GetComponent<Collider>();
    // Asks once while there is no rigid body, so that a remembered "none" would be caught by the
    // same question after one is added.
    ASSERT_EQ(box->AttachedRigidbody(), nullptr);
    block->transform.SetPosition({-3, 3, 0});
    Rigidbody* rb = block->AddComponent<Rigidbody>();
    EXPECT_EQ(box->AttachedRigidbody(), rb);
    Seconds(2);
    // The floor's top is at 0, so a box one unit high comes to rest with its centre at 0.5.
    EXPECT_NEAR(block->transform.Position().y, 0.5f, 0.05f);
    world.Destroy(rb);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);  // at once, though it goes at the end of the frame
    // Runs the end of the frame, where the destroyed rigid body really goes, before the box is
    // lifted again.
    Frames(1, 0.02f);
    block->transform.SetPosition({-3, 3, 0});
    Seconds(1);
    // With no rigid body the box hangs in the air where it was put; the narrow tolerance leaves no
    // room for even a short fall.
    EXPECT_NEAR(block->transform.Position().y, 3.0f, 1e-4f);
}

TEST_F(PhysicsComponentTest, RelativeForceUsesTheObjectsAxesAndGravityCanBeOff) {
    Load(R"({"objects": [{"name": "Puck", "rotation": [0, 90, 0],
      "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false}]}]})");
    auto* rb = Obj("Puck")->GetComponent<Rigidbody>();
    // The puck is turned 90 degrees about y, so its own +z is the world's +x. A velocity change
    // ignores mass: 1 unit per second for one second moves it to x = 1.
    rb->AddRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
    Seconds(1);
    EXPECT_NEAR(Obj("Puck")->transform.Position().x, 1.0f, 0.05f);
    EXPECT_NEAR(Obj("Puck")->transform.Position().y, 0.0f, 1e-3f);
    rb->SetKinematic(true);
    Seconds(0.5);
    // Becoming kinematic must also stop the drift; at the old speed the puck would be near x = 1.5
    // by now.
    EXPECT_NEAR(Obj("Puck")->transform.Position().x, 1.0f, 0.05f);
}

// A floor, a wall along x = 1 and a capsule player 0.5 in radius.
constexpr const char* kControllerScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Wall", "position": [1.5, 1.5, 0], "components": [{"type": "BoxCollider", "size": [1, 3, 20]}]},
  {"name": "Zone", "position": [-3, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true},
                                                           {"type": "ReportRecorder"}]},
  {"name": "Player", "layer": "Player", "position": [0, 1.2, 0],
   "components": [{"type": "CharacterController", "height": 2, "radius": 0.5}, {"type": "ReportRecorder"}]}
]})";

TEST_F(PhysicsComponentTest, ControllerStandsOnTheFloorAndSlidesAlongAWall) {
    Load(kControllerScene);
    SceneObject* player = Obj("Player");
    auto* cc = player->GetComponent<CharacterController>();
    // The capsule is 2 high and starts at 1.2, so its foot is 0.2 above the floor. Each pass moves
    // first and then runs a frame.
    for (int i = 0; i < 30; ++i) {
        cc->Move(Vec3{0, -200, 0} * kFrame);
        Frames(1);
    }
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(player->transform.Position().y, 1.0f, 0.1f);
    EXPECT_EQ(Recorder("Player")->controllerHits.back(), "Floor");

    // Diagonally into the wall: x stops at the wall, z keeps going.
    Recorder("Player")->controllerHits.clear();
    for (int i = 0; i < 60; ++i) {
        cc->Move(Vec3{2, -200 * kFrame * 60, 2} * kFrame);
        Frames(1);
    }
    const Vec3 p = player->transform.Position();
    // The wall's face is at x = 1 and the radius is 0.5, so the centre can come no nearer than x =
    // 0.5. The lower bound shows that it did get to the wall.
    EXPECT_LT(p.x, 0.5f + 1e-3f);
    EXPECT_GT(p.x, 0.3f);
    EXPECT_GT(p.z, 1.5f);
    EXPECT_NEAR(cc->Velocity().z, 2.0f, 0.3f);
    const auto& hits = Recorder("Player")->controllerHits;
    EXPECT_NE(std::find(hits.begin(), hits.end(), "Wall"), hits.end());
    // The player now stands a little to the right of x = 0, but its radius still covers that line,
    // so the ray along +z meets the capsule where it walked to.
    EXPECT_EQ(Physics::Raycast(world, {0, 1, -5}, {0, 0, 1}, 20, world.Layers().GetMask({"Player"}))->object, player);
}

TEST_F(PhysicsComponentTest, ControllerWalkingIntoATriggerIsReportedAndPlacementIsFollowed) {
    Load(kControllerScene);
    auto* cc = Obj("Player")->GetComponent<CharacterController>();
    // The zone's near side is at x = -2.5, so the capsule touches it from about x = -2. The walk
    // ends inside, so no exit may appear yet.
    for (int i = 0; i < 60; ++i) {
        cc->Move(Vec3{-3, -3, 0} * kFrame);
        Frames(1);
    }
    EXPECT_EQ(Lines("Zone"), (std::vector<std::string>{"Enter Player"}));
    EXPECT_EQ(Lines("Player"), (std::vector<std::string>{"Enter Zone"}));
    // A script places the player elsewhere: the capsule follows and leaves the zone.
    Obj("Player")->transform.SetPosition({0, 1, 5});
    Frames(3);
    EXPECT_EQ(Lines("Zone"), (std::vector<std::string>{"Enter Player", "Exit Player"}));
    // Moves on from the place the script chose. If the controller still held its old position,
    // this move would pull the player back from z = 5.
    cc->Move({0, -0.5f, 0});
    EXPECT_NEAR(Obj("Player")->transform.Position().z, 5, 1e-3f);
}

// Index 7 points past the two vertices given, so that mesh cannot be built. The other object must
// still get its plane.
TEST_F(PhysicsComponentTest, BadMeshFallsBackWithAMessage) {
    Load(R"({"objects": [
      {"name": "Ground", "components": [{"type": "MeshCollider", "mesh": "plane"}]},
      {"name": "Broken", "position": [0, 5, 0], "components": [{"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0]],
                                                                "indices": [0, 1, 7]}]}]})");
    Frames(1);
    // Looks for a part of the line, so whatever is logged around it does not matter; the object's
    // name must be in it to tell which collider is at fault.
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const std::string& l) {
        return l.find("Broken: MeshCollider: indices must be whole triangles") != std::string::npos;
    }));
    // Starts at y = 3, below the broken object at 5, and goes down, so only the ground at y = 0
    // can be met, 3 away.
    auto hit = Physics::Raycast(world, {1, 3, 1}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), "Ground");
    EXPECT_NEAR(hit->distance, 3, 1e-3f);
}

}  // namespace
}  // namespace nw
