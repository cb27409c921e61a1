#pragma once
// The legacy clip player: clips of keyframed local position and rotation
// registered under names (a door handle's press, a drawer's rattle), played
// one at a time on the object that owns the player.
//
// Clip file form (JSON):
//   {"name": "HandleDown", "length": 0.5, "wrap": "once",
//    "position": [{"t": 0, "value": [0, 0, 0]}, ...],   // seconds, local units
//    "rotation": [{"t": 0, "euler": [0, 0, 0]}, ...]}    // seconds, local Euler degrees
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace nw {

enum class ClipWrap {
    Once,          // stops at the end, resting on the last key
    Loop,          // starts over
    ClampForever,  // holds the last key and counts as playing until stopped
};

struct Vec3Key {
    float time = 0;  // seconds
    Vec3 value;
};

struct LegacyClip {
    std::string name;
    float length = 1.0f;  // seconds, more than 0
    ClipWrap wrap = ClipWrap::Once;
    std::vector<Vec3Key> position;  // local position keys; empty leaves position alone
    std::vector<Vec3Key> rotation;  // local Euler-degree keys; empty leaves rotation alone

    // Parses one clip; on failure returns nothing and sets error ("source: /position/2/t: ...").
    static std::optional<LegacyClip> FromJson(const nlohmann::json& json, const std::string& source,
                                              std::string& error);
};

struct LocalPose {
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
};

class LegacyClipPlayer {
public:
    // A clip with the name of an existing one replaces it. Returns false (and
    // logs) for a clip without a name or with a length that is not positive.
    bool AddClip(LegacyClip clip);
    bool HasClip(std::string_view name) const;
    // The clip PlayDefault plays; the first clip added when empty.
    std::string defaultClip;

    // Starts the clip from its beginning; false (and a log line) when unknown.
    bool Play(std::string_view name);
    bool PlayDefault();
    // Stops where it is; the pose stays as last sampled.
    void Stop();
    bool IsPlaying() const { return playing_; }
    bool IsPlaying(std::string_view name) const;
    const std::string& CurrentClip() const;
    float Time() const { return time_; }  // seconds into the current clip

    void Update(float dt);
    // Local pose of the current clip at its time; empty when nothing was played.
    LocalPose Sample() const;

private:
    const LegacyClip* Current() const;

    std::vector<LegacyClip> clips_;
    int current_ = -1;
    float time_ = 0;
    bool playing_ = false;
};

}  // namespace nw
