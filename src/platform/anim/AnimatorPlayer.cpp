/*
 * Runs a controller's states on two playheads: current_, and next_, which is filled only while a
 * cross-fade runs. Play and CrossFade place the playheads, and Update moves them through Advance,
 * which gathers events into step_, then mixes root motion by the fade weight and turns next_ into
 * current_ once the fade is over. Sampling changes nothing: it reads the playheads and blends the
 * joint angles, by name in SamplePose or through a prebuilt index table in SampleJoints. Playheads
 * hold indices into the controller's states, so they mean nothing under another controller.
 */
#include "platform/anim/AnimatorPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace nw {

namespace {

// A single step never fires an event more often than this, however long it is.
constexpr int kMaxLoopsPerStep = 64;

// The name getters return references, so the empty answer has to be an object that outlives the
// call.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}

// Quat::Euler, with one sine and cosine instead of three when the joint turns
// about one axis only (most joints: a knee, a jaw, an elbow); the same values.
Quat EulerOf(Vec3 a) {
    constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
    // An unposed joint with all angles 0 also ends here and yields the identity. An x of 90 gives
    // a half angle of 45 degrees, so x and w are both about 0.7071.
    if (a.y == 0.0f && a.z == 0.0f) {
        const double h = a.x * kDegToRad * 0.5;
        return {static_cast<float>(std::sin(h)), 0.0f, 0.0f, static_cast<float>(std::cos(h))};
    }
    if (a.x == 0.0f && a.z == 0.0f) {
        const double h = a.y * kDegToRad * 0.5;
        return {0.0f, static_cast<float>(std::sin(h)), 0.0f, static_cast<float>(std::cos(h))};
    }
    if (a.x == 0.0f && a.y == 0.0f) {
        const double h = a.z * kDegToRad * 0.5;
        return {0.0f, 0.0f, static_cast<float>(std::sin(h)), static_cast<float>(std::cos(h))};
    }
    const double hx = a.x * kDegToRad * 0.5;
    const double sx = std::sin(hx), cx = std::cos(hx);
    // With one angle at 0 its sine is 0 and its cosine 1, which leaves these products of the full
    // formula. The minus sign follows from the order yaw, pitch, roll in which the rotations are
    // multiplied; if Quat::Euler changes its order, both two-axis cases must change with it.
    if (a.y == 0.0f) {  // a pitch and a roll: a spine leaning, an arm raised and out
        const double hz = a.z * kDegToRad * 0.5;
        const double sz = std::sin(hz), cz = std::cos(hz);
        return {static_cast<float>(sx * cz), static_cast<float>(-(sx * sz)), static_cast<float>(cx * sz),
                static_cast<float>(cx * cz)};
    }
    if (a.z == 0.0f) {  // a pitch and a yaw: a head looking down and round
        const double hy = a.y * kDegToRad * 0.5;
        const double sy = std::sin(hy), cy = std::cos(hy);
        return {static_cast<float>(cy * sx), static_cast<float>(sy * cx), static_cast<float>(-(sy * sx)),
                static_cast<float>(cy * cx)};
    }
    return Quat::Euler(a);
}

// The track needs at least one key, since front and back are read unchecked. Times outside the
// keys hold the nearest end key; a looping clip is not blended from its last key back to its
// first.
Quat SampleTrack(const JointTrack& track, float t) {
    const auto& keys = track.keys;
    if (t <= keys.front().t) return EulerOf(keys.front().angles);
    if (t >= keys.back().t) return EulerOf(keys.back().angles);
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            // With keys of 10 degrees at 0 and -10 at 0.5, t = 0.125 gives f = 0.25 and an angle
            // of 5. The span test keeps two keys at the same time from dividing by zero.
            const float span = keys[i].t - keys[i - 1].t;
            const float f = span > 0 ? (t - keys[i - 1].t) / span : 1.0f;
            // Angles interpolate as written, so a key pair can swing more than 180 degrees.
            return EulerOf(keys[i - 1].angles + (keys[i].angles - keys[i - 1].angles) * f);
        }
    }
    // An ordinary t has returned by now; a NaN, which fails each comparison above, gets the last
    // key.
    return EulerOf(keys.back().angles);
}

}  // namespace

