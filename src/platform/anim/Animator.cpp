/*
 * Runs an AnimatorPlayer as a component. Awake loads the controller through a cache shared by all
 * animators, and enabling or disabling adds the animator to or removes it from AnimationSystem's
 * set. After Update the system calls Step, which advances the player, moves the object, poses the
 * joints, notifies the components and last delivers the fired events by operation name. Handlers
 * therefore see the object already moved and posed for this frame.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/anim/LegacyAnimation.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

namespace nw {

// Keyed by the full path, so equal names in two content folders stay apart. Only successful loads
// are stored: a failed one is read from disk again at the next request. The map has no lock, so
// calls must not overlap on different threads.
std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& contentDir, const std::string& name,
                                                                 std::string& error) {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    if (!SceneLoader::IsContentName(name)) {  // no way out of the animators folder
        error = "not an animator name: '" + name.substr(0, 80) + "'";
        return nullptr;
    }
    const std::string path = contentDir + "/animators/" + name + ".json";
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    AnimatorControllerLoad load = AnimatorController::FromFile(path);
    if (!load.controller) {
        error = load.error;
        return nullptr;
    }
    cache[path] = load.controller;
    return load.controller;
}

namespace {

// Returns an empty string when the controller loads. A bad name or an existing but invalid file
// gives the loader's own error, and a missing file gets the plainer message below. The name test
// comes first, so a bad name is not looked up on disk here.
std::string CheckController(World& world, const std::string& name) {
    std::string error;
    if (LoadAnimatorController(world.ContentDir(), name, error)) return "";
    if (!SceneLoader::IsContentName(name) || std::filesystem::exists(world.ContentDir() + "/animators/" + name + ".json"))
        return error;
    return "no animator named '" + name + "' in animators/";
}

// The comma expression registers the check during static initialisation and leaves true in the
// constant.
const bool kRegistered = (SetAssetCheck(AssetKind::AnimatorController, &CheckController), true);

}  // namespace

void Animator::Awake() {
    (void)kRegistered;
    // Without a controller, here or after a failed load, the player stays empty and Step returns
    // at once.
    if (controller.Empty()) return;
    std::string error;
    auto loaded = LoadAnimatorController(GetWorld().ContentDir(), controller.name, error);
    if (!loaded) {
        Log(ObjectPath(Object()) + ": Animator: " + error);
        return;
    }
    player_.SetController(std::move(loaded));
    player_.SetSpeed(speed);
    player_.SetApplyRootMotion(applyRootMotion);
    // Each figure keeps to its own variant of a state, the same every run: its path, hashed.
    std::uint32_t seed = 2166136261u;
    // An FNV-1a hash. The cast keeps bytes above 127 from being sign-extended, and the unsigned
    // product wraps by definition, so equal paths give equal seeds on every platform.
    for (const char c : ObjectPath(Object())) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
    player_.SetVariantSeed(seed);
}

// Only Awake reads the speed field, so a later change has to come through here to reach the
// player.
void Animator::SetSpeed(float s) {
    speed = s;
    player_.SetSpeed(s);
}

void Animator::SetApplyRootMotion(bool on) {
    applyRootMotion = on;
    player_.SetApplyRootMotion(on);
}

void Animator::Step(float dt) {
    if (!player_.HasController()) return;
    const AnimatorStep& step = player_.Update(dt);
    Transform& t = GetTransform();
    // The player reports movement in the object's own axes. It is turned to world space with the
    // rotation from before this step's turn: 0.1 along local z becomes 0.1 along wherever the
    // object's z axis points now.
    deltaPosition_ = t.Rotation() * step.deltaPosition;
    deltaRotation_ = step.deltaRotation;
    // The deltas above are stored even when the object is not moved here, so an OnAnimatorMove
    // handler can apply them itself.
    if (applyRootMotion && moveTransform) {
        t.SetPosition(t.Position() + deltaPosition_);
        t.SetRotation(t.Rotation() * deltaRotation_);
    }
    if (poseJoints) PoseJoints();
    // Copy: handlers may change the animator.
    const std::vector<FiredEvent> events = step.events;
    SceneObject* object = Object();
    for (const auto& c : object->Components()) {
        if (c->IsDestroying()) continue;
        c->OnAnimatorMove();
    }
    for (const FiredEvent& e : events) {
        bool handled = false;
        // Goes by index and reads the size anew each pass, because a called operation may add
        // components and reallocate the list. The event goes to each component that has the
        // operation, not just the first.
        for (std::size_t i = 0; i < object->Components().size(); ++i) {
            Component* c = object->Components()[i].get();
            const OpInfo* op = c->Type().FindOp(e.function);
            if (!op || c->IsDestroying()) continue;
            handled = true;
            Value arg;
            // The argument is stored as text and converted to what the operation takes. Text that
            // is no number gives 0, and a bool is true only for exactly "true" or "1", so "True"
            // gives false.
            switch (op->arg) {
                case ArgKind::String: arg = e.argument; break;
                case ArgKind::Int: arg = std::atoi(e.argument.c_str()); break;
                case ArgKind::Float: arg = static_cast<float>(std::atof(e.argument.c_str())); break;
                case ArgKind::Bool: arg = e.argument == "true" || e.argument == "1"; break;
                default: break;
            }
            c->Call(e.function, arg);
        }
        if (!handled) Log(ObjectPath(object) + ": animation event " + e.function + " has no receiver");
    }
}

void Animator::PoseJoints() {
    // The search runs once, at the first posed step, when the current local rotations are taken as
    // the rest pose. It must come before the first write below, or a posed rotation would be kept
    // as rest. Objects added later are not picked up.
    if (!jointsFound_) {
        jointsFound_ = true;
        const AnimatorController* c = player_.Controller();
        // A std::function, because the lambda has to call itself. It looks only below the object,
        // never at the object itself.
        std::function<SceneObject*(SceneObject*, const std::string&)> find = [&](SceneObject* o,
                                                                                const std::string& name) {
            for (SceneObject* child : o->Children()) {
                if (child->Name() == name) return child;
                if (SceneObject* below = find(child, name)) return below;
            }
            return static_cast<SceneObject*>(nullptr);
        };
        for (const AnimatorStateDef& state : c->States())
            for (const JointTrack& track : state.pose) {
                // A joint used by several states gets one entry, so its rest rotation is recorded
                // once.
                const bool known = std::any_of(joints_.begin(), joints_.end(),
                                               [&](const Joint& j) { return j.name == track.joint; });
                if (known) continue;
                if (SceneObject* o = find(Object(), track.joint))
                    joints_.push_back({track.joint, o, o->transform.LocalRotation(),
                                       o->transform.LocalRotation() == Quat::Identity()});
            }
    }
    // The map is built from names in the order of joints_, so entry i of pose_ and posed_ belongs
    // to joints_[i].
    if (trackMapFor_ != player_.Controller()) {
        trackMapFor_ = player_.Controller();
        std::vector<std::string> names;
        for (const Joint& j : joints_) names.push_back(j.name);
        trackMap_ = player_.JointTrackMap(names);
    }
    player_.SampleJoints(trackMap_, joints_.size(), pose_, posed_);
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        const Joint& j = joints_[i];
        SceneObject* o = j.object.Get();
        if (!o) continue;
        // A joint without a pose goes back to rest. With an identity rest the product would equal
        // the pose, so the multiplication is skipped.
        const Quat local = !posed_[i] ? j.rest : (j.restIsIdentity ? pose_[i] : j.rest * pose_[i]);
        // A joint this state leaves at rest is written once, not every step.
        const Quat now = o->transform.LocalRotation();
        if (now.x != local.x || now.y != local.y || now.z != local.z || now.w != local.w) o->transform.SetLocalRotation(local);
    }
}

void AnimationSystem::AfterUpdate(World& world) {
    const float dt = world.GetTime().deltaTime;
    animators.ForEach([dt](Animator& a) {
        // Tested at each animator's turn, since an event handler run earlier in this pass may have
        // switched it off.
        if (a.IsActiveAndEnabled()) a.Step(dt);
    });
    clipPlayers.ForEach([dt](LegacyAnimation& l) {
        if (l.IsActiveAndEnabled()) l.Step(dt);
    });
}
NW_SYSTEM(AnimationSystem);

void Animator::OnEnable() {
    if (auto* system = GetWorld().GetSystem<AnimationSystem>()) system->animators.Add(this);
}

void Animator::OnDisable() {
    if (auto* system = GetWorld().GetSystem<AnimationSystem>()) system->animators.Remove(this);
}

NW_COMPONENT(Animator) {
    NW_FIELDS(type, controller);
    NW_FIELDS(type, applyRootMotion);
    NW_FIELDS(type, moveTransform);
    NW_FIELDS(type, speed);
    NW_FIELDS(type, poseJoints);
    type.Property("currentState", &Animator::CurrentStateName);  // "" before the first state
    NW_OPS(type, Play);
}

}  // namespace nw
