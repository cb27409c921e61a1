#pragma once
// The random-input soak (--monkey SEED): plays a scene with random but
// plausible input (walking, running, turning, looking, clicking, tapping and
// dragging fingers) and checks after every frame that the player stays inside
// the level (not below its lowest floor), that no transform is non-finite and
// that the story never goes back a stage. The same seed plays the same input.
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "platform/core/Math.h"
#include "settings/ControlScheme.h"

namespace nw {
class NavMesh;
class SceneObject;
class World;
}

namespace nw::app {

class Monkey {
public:
    Monkey(std::uint64_t seed, long long frames, ControlScheme scheme);
    ~Monkey();

    // Playing, or closing a menu the random taps left open (see Feed).
    bool Active() const { return !done_; }
    // This frame's random input; after the last frame, lets go of everything once and
    // closes what the random taps opened (the phone's pause, settings and options panels)
    // with the back key, as a player would before playing on.
    void Feed(World& world);
    // What holds the game when the random play ends: "" (nothing), or which menu, and
    // whether it means the level was lost (the phone's death menu).
    std::string Held(World& world) const;
    // "" or how often the player stood away from the walk mesh (on furniture, in a moving car: reported,
    // not a fault; below the mesh is one).
    std::string OffMeshNote() const;
    // The checks after a step; "" or what failed, with the frame and where the player stood.
    std::string Check(World& world);
    long long Frames() const { return frame_; }

private:
    void Press(World& world, const char* key, bool down);
    void ReleaseAll(World& world);
    void Bounds(World& world);
    void CloseMenus(World& world);
    void FeedGamepad(World& world);
    void Axis(World& world, const char* name, float value);

    std::mt19937_64 rng_;
    long long frames_;
    long long frame_ = 0;
    ControlScheme scheme_;
    // What is held now, and until when (frames).
    bool held_[6] = {};
    long long until_[6] = {};
    bool stick_ = false, lookPad_ = false;
    Vec2 stickAt_, lookAt_;
    long long stickUntil_ = 0, lookUntil_ = 0;
    // The gamepad (viewer-gamepad and headset play): sticks held for a while, the trigger, buttons.
    bool padPlugged_ = false;
    Vec2 leftStick_, rightStick_;
    long long leftUntil_ = 0, rightUntil_ = 0, triggerUntil_ = 0;
    bool triggerDown_ = false;
    bool padHeld_[3] = {};
    long long padUntil_[3] = {};
    float yawRate_ = 0;
    long long turnUntil_ = 0;
    bool released_ = false;
    bool done_ = false;
    int backPresses_ = 0;
    long long closeFrame_ = 0;
    // The level's extent, measured at each scene's first frame.
    int sceneId_ = -1;
    Vec3 min_, max_;
    int stage_ = -1;
    // The player's walk mesh of the scene, and the checks that found him away from it.
    std::unique_ptr<NavMesh> mesh_;
    long long meshChecks_ = 0, offMesh_ = 0;
    std::string firstOffMesh_;
    std::string CheckWalkMesh(World& world, const SceneObject& player, Vec3 p);
};

}  // namespace nw::app