// Both playheads and the last step are dropped because they refer to the old controller's states.
// The fade times can stay: they are read only while next_ is set, and CrossFade writes them anew.
// Speed, variant seed and the root motion switch carry over.
void AnimatorPlayer::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    current_ = {};
    next_ = {};
    step_ = {};
    if (controller_) current_.index = controller_->DefaultState();
}

// A refused value leaves the previous speed in force. Zero is accepted and freezes clips and fades
// alike.
void AnimatorPlayer::SetSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0) {
        Log("Animator: ignoring playback speed " + std::to_string(speed));
        return;
    }
    speed_ = speed;
}

// Null stands for an empty playhead or no controller. The pointer belongs to controller_ and must
// not be kept past SetController.
const AnimatorStateDef* AnimatorPlayer::Def(const Playing& p) const {
    if (!controller_ || p.index < 0) return nullptr;
    return &controller_->States()[static_cast<std::size_t>(p.index)];
}

// Time is not wrapped when a clip loops: 3 seconds into a 1.2 second clip gives 2.5. A finished
// one-shot climbs past 1 too, since Advance keeps adding to its time.
float AnimatorPlayer::NormalizedTimeOf(const Playing& p) const {
    const AnimatorStateDef* def = Def(p);
    return def ? p.time / def->length : 0.0f;
}

const std::string& AnimatorPlayer::CurrentStateName() const {
    const AnimatorStateDef* def = Def(current_);
    return def ? (def->variantOf.empty() ? def->name : def->variantOf) : EmptyName();
}

const std::string& AnimatorPlayer::NextStateName() const {
    const AnimatorStateDef* def = Def(next_);
    return def ? (def->variantOf.empty() ? def->name : def->variantOf) : EmptyName();
}

float AnimatorPlayer::TransitionProgress() const {
    if (!IsInTransition() || fadeDuration_ <= 0) return 0.0f;
    return mathf::Clamp01(fadeElapsed_ / fadeDuration_);
}

// The state is looked up before anything changes, so a false return leaves the current playback as
// it was. Events earlier than the starting time do not fire, because Advance looks only at the
// stretch it covers.
bool AnimatorPlayer::Play(std::string_view state, float normalizedTime) {
    if (!controller_) return false;
    const int index = controller_->FindVariant(state, variantSeed_);
    if (index < 0) {
        Log("Animator: unknown state '" + std::string(state) + "' in controller '" + controller_->Name() + "'");
        return false;
    }
    if (!std::isfinite(normalizedTime)) normalizedTime = 0;
    current_.index = index;
    const AnimatorStateDef* def = Def(current_);
    current_.time = def ? normalizedTime * def->length : 0.0f;
    next_ = {};
    fadeElapsed_ = fadeDuration_ = 0;
    return true;
}

bool AnimatorPlayer::CrossFade(std::string_view state, float seconds) {
    if (!controller_) return false;
    const int index = controller_->FindVariant(state, variantSeed_);
    if (index < 0) {
        Log("Animator: unknown state '" + std::string(state) + "' in controller '" + controller_->Name() + "'");
        return false;
    }
    // This comes before the heading check below, so a cross-fade without a usable duration
    // restarts a state even if it is already playing.
    if (!std::isfinite(seconds) || seconds <= 0) return Play(state);
    const int heading = IsInTransition() ? next_.index : current_.index;
    if (index == heading) return true;
    // There are only two playheads, so the state being left is dropped and the one that was fading
    // in becomes the state to leave, at the time it had reached.
    if (IsInTransition()) current_ = next_;
    next_.index = index;
    next_.time = 0;
    fadeDuration_ = seconds;
    fadeElapsed_ = 0;
    return true;
}

