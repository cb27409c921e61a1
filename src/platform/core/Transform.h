#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace nw {

class SceneObject;

enum class Space { World, Self };

// The pose of a scene object relative to its parent. World values are derived
// from the parent chain on demand; the hierarchy itself lives on SceneObject.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner), changedAt_(++tick_) {}

    SceneObject& Object() const { return owner_; }
    Transform* Parent() const;

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        MarkChanged();
    }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) {
        localRotation_ = q.Normalized();
        MarkChanged();
    }
    // Degrees, each in [0, 360).
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) {
        localRotation_ = Quat::Euler(degrees);
        MarkChanged();
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        MarkChanged();
    }

    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    // Product of the scales down the chain (exact only without rotated non-uniform scale).
    Vec3 LossyScale() const;

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Quat::Inverse(Rotation()) * world; }

    void Translate(Vec3 offset, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    // Turns about an axis through a world point (degrees).
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    // Points forward at a world point.
    void LookAt(Vec3 worldPoint, Vec3 up = Vec3::Up());

    // Every change of any transform's local pose (and of its parent) counts one
    // tick, so a world pose read at Tick() still holds while ChangedSince says no:
    // a cheap test for systems that copy poses every step.
    static std::uint64_t Tick() { return tick_; }
    bool ChangedSince(std::uint64_t tick) const;
    void MarkChanged() { changedAt_ = ++tick_; }

private:
    static inline std::uint64_t tick_ = 0;
    SceneObject& owner_;
    std::uint64_t changedAt_;  // tick of the last change
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
};

}  // namespace nw
