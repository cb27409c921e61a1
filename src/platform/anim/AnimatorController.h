#pragma once
// An animation controller as read from a content file: named states with a
// clip length, looping, playback speed, root motion, events and a pose. One
// controller is shared read-only by every animator that uses it.
//
// File form (JSON):
//   {"name": "zombie", "default": "idle",
//    "states": [{"name": "walk", "length": 1.2, "loop": true, "speed": 1, "variantOf": "",
//                "rootMotion": {"velocity": [0, 0, 1.2], "turn": 0},
//                "events": [{"time": 0.3, "function": "Step", "argument": ""}],
//                "pose": {"hip": [{"t": 0, "angles": [10, 0, 0]}, {"t": 0.5, "angles": [-10, 0, 0]}]}}]}
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace nw {

struct AnimationEvent {
    float time = 0;        // seconds of clip time
    std::string function;  // operation looked up by name on the animated object
    std::string argument;  // at most one constant argument; empty for none
};

struct JointKey {
    float t = 0;        // normalised clip time, 0 to 1
    Vec3 angles;        // Euler degrees, local to the joint
};

struct JointTrack {
    std::string joint;
    std::vector<JointKey> keys;  // sorted by t
};

struct AnimatorStateDef {
    std::string name;
    float length = 1.0f;   // seconds of clip time, more than 0
    bool loop = true;
    float speed = 1.0f;    // multiplies the animator's speed
    Vec3 rootVelocity;     // units per second of clip time in the body's frame (x right, y up, z forward)
    float rootTurn = 0;    // yaw degrees per second of clip time
    std::vector<AnimationEvent> events;  // sorted by time
    std::vector<JointTrack> pose;
    // Another state's name: this one plays in its place for some animators (a
    // second shamble), and reports that name as the current state.
    std::string variantOf;
};

class AnimatorController;

struct AnimatorControllerLoad {
    std::shared_ptr<const AnimatorController> controller;  // null on error
    std::string error;  // "file: /states/2/length: must be more than 0"
};

class AnimatorController {
public:
    // source names the file in error messages.
    static AnimatorControllerLoad FromJson(const nlohmann::json& json, const std::string& source);
    static AnimatorControllerLoad FromText(std::string_view text, const std::string& source);
    static AnimatorControllerLoad FromFile(const std::string& path);

    const std::string& Name() const { return name_; }
    const std::vector<AnimatorStateDef>& States() const { return states_; }
    // Index of the state with that name, -1 when there is none.
    int Find(std::string_view state) const;
    // The state or one of its variants, the same one for the same seed.
    int FindVariant(std::string_view state, std::uint32_t seed) const;
    int DefaultState() const { return default_; }

private:
    std::string name_;
    std::vector<AnimatorStateDef> states_;
    std::vector<std::vector<int>> variants_;  // per state: itself, then its variants
    int default_ = 0;
};

}  // namespace nw