// Returns the clip seconds that carried root motion (a finished one-shot
// clip stands still).
float AnimatorPlayer::Advance(Playing& p, float dt) {
    const AnimatorStateDef* def = Def(p);
    if (!def) return 0;
    const float t0 = p.time;
    const float t1 = t0 + dt * def->speed;
    p.time = t1;
    const float len = def->length;
    if (def->loop) {
        // Every pass of an event's time in [t0, t1), loop by loop.
        const float firstLoop = std::floor(t0 / len);
        // A 1.2 second clip going from 1.0 to 2.8 touches loops 0, 1 and 2. An event at 0.3 then
        // has the times 0.3, 1.5 and 2.7, and fires for the last two.
        const int loops = std::min(kMaxLoopsPerStep, static_cast<int>(std::floor(t1 / len) - firstLoop) + 1);
        for (int k = 0; k < loops; ++k) {
            const float base = (firstLoop + static_cast<float>(k)) * len;
            for (const AnimationEvent& e : def->events) {
                const float at = base + e.time;
                // The window includes t0 and excludes t1; as t1 is the next step's t0, an event on
                // the border fires in just one of them. The event carries the variant's own name,
                // whereas CurrentStateName reports the state it stands in for.
                if (at >= t0 && at < t1) step_.events.push_back({e.function, e.argument, def->name});
            }
        }
        return t1 - t0;
    }
    for (const AnimationEvent& e : def->events) {
        // An event at the very end fires when the clip reaches its end.
        const bool passed = e.time < len ? (e.time >= t0 && e.time < t1) : (t0 < len && t1 >= len);
        if (passed) step_.events.push_back({e.function, e.argument, def->name});
    }
    // A one second clip going from 0.9 to 1.2 returns 0.1, and 0 from then on, though p.time keeps
    // growing.
    return std::min(t1, len) - std::min(t0, len);
}

const AnimatorStep& AnimatorPlayer::Update(float dt) {
    // Clearing first means a refused dt returns an empty step instead of the previous events
    // again. Writing the test as !(dt > 0) also catches NaN.
    step_ = {};
    if (!controller_ || !(dt > 0) || !std::isfinite(dt)) return step_;
    const float scaled = dt * speed_;

    const AnimatorStateDef* from = Def(current_);
    const float fromClip = Advance(current_, scaled);
    float weight = 0;  // of the state being faded into
    float toClip = 0;
    const AnimatorStateDef* to = Def(next_);
    if (to) {
        toClip = Advance(next_, scaled);
        // The fade runs on scaled time like the clips: at speed 2 a fade of 0.4 is over in 0.2
        // real seconds.
        fadeElapsed_ += scaled;
        weight = mathf::Clamp01(fadeElapsed_ / fadeDuration_);
    }
    if (applyRootMotion_) {
        // Each state adds its own motion by its share of the fade. At weight 0.25 the state being
        // left gives three quarters of its movement and the new one a quarter; without a fade the
        // weight is 0 and the current state gives all.
        Vec3 move = from->rootVelocity * (fromClip * (1.0f - weight));
        float turn = from->rootTurn * fromClip * (1.0f - weight);
        if (to) {
            move += to->rootVelocity * (toClip * weight);
            turn += to->rootTurn * toClip * weight;
        }
        step_.deltaPosition = move;
        step_.deltaRotation = Quat::AngleAxis(turn, Vec3::Up());
    }
    // The switch waits until this step's motion is mixed at full weight. Copying the whole
    // playhead keeps the clip time, so the new state runs on without a restart.
    if (to && fadeElapsed_ >= fadeDuration_) {
        current_ = next_;
        next_ = {};
        fadeElapsed_ = fadeDuration_ = 0;
    }
    return step_;
}

