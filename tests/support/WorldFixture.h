#pragma once
// A small world for tests: load an inline scene, advance frames or seconds at
// 60 frames per second, read the log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace nw::test {

class WorldFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    World world{WorldOptions{}};
    LogCapture log;

    // Loads a scene from JSON text; fails the test on a load error.
    void Load(const std::string& sceneJson, const std::string& name = "Test") {
        const std::string err = world.LoadSceneJson(nlohmann::json::parse(sceneJson), name);
        ASSERT_EQ(err, "") << "scene did not load";
    }
    std::string LoadError(const std::string& sceneJson, const std::string& name = "Test") {
        return world.LoadSceneJson(nlohmann::json::parse(sceneJson), name);
    }
    void Frames(int n, float frameSeconds = kFrame) {
        for (int i = 0; i < n; ++i) world.Step(frameSeconds);
    }
    // Advances whole frames until at least this much game time has passed.
    void Seconds(double s) {
        const double end = world.GetTime().time + s;
        while (world.GetTime().time < end - 1e-9) world.Step(kFrame);
    }
    SceneObject* Obj(const std::string& path) { return world.Find(path); }
};

}  // namespace nw::test
