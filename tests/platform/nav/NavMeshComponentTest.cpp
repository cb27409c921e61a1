/*
 * Runs the walk mesh and its agent inside a loaded scene: which objects count as obstacles, what
 * kinds of path come back, how the agent moves, and when the mesh is built. Level writes the scene
 * that the tests share, with the door's layer and the nav settings as its two variables. After a
 * load the mesh is pending. Mesh(), a path request or a step with an agent in the scene builds it
 * or takes it from the cache, while CurrentMesh() just tells what is there already.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "support/WorldFixture.h"

namespace nw {
namespace {

// A 20 x 20 floor split along z = 0 by a wall with a 1.5-wide doorway at
// x = 0 that a door fills, and a closed 4 x 4 pen around (6, 0, 6).
std::string Level(const std::string& doorLayer, const std::string& navSettings = R"({"agentRadius": 0.3})") {
    // The extra text goes between the position and the components, so it must begin with a comma
    // and hold a whole key with its value.
    auto box = [](const char* name, Vec3 p, Vec3 size, const std::string& extra = "") {
        return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(p.x) + "," +
               std::to_string(p.y) + "," + std::to_string(p.z) + "]" + extra +
               R"(, "components": [{"type": "BoxCollider", "size": [)" + std::to_string(size.x) + "," +
               std::to_string(size.y) + "," + std::to_string(size.z) + "]}]}";
    };
    // The left wall is centred at -5.375 and 9.25 wide, so it runs from -10 to -0.75. The right
    // one mirrors it, and the door's 1.5 closes the gap exactly. The floor is centred at -0.5 and
    // 1 thick, which puts its top at y = 0.
    return R"({"settings": {"nav": )" + navSettings + R"(}, "objects": [)" +
           box("Floor", {0, -0.5f, 0}, {20, 1, 20}) + "," + box("WallLeft", {-5.375f, 1.5f, 0}, {9.25f, 3, 0.5f}) +
           "," + box("WallRight", {5.375f, 1.5f, 0}, {9.25f, 3, 0.5f}) + "," +
           box("Door", {0, 1.5f, 0}, {1.5f, 3, 0.5f}, R"(, "layer": ")" + doorLayer + "\"") + "," +
           box("PenA", {6, 1.5f, 4}, {4.4f, 3, 0.4f}) + "," + box("PenB", {6, 1.5f, 8}, {4.4f, 3, 0.4f}) + "," +
           box("PenC", {4, 1.5f, 6}, {0.4f, 3, 4.4f}) + "," + box("PenD", {8, 1.5f, 6}, {0.4f, 3, 4.4f}) + "," +
           R"({"name": "Crate", "position": [-5, 0.5, -5], "components": [{"type": "BoxCollider"},
                {"type": "NavMeshModifier"}]},
              {"name": "Zombie", "position": [0, 0, -5], "components": [{"type": "NavMeshAgent", "speed": 2}]}]})";
}

class NavMeshComponentTest : public test::WorldFixture {
protected:
    NavMeshSystem& Nav() { return *world.GetSystem<NavMeshSystem>(); }
    // Looked up on each call, so it finds the agent of the latest load. A reference kept from
    // before a Load must not be used after it.
    NavMeshAgent& Agent() { return *Obj("Zombie")->GetComponent<NavMeshAgent>(); }
};

TEST_F(NavMeshComponentTest, DoorsAreLeftOutSoPathsGoThroughTheDoorway) {
    struct Case {
        const char* doorLayer;
        NavPathStatus throughDoor;
    };
    // The same door box is an obstacle or not by its layer alone: on "Default" it closes the wall
    // from edge to edge.
    for (const Case& c : {Case{"Door", NavPathStatus::Complete}, Case{"Default", NavPathStatus::Partial}}) {
        Load(Level(c.doorLayer));
        ASSERT_NE(Nav().Mesh(), nullptr);
        const NavPath path = Agent().CalculatePath({0, 0, 5});
        EXPECT_EQ(path.status, c.throughDoor) << c.doorLayer;
        if (c.throughDoor == NavPathStatus::Complete) {
            EXPECT_NEAR(path.corners.back().z, 5, 0.05f);
            EXPECT_NEAR(path.Length(), 10, 0.2f);  // straight through the doorway
        } else {
            EXPECT_LT(path.corners.back().z, 0);  // stopped at the wall
        }
    }
}

TEST_F(NavMeshComponentTest, UnreachableSpotGivesAPartialPathAndOffMeshAnInvalidOne) {
    Load(Level("Door"));
    const NavPath pen = Agent().CalculatePath({6, 0, 6});
    EXPECT_EQ(pen.status, NavPathStatus::Partial);
    ASSERT_FALSE(pen.corners.empty());
    // The pen's walls have their inner faces 1.8 from its centre and their outer ones 2.2, so a
    // path that ends outside stays well beyond 1.5.
    EXPECT_GT(Vec3::Distance(pen.corners.back(), {6, 0, 6}), 1.5f);
    EXPECT_EQ(Agent().CalculatePath({50, 0, 50}).status, NavPathStatus::Invalid);
    EXPECT_FALSE(Agent().SetDestination({50, 0, 50}));
    // A refused destination leaves the agent without a path.
    EXPECT_FALSE(Agent().HasPath());
    // The ignored crate left no hole: a straight walk crosses where it stands.
    EXPECT_TRUE(Nav().Mesh()->IsStraightWalkable({-7, 0, -5}, {-3, 0, -5}));
}

TEST_F(NavMeshComponentTest, AgentWalksThroughTheDoorwayAtTheVelocityItIsGiven) {
    Load(Level("Door"));
    NavMeshAgent& agent = Agent();
    ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
    auto drive = [&](double seconds) {
        const double end = world.GetTime().time + seconds;
        // The small margin keeps rounding in the summed time from adding one more frame.
        while (world.GetTime().time < end - 1e-9) {
            // Given anew before every frame, because Forward changes as the agent turns.
            agent.SetVelocity(Obj("Zombie")->transform.Forward() * 1.5f);  // as root motion would
            Frames(1);
        }
    };
    drive(2);
    // 1.5 units per second from outside, not the agent's own speed of 2.
    EXPECT_NEAR(Obj("Zombie")->transform.Position().z, -5 + 3, 0.1f);
    // The path is 10 long and two seconds at 1.5 cover 3 of it.
    EXPECT_NEAR(agent.RemainingDistance(), 7, 0.1f);
    EXPECT_NEAR(agent.Velocity().Magnitude(), 1.5f, 0.05f);
    // Six seconds at 1.5 would cover 9, more than the 7 that are left, so the agent must halt at
    // its goal although it is still being pushed.
    drive(6);
    const Vec3 p = Obj("Zombie")->transform.Position();
    EXPECT_NEAR(p.z, 5, 0.05f);
    EXPECT_NEAR(p.x, 0, 0.05f);
    EXPECT_TRUE(agent.HasArrived());
    EXPECT_NEAR(Obj("Zombie")->transform.EulerAngles().y, 0, 1);  // faced the way it walked
}

TEST_F(NavMeshComponentTest, AgentStopsResumesAndKeepsItsStoppingDistance) {
    Load(Level("Door"));
    NavMeshAgent& agent = Agent();
    agent.stoppingDistance = 1;
    agent.SetDestination({0, 0, 5});
    Seconds(1);
    agent.Stop();
    Frames(30);  // braking from 2 units per second at 8: a quarter second
    const Vec3 held = Obj("Zombie")->transform.Position();
    Seconds(1);
    // Compared exactly: a stopped agent may not creep at all.
    EXPECT_EQ(Obj("Zombie")->transform.Position(), held);
    agent.Resume();
    Seconds(10);
    // The goal is at z = 5 and the stopping distance is 1, so it halts at 4.
    EXPECT_NEAR(Obj("Zombie")->transform.Position().z, 4, 0.05f);
    // Not moving the object: the agent keeps its own position.
    agent.updatePosition = false;
    agent.SetDestination({0, 0, -5});
    Seconds(1);
    EXPECT_NEAR(Obj("Zombie")->transform.Position().z, 4, 0.05f);
    // The object stays at 4 while the agent's own position has gone on toward z = -5.
    EXPECT_LT(agent.NextPosition().z, 3.5f);
}

TEST_F(NavMeshComponentTest, SettingsSwitchTheWalkMeshOffAndASecondLoadComesFromTheCache) {
    Load(Level("Door", R"({"enabled": false})"));
    EXPECT_EQ(Nav().Mesh(), nullptr);
    // Neither bad entry stops the load: the unknown key is logged, and the text given for
    // stepHeight leaves maxClimb at its default, as checked below.
    Load(Level("Door", R"({"agentRadius": 0.3, "stepHeight": "high", "colour": 1})"));
    EXPECT_TRUE(log.Contains("Scene settings: nav: unknown key 'colour'"));
    ASSERT_NE(Nav().Mesh(), nullptr);
    EXPECT_FLOAT_EQ(Nav().Settings().agentRadius, 0.3f);
    EXPECT_FLOAT_EQ(Nav().Settings().maxClimb, NavMeshSettings{}.maxClimb);
    // Boxes and effective settings are the same as in the load before, so the mesh that one built
    // can be used again.
    Load(Level("Door"));
    ASSERT_NE(Nav().Mesh(), nullptr);
    EXPECT_TRUE(Nav().LastBuildFromCache());
    EXPECT_EQ(Agent().CalculatePath({0, 0, 5}).status, NavPathStatus::Complete);
}

TEST_F(NavMeshComponentTest, TheLoadFrameBuildsNoWalkMeshTheFirstPathOrStepDoes) {
    // Drops meshes kept from earlier tests, so that this one starts without a finished mesh in
    // memory.
    NavMesh::ClearMemoryCache();
    Load(Level("Door"));
    EXPECT_TRUE(Nav().Pending());
    EXPECT_EQ(Nav().CurrentMesh(), nullptr);
    // Asked for a path before any step: built then, and the path is the walk mesh's, not a straight line.
    const NavPath path = Agent().CalculatePath({-6, 0, 5});
    EXPECT_FALSE(Nav().Pending());
    ASSERT_NE(Nav().CurrentMesh(), nullptr);
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // From (0, -5) to (-6, 5) the straight line meets the wall at x = -3. The detour needs at
    // least one corner between its ends.
    EXPECT_GT(path.corners.size(), 2u) << "round the wall through the doorway";
    // Nobody asking: the agents' first step has it.
    NavMesh::ClearMemoryCache();
    Load(Level("Door"));
    Frames(1);
    EXPECT_NE(Nav().CurrentMesh(), nullptr);
}

TEST_F(NavMeshComponentTest, ASceneWithoutAgentsBuildsItsWalkMeshOnlyWhenAsked) {
    std::string level = Level("Door");
    const std::string zombie = R"(,
              {"name": "Zombie", "position": [0, 0, -5], "components": [{"type": "NavMeshAgent", "speed": 2}]})";
    // The text must match the end of Level letter for letter, with its line break and indentation.
    // If it is not found, erase throws, so an edit to the zombie in Level has to be repeated here.
    level.erase(level.find(zombie), zombie.size());
    Load(level);
    EXPECT_EQ(Nav().CurrentMesh(), nullptr);
    Frames(2);
    EXPECT_EQ(Nav().CurrentMesh(), nullptr);  // nobody walks: nothing built
    // A zombie arriving later gets the walk mesh by the next frame.
    world.CreateObject("Latecomer")->AddComponent<NavMeshAgent>();
    // One step with an agent present is enough, even though the scene was loaded without any.
    Frames(1);
    ASSERT_NE(Nav().CurrentMesh(), nullptr);
    // Once the mesh is there, Mesh() hands out the same one instead of building another.
    EXPECT_EQ(Nav().Mesh(), Nav().CurrentMesh());
}

}  // namespace
}  // namespace nw