// Called with first set for the state being left, which fills out and ignores weight, then without
// it for the state being entered, which blends over those entries.
void AnimatorPlayer::SamplePoseInto(const Playing& p, float weight, std::vector<JointPose>& out, bool first) const {
    const AnimatorStateDef* def = Def(p);
    if (!def) return;
    float t = p.time / def->length;
    // A looping 2.25 becomes 0.25, and flooring also brings a negative start such as -0.25 to
    // 0.75. A one-shot holds its first or last pose.
    t = def->loop ? t - std::floor(t) : mathf::Clamp01(t);
    for (const JointTrack& track : def->pose) {
        const Quat q = SampleTrack(track, t);
        if (first) {  // a state names each joint once: nothing to blend with yet
            out.push_back({track.joint, q});
            continue;
        }
        auto it = std::find_if(out.begin(), out.end(), [&](const JointPose& j) { return j.joint == track.joint; });
        if (it == out.end()) {
            // A joint the other state does not animate blends from its rest pose.
            out.push_back({track.joint, Quat::Lerp(Quat::Identity(), q, weight)});
        } else {
            it->rotation = Quat::Lerp(it->rotation, q, weight);
        }
    }
    // Joints that only the state being left animates ease back to rest, or they would snap there
    // when the fade ends.
    if (!first) {
        for (JointPose& j : out) {
            const bool animated = std::any_of(def->pose.begin(), def->pose.end(),
                                              [&](const JointTrack& track) { return track.joint == j.joint; });
            if (!animated) j.rotation = Quat::Lerp(j.rotation, Quat::Identity(), weight);
        }
    }
}

std::vector<JointPose> AnimatorPlayer::SamplePose() const {
    std::vector<JointPose> pose;
    SamplePose(pose);
    return pose;
}

// The table has one row per state and one column per joint, holding a track index or -1. With 3
// joints, joint 1 of state 2 sits at 2 * 3 + 1 = 7. If a state lists a joint twice, the first
// track wins.
std::vector<int> AnimatorPlayer::JointTrackMap(const std::vector<std::string>& joints) const {
    std::vector<int> map;
    if (!controller_) return map;
    const auto& states = controller_->States();
    map.assign(states.size() * joints.size(), -1);
    for (std::size_t s = 0; s < states.size(); ++s)
        for (std::size_t k = 0; k < states[s].pose.size(); ++k)
            for (std::size_t j = 0; j < joints.size(); ++j)
                if (joints[j] == states[s].pose[k].joint && map[s * joints.size() + j] < 0)
                    map[s * joints.size() + j] = static_cast<int>(k);
    return map;
}

void AnimatorPlayer::SampleJoints(const std::vector<int>& map, std::size_t jointCount, std::vector<Quat>& out,
                                  std::vector<unsigned char>& posed) const {
    out.assign(jointCount, Quat::Identity());
    posed.assign(jointCount, 0);
    const AnimatorStateDef* cur = Def(current_);
    // Only the size is compared, so the caller must rebuild the map whenever the controller or the
    // joint list changes. On a mismatch every joint stays at rest and unposed.
    if (!cur || map.size() != controller_->States().size() * jointCount) return;
    // As SamplePoseInto: the state being left, then the one faded into blended over it.
    const auto phase = [](const Playing& p, const AnimatorStateDef& def) {
        const float t = p.time / def.length;
        return def.loop ? t - std::floor(t) : mathf::Clamp01(t);
    };
    const float t = phase(current_, *cur);
    const int* row = map.data() + static_cast<std::size_t>(current_.index) * jointCount;
    for (std::size_t j = 0; j < jointCount; ++j)
        if (row[j] >= 0) {
            out[j] = SampleTrack(cur->pose[static_cast<std::size_t>(row[j])], t);
            posed[j] = 1;
        }
    if (!IsInTransition()) return;
    const AnimatorStateDef* next = Def(next_);
    if (!next) return;
    const float w = TransitionProgress();
    const float tn = phase(next_, *next);
    row = map.data() + static_cast<std::size_t>(next_.index) * jointCount;
    for (std::size_t j = 0; j < jointCount; ++j) {
        if (row[j] >= 0) {
            const Quat q = SampleTrack(next->pose[static_cast<std::size_t>(row[j])], tn);
            // A joint that the first state left alone blends up from rest, which matches the
            // by-name path.
            out[j] = Quat::Lerp(posed[j] ? out[j] : Quat::Identity(), q, w);
            posed[j] = 1;
        } else if (posed[j]) {
            out[j] = Quat::Lerp(out[j], Quat::Identity(), w);
        }
    }
}

void AnimatorPlayer::SamplePose(std::vector<JointPose>& out) const {
    out.clear();
    SamplePoseInto(current_, 1.0f, out, true);
    if (IsInTransition()) SamplePoseInto(next_, TransitionProgress(), out, false);
}

}  // namespace nw
