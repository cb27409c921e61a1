/*
 * Reads keyframed clips from JSON and plays one of them at a time. AddClip collects clips, Play
 * selects one by name and resets the time, Update moves the time and applies the wrap mode at the
 * end, and Sample turns the time into a position and a rotation. The selected clip is remembered
 * by its index in the clip list, and playing or not is a separate flag, so a stopped clip can
 * still be sampled. Both sampling functions rely on sorted keys, which AddClip ensures.
 */
#include "platform/anim/LegacyClipPlayer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/anim/JsonRead.h"
#include "platform/core/Log.h"

namespace nw {

namespace {

using nlohmann::json;

// Reads either track, with valueKey naming the field that holds the vector. An absent track is not
// an error and leaves out empty. The length must be known already, because key times here are
// seconds within the clip and not fractions of it.
bool ReadKeys(const json& j, const char* key, const char* valueKey, float length, std::vector<Vec3Key>& out,
              std::string& error) {
    if (!j.contains(key)) return true;
    const std::string path = std::string("/") + key;
    const json& keys = j[key];
    if (!keys.is_array()) return anim_json::Fail(error, path, "must be an array of keys");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string keyPath = path + "/" + std::to_string(i);
        Vec3Key k;
        if (!anim_json::CheckObject(keys[i], keyPath, {"t", valueKey}, error)) return false;
        if (!anim_json::ReadFloat(keys[i], "t", keyPath, k.time, error, true)) return false;
        if (k.time < 0 || k.time > length) return anim_json::Fail(error, keyPath + "/t", "must be within the clip");
        // Compares with the last accepted key only, which is enough to keep the whole list in
        // order. Equal times are allowed and make a jump.
        if (!out.empty() && k.time < out.back().time)
            return anim_json::Fail(error, keyPath + "/t", "keys must be in time order");
        if (!anim_json::ReadVec3(keys[i], valueKey, keyPath, k.value, error, true)) return false;
        out.push_back(k);
    }
    return true;
}

// Keys are linear between neighbours and hold their value outside the first and last.
Vec3 SamplePositions(const std::vector<Vec3Key>& keys, float t) {
    // Needs at least one key, which Sample checks before calling.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // With keys at 0.5 and 1.5 seconds of heights 0 and 4, t = 0.75 gives a fraction of
            // 0.25 and a height of 1.
            return Vec3::Lerp(keys[i - 1].value, keys[i].value, span > 0 ? (t - keys[i - 1].time) / span : 1.0f);
        }
    }
    return keys.back().value;
}

// Turns the angles of both keys into rotations and blends those, unlike the controller's joint
// tracks, which blend the angles. Keys of 0 and 360 degrees therefore have the same orientation at
// both ends.
Quat SampleRotations(const std::vector<Vec3Key>& keys, float t) {
    if (t <= keys.front().time) return Quat::Euler(keys.front().value);
    if (t >= keys.back().time) return Quat::Euler(keys.back().value);
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            return Quat::Slerp(Quat::Euler(keys[i - 1].value), Quat::Euler(keys[i].value),
                               span > 0 ? (t - keys[i - 1].time) / span : 1.0f);
        }
    }
    return Quat::Euler(keys.back().value);
}

}  // namespace

// On failure returns nothing and sets error to the source followed by the path and reason. On
// success error is not touched.
std::optional<LegacyClip> LegacyClip::FromJson(const json& j, const std::string& source, std::string& error) {
    LegacyClip clip;
    std::string e;
    auto fail = [&]() -> std::optional<LegacyClip> {
        error = source + ": " + e;
        return std::nullopt;
    };
    if (!anim_json::CheckObject(j, "", {"name", "length", "wrap", "position", "rotation"}, e)) return fail();
    if (!anim_json::ReadString(j, "name", "", clip.name, e, true)) return fail();
    if (clip.name.empty()) {
        anim_json::Fail(e, "/name", "must not be empty");
        return fail();
    }
    if (!anim_json::ReadFloat(j, "length", "", clip.length, e, true)) return fail();
    // Looping divides by the length through fmod, and the key times are checked against it below.
    if (!(clip.length > 0)) {
        anim_json::Fail(e, "/length", "must be more than 0");
        return fail();
    }
    // Stays in place when the field is absent, so a clip plays once unless told otherwise.
    std::string wrap = "once";
    if (!anim_json::ReadString(j, "wrap", "", wrap, e, false)) return fail();
    if (wrap == "once") {
        clip.wrap = ClipWrap::Once;
    } else if (wrap == "loop") {
        clip.wrap = ClipWrap::Loop;
    } else if (wrap == "clampForever") {
        clip.wrap = ClipWrap::ClampForever;
    } else {
        anim_json::Fail(e, "/wrap", "must be \"once\", \"loop\" or \"clampForever\", not \"" + wrap + "\"");
        return fail();
    }
    if (!ReadKeys(j, "position", "value", clip.length, clip.position, e)) return fail();
    if (!ReadKeys(j, "rotation", "euler", clip.length, clip.rotation, e)) return fail();
    return clip;
}

