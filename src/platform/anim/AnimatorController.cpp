/*
 * Turns controller JSON into a checked AnimatorController and looks up states in it. FromFile
 * passes its text to FromText, which passes the parsed value to FromJson, where ReadState and its
 * helpers fill one state at a time. The path of the current element travels down with each call,
 * so an error names the exact spot. The first error ends the load with a message and no
 * controller, so callers never receive a half-filled one.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/anim/JsonRead.h"

namespace nw {

namespace {

using json = nlohmann::json;
using anim_json::Fail;

// Each parser returns false after writing the error; the first error wins.
bool ReadEvent(const json& j, const std::string& path, const AnimatorStateDef& state, AnimationEvent& out,
               std::string& error) {
    if (!anim_json::CheckObject(j, path, {"time", "function", "argument"}, error)) return false;
    if (!anim_json::ReadFloat(j, "time", path, out.time, error)) return false;
    // Both ends are allowed: in a clip of length 2, times 0 and 2 pass and 2.1 is refused. The
    // state's length must already have been read.
    if (out.time < 0 || out.time > state.length)
        return Fail(error, path + "/time", "must be within the clip (0 to " + std::to_string(state.length) + ")");
    if (!anim_json::ReadString(j, "function", path, out.function, error, true)) return false;
    if (out.function.empty()) return Fail(error, path + "/function", "must not be empty");
    return anim_json::ReadString(j, "argument", path, out.argument, error, false);
}

// Key times are fractions of the clip from 0 to 1, unlike event times, which run up to its length.
// The JSON library iterates an object by sorted key, so tracks come out in order of joint name,
// not in file order.
bool ReadPose(const json& j, const std::string& path, std::vector<JointTrack>& out, std::string& error) {
    if (!j.is_object()) return Fail(error, path, "must be an object of joint tracks");
    for (const auto& [joint, keys] : j.items()) {
        const std::string jointPath = path + "/" + joint;
        if (!keys.is_array() || keys.empty()) return Fail(error, jointPath, "must be a non-empty array of keys");
        JointTrack track;
        track.joint = joint;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string keyPath = jointPath + "/" + std::to_string(i);
            JointKey key;
            if (!anim_json::CheckObject(keys[i], keyPath, {"t", "angles"}, error)) return false;
            if (!anim_json::ReadFloat(keys[i], "t", keyPath, key.t, error, true)) return false;
            if (key.t < 0 || key.t > 1) return Fail(error, keyPath + "/t", "must be within 0 to 1");
            if (!anim_json::ReadVec3(keys[i], "angles", keyPath, key.angles, error, true)) return false;
            // Equal times are accepted: 0, 0.5, 0.5, 1 passes, while 0.5 followed by 0.2 is
            // refused.
            if (!track.keys.empty() && key.t < track.keys.back().t)
                return Fail(error, keyPath + "/t", "keys must be in time order");
            track.keys.push_back(key);
        }
        out.push_back(std::move(track));
    }
    return true;
}

bool ReadState(const json& j, const std::string& path, AnimatorStateDef& out, std::string& error) {
    if (!anim_json::CheckObject(j, path, {"name", "variantOf", "length", "loop", "speed", "rootMotion", "events", "pose"},
                                error))
        return false;
    if (!anim_json::ReadString(j, "variantOf", path, out.variantOf, error, false)) return false;
    if (!anim_json::ReadString(j, "name", path, out.name, error, true)) return false;
    if (out.name.empty()) return Fail(error, path + "/name", "must not be empty");
    if (!anim_json::ReadFloat(j, "length", path, out.length, error, true)) return false;
    // Written as a negated comparison so that NaN is refused too; a test for 0 or less would let
    // it through.
    if (!(out.length > 0)) return Fail(error, path + "/length", "must be more than 0");
    if (!anim_json::ReadBool(j, "loop", path, out.loop, error)) return false;
    if (!anim_json::ReadFloat(j, "speed", path, out.speed, error)) return false;
    // Zero is a valid speed here, unlike a zero length.
    if (out.speed < 0) return Fail(error, path + "/speed", "must be 0 or more");
    if (j.contains("rootMotion")) {
        const json& rm = j["rootMotion"];
        const std::string rmPath = path + "/rootMotion";
        if (!anim_json::CheckObject(rm, rmPath, {"velocity", "turn"}, error)) return false;
        if (!anim_json::ReadVec3(rm, "velocity", rmPath, out.rootVelocity, error, false)) return false;
        if (!anim_json::ReadFloat(rm, "turn", rmPath, out.rootTurn, error)) return false;
    }
    if (j.contains("events")) {
        const json& events = j["events"];
        if (!events.is_array()) return Fail(error, path + "/events", "must be an array");
        for (std::size_t i = 0; i < events.size(); ++i) {
            AnimationEvent e;
            // Passes the half-read state for its length, which is why length is read before the
            // events.
            if (!ReadEvent(events[i], path + "/events/" + std::to_string(i), out, e, error)) return false;
            out.events.push_back(std::move(e));
        }
        // Events may be listed in any order. The stable sort keeps file order among equal times:
        // 0.8, 0.2 (first), 0.2 (second) becomes 0.2 (first), 0.2 (second), 0.8.
        std::stable_sort(out.events.begin(), out.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    if (j.contains("pose") && !ReadPose(j["pose"], path + "/pose", out.pose, error)) return false;
    return true;
}

}  // namespace

AnimatorControllerLoad AnimatorController::FromJson(const json& j, const std::string& source) {
    AnimatorControllerLoad result;
    std::string error;
    auto controller = std::make_shared<AnimatorController>();
    // Captures by reference, so it reports the error text as it stands when called. The result's
    // controller is still empty then, which is how LoadAnimatorController recognises a failure.
    auto fail = [&]() {
        result.error = source + ": " + error;
        return result;
    };
    if (!anim_json::CheckObject(j, "", {"name", "default", "states"}, error)) return fail();
    if (!anim_json::ReadString(j, "name", "", controller->name_, error, false)) return fail();
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
        Fail(error, "/states", "must be a non-empty array");
        return fail();
    }
    const json& states = j["states"];
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string path = "/states/" + std::to_string(i);
        AnimatorStateDef state;
        if (!ReadState(states[i], path, state, error)) return fail();
        // Searches only the states added so far. The current one is not among them yet, so it
        // cannot clash with itself, and naming itself in variantOf fails below as well.
        if (controller->Find(state.name) >= 0) {
            Fail(error, path + "/name", "duplicate state '" + state.name + "'");
            return fail();
        }
        if (!state.variantOf.empty()) {
            const int base = controller->Find(state.variantOf);
            // A base must come earlier in the file and may not be a variant, which keeps the
            // variant lists one level deep.
            if (base < 0 || !controller->states_[static_cast<std::size_t>(base)].variantOf.empty()) {
                Fail(error, path + "/variantOf", "no earlier state '" + state.variantOf + "' that is not a variant itself");
                return fail();
            }
            // Runs before the state is appended, so the current size is the index the state is
            // about to get.
            controller->variants_[static_cast<std::size_t>(base)].push_back(static_cast<int>(controller->states_.size()));
        }
        controller->states_.push_back(std::move(state));
        // Each state's own list starts with itself, which keeps variants_ parallel to states_ and
        // no list empty. With "walk" at 0 and its variant "walk2" at 1, variants_[0] is {0, 1} and
        // variants_[1] is {1}.
        controller->variants_.push_back({static_cast<int>(controller->states_.size()) - 1});
    }
    // Resolved after the loop, so the default may name any state in the file. A missing or empty
    // name leaves default_ at its initial value.
    std::string defaultName;
    if (!anim_json::ReadString(j, "default", "", defaultName, error, false)) return fail();
    if (!defaultName.empty()) {
        controller->default_ = controller->Find(defaultName);
        if (controller->default_ < 0) {
            Fail(error, "/default", "unknown state '" + defaultName + "'");
            return fail();
        }
    }
    result.controller = std::move(controller);
    return result;
}

AnimatorControllerLoad AnimatorController::FromText(std::string_view text, const std::string& source) {
    // With exceptions turned off, bad syntax comes back as a discarded value, which the next line
    // turns into an ordinary load error.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        AnimatorControllerLoad result;
        result.error = source + ": not valid JSON";
        return result;
    }
    return FromJson(j, source);
}

// The path is also handed on as the source, so parse and validation errors begin with the file's
// path.
AnimatorControllerLoad AnimatorController::FromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        AnimatorControllerLoad result;
        result.error = path + ": cannot open the file";
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromText(text.str(), path);
}

// Picks by remainder, so one seed gives the same variant every time: seed 7 with the list {0, 1}
// takes entry 1. The list holds at least the state itself, so the division is never by zero.
// Asking for a variant by its own name returns that variant, and an unknown name gives -1.
int AnimatorController::FindVariant(std::string_view state, std::uint32_t seed) const {
    const int base = Find(state);
    if (base < 0) return base;
    const std::vector<int>& v = variants_[static_cast<std::size_t>(base)];
    return v[seed % v.size()];
}

// A linear search that returns the index, or -1 if there is no such state. FromJson also calls it
// while states_ is still growing, so it must work on a partly filled list.
int AnimatorController::Find(std::string_view state) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == state) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace nw
