#include "platform/anim/Animator.h"

#include <algorithm>
#include <map>

#include "platform/anim/LegacyAnimation.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace nw {

std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& contentDir, const std::string& name,
                                                                 std::string& error) {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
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

void Animator::Awake() {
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
    FindJoints();
}

void Animator::FindJoints() {
    joints_.clear();
    const AnimatorController* c = player_.Controller();
    if (!c) return;
    const auto findBelow = [](const auto& self, const SceneObject* o, const std::string& name) -> SceneObject* {
        for (SceneObject* child : o->Children()) {
            if (child->Name() == name) return child;
            if (SceneObject* deeper = self(self, child, name)) return deeper;
        }
        return nullptr;
    };
    for (const AnimatorStateDef& state : c->States())
        for (const JointTrack& track : state.pose) {
            if (std::any_of(joints_.begin(), joints_.end(), [&](const PosedJoint& j) { return j.name == track.joint; }))
                continue;
            if (SceneObject* o = findBelow(findBelow, Object(), track.joint))
                joints_.push_back({track.joint, Ref<SceneObject>(o), o->transform.LocalRotation()});
        }
}

void Animator::ApplyPose() {
    if (joints_.empty()) return;
    const std::vector<JointPose> pose = player_.SamplePose();
    for (PosedJoint& j : joints_) {
        SceneObject* o = j.object.Get();
        if (!o) continue;
        const auto it = std::find_if(pose.begin(), pose.end(), [&](const JointPose& p) { return p.joint == j.name; });
        o->transform.SetLocalRotation(it == pose.end() ? j.rest : j.rest * it->rotation);
    }
}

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
    deltaPosition_ = t.Rotation() * step.deltaPosition;
    deltaRotation_ = step.deltaRotation;
    if (applyRootMotion && moveTransform) {
        t.SetPosition(t.Position() + deltaPosition_);
        t.SetRotation(t.Rotation() * deltaRotation_);
    }
    ApplyPose();
    // Copy: handlers may change the animator.
    const std::vector<FiredEvent> events = step.events;
    SceneObject* object = Object();
    for (const auto& c : object->Components()) {
        if (c->IsDestroying()) continue;
        c->OnAnimatorMove();
    }
    for (const FiredEvent& e : events) {
        bool handled = false;
        for (std::size_t i = 0; i < object->Components().size(); ++i) {
            Component* c = object->Components()[i].get();
            const OpInfo* op = c->Type().FindOp(e.function);
            if (!op || c->IsDestroying()) continue;
            handled = true;
            Value arg;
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

void AnimationSystem::AfterUpdate(World& world) {
    const float dt = world.GetTime().deltaTime;
    animators.ForEach([dt](Animator& a) {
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
    type.Property("currentState", &Animator::CurrentStateName);  // "" before the first state
    NW_OPS(type, Play);
}

}  // namespace nw