bool LegacyClipPlayer::AddClip(LegacyClip clip) {
    // Repeats checks of FromJson because clips built in code arrive here without passing through
    // it.
    if (clip.name.empty() || !(clip.length > 0) || !std::isfinite(clip.length)) {
        Log("LegacyAnimation: refusing clip '" + clip.name + "' (needs a name and a length above 0)");
        return false;
    }
    auto byTime = [](const Vec3Key& a, const Vec3Key& b) { return a.time < b.time; };
    // Such clips may also have unordered keys. The stable sort keeps the given order of keys with
    // equal times, so a deliberate jump keeps its direction.
    std::stable_sort(clip.position.begin(), clip.position.end(), byTime);
    std::stable_sort(clip.rotation.begin(), clip.rotation.end(), byTime);
    for (auto& existing : clips_) {
        if (existing.name == clip.name) {
            // Replaced in the same slot, so current_ still points at the clip of that name, even
            // while it plays.
            existing = std::move(clip);
            return true;
        }
    }
    clips_.push_back(std::move(clip));
    return true;
}

bool LegacyClipPlayer::HasClip(std::string_view name) const {
    return std::any_of(clips_.begin(), clips_.end(), [&](const LegacyClip& c) { return c.name == name; });
}

// Starts from 0 even if the clip is already playing. An unknown name returns false and leaves the
// clip that plays now running.
bool LegacyClipPlayer::Play(std::string_view name) {
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i].name == name) {
            current_ = static_cast<int>(i);
            time_ = 0;
            playing_ = true;
            return true;
        }
    }
    Log("LegacyAnimation: no clip named '" + std::string(name) + "'");
    return false;
}

bool LegacyClipPlayer::PlayDefault() {
    // A default that is set but not found fails here and does not fall back to the first clip.
    if (!defaultClip.empty()) return Play(defaultClip);
    if (clips_.empty()) {
        Log("LegacyAnimation: no clip to play");
        return false;
    }
    return Play(clips_.front().name);
}

// Keeps the clip and its time, so Sample goes on returning the pose where it stopped. There is no
// resuming, as Play resets the time.
void LegacyClipPlayer::Stop() { playing_ = false; }

bool LegacyClipPlayer::IsPlaying(std::string_view name) const { return playing_ && CurrentClip() == name; }

// The pointer leads into clips_ and may dangle once AddClip makes the list grow, so it is fetched
// anew in each call and not stored.
const LegacyClip* LegacyClipPlayer::Current() const {
    return current_ >= 0 ? &clips_[static_cast<std::size_t>(current_)] : nullptr;
}

const std::string& LegacyClipPlayer::CurrentClip() const {
    static const std::string none;
    const LegacyClip* clip = Current();
    return clip ? clip->name : none;
}

void LegacyClipPlayer::Update(float dt) {
    const LegacyClip* clip = Current();
    // Written as a negation so that NaN is turned away together with zero and negative steps.
    if (!playing_ || !clip || !(dt > 0) || !std::isfinite(dt)) return;
    time_ += dt;
    if (time_ < clip->length) return;
    switch (clip->wrap) {
        case ClipWrap::Once:
            // The time is set exactly to the end, so a Sample after this step gives the end pose
            // although playing_ is already false.
            time_ = clip->length;
            playing_ = false;
            break;
        case ClipWrap::Loop:
            // Keeps the overshoot so that the loop does not drift. In a clip of 1.2 seconds a time
            // of 1.4 continues at 0.2, and a step over several loops works the same way.
            time_ = std::fmod(time_, clip->length);
            break;
        case ClipWrap::ClampForever:
            // Unlike Once, playing_ stays true, so the owner keeps applying the end pose until
            // Stop or another Play.
            time_ = clip->length;
            break;
    }
}

LocalPose LegacyClipPlayer::Sample() const {
    LocalPose pose;
    const LegacyClip* clip = Current();
    if (!clip) return pose;
    // A track without keys leaves its part of the pose unset, which tells the caller not to touch
    // that part of the transform.
    if (!clip->position.empty()) pose.position = SamplePositions(clip->position, time_);
    if (!clip->rotation.empty()) pose.rotation = SampleRotations(clip->rotation, time_);
    return pose;
}

}  // namespace nw
