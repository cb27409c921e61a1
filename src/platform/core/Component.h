#pragma once
// The base of every behaviour. Lifecycle, in order: Awake when created (for a
// loaded scene: after every object of the scene exists), OnEnable, Start once
// before the first Update (after every Awake of its scene), then each frame
// FixedUpdate (per fixed step), Update, LateUpdate; OnDisable and OnDestroy at
// the end. Destroying takes effect at the end of the frame.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

namespace nw {

class SceneObject;
class Transform;
class World;
class Collider;  // defined by the physics folder

// What a physics report tells a component about the other side.
struct ContactInfo {
    Collider* collider = nullptr;  // the other collider
    SceneObject* other = nullptr;  // its object
    Vec3 point;
    Vec3 normal;
};

class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject* Object() const { return object_; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    const TypeInfo& Type() const { return *type_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroying() const { return destroying_; }

    // Timed routines belonging to this component.
    RoutineHandle StartRoutine(Routine routine);
    // A routine operation registered under this name; logs and returns an empty
    // handle when there is none.
    RoutineHandle StartRoutine(std::string_view name);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    // Calls a registered operation by name; false (and a log line) if there is none.
    bool Call(std::string_view operation, const Value& argument = {});
    // Calls the named operation after delay game seconds and then every interval seconds.
    void InvokeRepeating(std::string operation, float delay, float interval);
    // Calls the named operation once after delay game seconds.
    void Invoke(std::string operation, float delay);
    void CancelInvoke();

    // Engine callbacks: override what the behaviour needs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The engine's own versions note that the behaviour has none, and the frame
    // loop stops calling them.
    virtual void FixedUpdate() { noCallbacks_ |= kNoFixedUpdate; }
    virtual void Update() { noCallbacks_ |= kNoUpdate; }
    virtual void LateUpdate() { noCallbacks_ |= kNoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(const ContactInfo&) {}
    virtual void OnTriggerExit(const ContactInfo&) {}
    virtual void OnCollisionEnter(const ContactInfo&) {}
    // After each animation step of an animator on the same object (root motion).
    virtual void OnAnimatorMove() {}
    // The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}
    // Once a loaded scene is built (references resolved, nothing awake yet): a
    // non-empty text refuses the whole scene, naming this object and the reason.
    virtual std::string CheckLoadedScene(const std::vector<SceneObject*>& /*sceneRoots*/) const { return {}; }

private:
    friend class SceneObject;
    friend class World;

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::vector<RoutineHandle> routines_;
    std::vector<RoutineHandle> invokes_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroying_ = false;
    static constexpr unsigned char kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;
    unsigned char noCallbacks_ = 0;  // the per-frame callbacks found empty
    std::size_t worldIndex_ = 0;  // slot in the world's component list
};

}  // namespace nw
