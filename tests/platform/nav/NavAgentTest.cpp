/*
 * Drives a NavAgent by hand over a small floor, with no scene around it. Each test gives the agent
 * a destination, a velocity or both, then feeds the position that Update returns into the next
 * Update. One mesh is built for the whole suite and the agents borrow a raw pointer to it.
 * Expected distances and step counts come from pace times kDt, so the numbers hold only for this
 * fixed step.
 */
#include "platform/nav/NavAgent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/anim/AnimatorPlayer.h"


namespace nw {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Mesh heights are within a voxel of the floor; compare in the plane.
float Flat(Vec3 a, Vec3 b) { return Vec2::Distance({a.x, a.z}, {b.x, b.z}); }

// A 20 x 10 floor split by a wall at x = 10 with a doorway centred at z = 5.
class AgentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        NavMeshInput in;
        // Takes the low and high bound per axis and stores centre and half extents: x 9.8 to 10.2
        // becomes centre 10, half extent 0.2.
        auto box = [&](float x0, float x1, float y0, float y1, float z0, float z1) {
            in.boxes.push_back(
                {{(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2}, {}});
        };
        box(0, 20, -0.5f, 0, 0, 10);
        box(9.8f, 10.2f, 0, 3, 0, 4.25f);
        box(9.8f, 10.2f, 0, 3, 5.75f, 10);
        NavMeshSettings s;
        // The walls keep the agent's centre this far away, so the doorway from z = 4.25 to 5.75
        // leaves about 0.9 of its 1.5 to walk through.
        s.agentRadius = 0.3f;
        NavMeshBuildResult r = NavMesh::Build(in, s);
        ASSERT_TRUE(r.mesh) << r.error;
        mesh_ = std::move(r.mesh);
    }
    static void TearDownTestSuite() { mesh_.reset(); }

    // Searches 0.2 around the point but accepts only 0.05, so a small drift fails with a distance
    // and not as a miss. The ASSERT leaves just this helper; the caller's loop goes on.
    static void ExpectOnMesh(Vec3 p) {
        const auto hit = mesh_->SamplePosition(p, 0.2f);
        ASSERT_TRUE(hit.has_value()) << ToString(p);
        EXPECT_LT(Vec3::Distance(*hit, p), 0.05f) << ToString(p);
    }

    // Static because it is built before any fixture object exists. It has to outlive the agents,
    // which hold plain pointers to it.
    static std::unique_ptr<NavMesh> mesh_;
    const Vec3 start_{2, 0, 1};
    const Vec3 target_{18, 0, 9};
};
std::unique_ptr<NavMesh> AgentTest::mesh_;

TEST_F(AgentTest, ReachesTheTargetAtTheVelocitySetEachStep) {
    struct Case {
        float pace;  // units per second, set from outside each step
        float stoppingDistance;
    } cases[] = {{1.2f, 0.0f}, {3.0f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pace);
        NavAgent agent(mesh_.get());
        agent.stoppingDistance = c.stoppingDistance;
        // Braking would lower the pace near the end and break the time formula below.
        agent.autoBraking = false;
        ASSERT_EQ(agent.SetDestination(start_, target_), NavPathStatus::Complete);
        const float length = agent.RemainingDistance();
        EXPECT_NEAR(length, agent.Path().Length(), 0.05f);

        Vec3 pos = agent.Path().corners.front();
        int steps = 0;
        // The step cap ends the loop for an agent that never arrives.
        while (!agent.HasArrived() && steps < 10000) {
            // Deliberately along +x: the agent keeps the pace but takes the path's direction.
            agent.SetVelocity(Vec3{c.pace, 0, 0});
            pos = agent.Update(kDt, pos);
            ExpectOnMesh(pos);
            // The arriving step may be cut short at the stopping point, so its speed is not
            // compared.
            if (!agent.HasArrived()) {
                EXPECT_NEAR(agent.Velocity().Magnitude(), c.pace, 0.05f);
            }
            ++steps;
        }
        // With a length of 18, say, the first case takes 18 / 1.2 = 15 s or 900 steps, the second
        // (18 - 2) / 3 = 5.33 s or 320 steps.
        const float expected = (length - c.stoppingDistance) / c.pace;
        EXPECT_NEAR(static_cast<float>(steps) * kDt, expected, 2 * kDt);
        EXPECT_NEAR(agent.RemainingDistance(), c.stoppingDistance, 0.01f);
        // Further steps hold still even while the velocity keeps coming.
        agent.SetVelocity(Vec3{c.pace, 0, 0});
        EXPECT_EQ(agent.Update(kDt, pos), pos);
        EXPECT_EQ(agent.DesiredVelocity(), Vec3::Zero());
    }
}

TEST_F(AgentTest, StopHoldsAndResumeContinues) {
    NavAgent agent(mesh_.get());
    agent.SetDestination(start_, target_);
    Vec3 pos = start_;
    // No velocity is set here, so the agent moves at its own speed.
    for (int i = 0; i < 30; ++i) pos = agent.Update(kDt, pos);
    const float before = agent.RemainingDistance();
    EXPECT_LT(before, agent.Path().Length() - 0.5f);

    agent.Stop();
    EXPECT_TRUE(agent.IsStopped());
    for (int i = 0; i < 30; ++i) {
        agent.SetVelocity({1.2f, 0, 0});
        // Exact equality from the first step: a stopped agent ignores the velocity and does not
        // glide on.
        EXPECT_EQ(agent.Update(kDt, pos), pos);
    }
    EXPECT_EQ(agent.DesiredVelocity(), Vec3::Zero());
    // Stop keeps the path, which is why Resume needs no new SetDestination.
    EXPECT_TRUE(agent.HasPath());

    agent.Resume();
    for (int i = 0; i < 30; ++i) pos = agent.Update(kDt, pos);
    EXPECT_LT(agent.RemainingDistance(), before - 0.5f);
}

