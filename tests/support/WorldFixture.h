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

    // Scripted input, as a device would send it; it takes effect at the next frame.
    void Key(KeyCode key, bool down) {
        InputEvent e;
        e.kind = InputEvent::Kind::Key;
        e.key = key;
        e.down = down;
        world.GetInput().Push(e);
    }
    // Degrees of yaw (right) and pitch (down).
    void Look(float yaw, float pitch) {
        InputEvent e;
        e.kind = InputEvent::Kind::Look;
        e.vec = {yaw, pitch};
        world.GetInput().Push(e);
    }
    void SetAxis(const std::string& name, float value) {
        InputEvent e;
        e.kind = InputEvent::Kind::Axis;
        e.axis = name;
        e.value = value;
        world.GetInput().Push(e);
    }
    // Screen pixels, origin bottom-left.
    void MouseTo(Vec2 pixels) {
        InputEvent e;
        e.kind = InputEvent::Kind::MouseMove;
        e.vec = ToScreenFraction(pixels);
        world.GetInput().Push(e);
    }
    void MouseButton(bool down) {
        InputEvent e;
        e.kind = InputEvent::Kind::MouseButton;
        e.key = KeyCode::Mouse0;
        e.down = down;
        world.GetInput().Push(e);
    }
    void Finger(int id, Vec2 pixels, TouchPhase phase) {
        InputEvent e;
        e.kind = InputEvent::Kind::Touch;
        e.finger = id;
        e.vec = ToScreenFraction(pixels);
        e.phase = phase;
        world.GetInput().Push(e);
    }

private:
    Vec2 ToScreenFraction(Vec2 pixels) {
        const Input& in = world.GetInput();
        return {pixels.x / static_cast<float>(in.ScreenWidth()), pixels.y / static_cast<float>(in.ScreenHeight())};
    }
};

}  // namespace nw::test