TEST_F(AgentTest, AutoBrakingSlowsBeforeTheEndAndWithoutItTheAgentArrivesAtFullSpeed) {
    for (bool braking : {true, false}) {
        SCOPED_TRACE(braking);
        NavAgent agent(mesh_.get());
        agent.speed = 3.5f;
        agent.acceleration = 8.0f;
        agent.autoBraking = braking;
        // A straight run of 6 units within one room. Reaching 3.5 at 8 per second squared takes
        // about 0.77 units, and braking as much again, so full speed is reached either way.
        agent.SetDestination({2, 0, 5}, {8, 0, 5});
        Vec3 pos = agent.Path().corners.front();
        float lastSpeed = 0;
        float topSpeed = 0;
        for (int i = 0; i < 600 && !agent.HasArrived(); ++i) {
            const float remainingBefore = agent.RemainingDistance();
            pos = agent.Update(kDt, pos);
            // A step at full speed covers 3.5 / 60 = 0.058 units. If less than that was left, the
            // final step is shortened and its speed says nothing about braking, so it is skipped.
            if (agent.RemainingDistance() > 0.001f || remainingBefore > 3.5f * kDt) {
                lastSpeed = agent.Velocity().Magnitude();
            }
            topSpeed = std::max(topSpeed, agent.Velocity().Magnitude());
        }
        EXPECT_TRUE(agent.HasArrived());
        EXPECT_NEAR(topSpeed, 3.5f, 0.01f);
        EXPECT_LT(Flat(pos, {8, 0, 5}), 0.01f);
        if (braking) {
            EXPECT_LT(lastSpeed, 1.0f);
        } else {
            EXPECT_NEAR(lastSpeed, 3.5f, 0.01f);
        }
    }
}

TEST_F(AgentTest, WithoutAPathAVelocityMovesTheAgentButNotOffTheMesh) {
    NavAgent agent(mesh_.get());
    Vec3 pos{1, 0, 1};
    // Two seconds at 2 per axis would carry the agent from 1 to -3; the mesh edge, about 0.3
    // inside the floor's, has to hold it.
    for (int i = 0; i < 120; ++i) {
        agent.SetVelocity({-2, 0, -2});  // straight at the floor's corner
        pos = agent.Update(kDt, pos);
        ExpectOnMesh(pos);
    }
    EXPECT_GT(pos.x, 0.25f);
    EXPECT_GT(pos.z, 0.25f);
    EXPECT_LT(pos.x, 0.45f);
    // No velocity from outside and no path: the agent stands.
    EXPECT_EQ(agent.Update(kDt, pos), pos);
}

// The zombie's wiring: the animator's root movement of each step, turned into
// world space and divided by the frame time, becomes the agent's velocity.
TEST_F(AgentTest, RootMotionFromTheAnimatorDrivesTheAgent) {
    const auto load = AnimatorController::FromJson(nlohmann::json::parse(R"({
        "default": "idle",
        "states": [
            {"name": "idle", "length": 2.0},
            {"name": "walk", "length": 1.0, "rootMotion": {"velocity": [0, 0, 1.2]}}
        ]})"),
                                                  "zombie.json");
    ASSERT_TRUE(load.controller) << load.error;
    AnimatorPlayer anim(load.controller);
    anim.SetApplyRootMotion(true);
    NavAgent agent(mesh_.get());
    agent.autoBraking = false;
    ASSERT_EQ(agent.SetDestination(start_, target_), NavPathStatus::Complete);

    Vec3 pos = agent.Path().corners.front();
    const Vec3 home = pos;
    Quat facing = Quat::Identity();
    auto frame = [&]() {
        const AnimatorStep& step = anim.Update(kDt);
        // Walking gives 0.02 units along local z per frame; divided by 1/60 that is 1.2 per second
        // again.
        agent.SetVelocity(facing * step.deltaPosition / kDt);
        const Vec3 next = agent.Update(kDt, pos);
        // While idle the difference is close to zero and has no direction to look along, so the
        // old facing stays.
        if (Vec3::Distance(next, pos) > 1e-5f) facing = Quat::LookRotation(next - pos);
        pos = next;
    };
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_LT(Vec3::Distance(pos, home), 1e-4f) << "idle has no root motion";

    anim.Play("walk");
    const float before = agent.RemainingDistance();
    for (int i = 0; i < 120; ++i) frame();
    // 120 frames are 2 seconds, and 2 x 1.2 = 2.4.
    EXPECT_NEAR(before - agent.RemainingDistance(), 2.4f, 0.05f);

    // Half the playback speed halves the movement of each frame: 2 x 0.6 = 1.2.
    anim.SetSpeed(0.5f);
    const float half = agent.RemainingDistance();
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_NEAR(half - agent.RemainingDistance(), 1.2f, 0.05f);
}


}  // namespace
}  // namespace nw
