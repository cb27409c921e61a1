/*
 * Converts between a transform's stored local pose and world space. Nothing is cached: reads
 * recurse through Parent() up to the root, so their cost grows with depth. World setters go the
 * other way, turning the world value into the parent's space and storing that as the local pose.
 * Writes end in MarkChanged, which is what ChangedSince compares against.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

namespace nw {

Transform* Transform::Parent() const {
    SceneObject* p = owner_.Parent();
    return p ? &p->transform : nullptr;
}

Vec3 Transform::Position() const {
    const Transform* p = Parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 position) {
    const Transform* p = Parent();
    localPosition_ = p ? p->InverseTransformPoint(position) : position;
    MarkChanged();
}

Quat Transform::Rotation() const {
    const Transform* p = Parent();
    // Renormalized at each level so rounding does not build up down a deep chain.
    return p ? (p->Rotation() * localRotation_).Normalized() : localRotation_;
}

void Transform::SetRotation(Quat rotation) {
    const Transform* p = Parent();
    // World rotation is parent * local, so the local part is inverse(parent) * world, in that
    // order.
    localRotation_ = (p ? Quat::Inverse(p->Rotation()) * rotation : rotation).Normalized();
    MarkChanged();
}

// The ancestors are checked too, because moving a parent changes this world pose without touching
// this transform's own tick.
bool Transform::ChangedSince(std::uint64_t tick) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t->changedAt_ > tick) return true;
    return false;
}

Vec3 Transform::LossyScale() const {
    const Transform* p = Parent();
    return p ? Vec3::Scale(p->LossyScale(), localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec3 inParent = localRotation_ * Vec3::Scale(localScale_, local) + localPosition_;
    const Transform* p = Parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* p = Parent();
    const Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    // Undoes TransformPoint in reverse: translation, then rotation, then scale.
    const Vec3 unrotated = Quat::Inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to zero has no inverse, so it yields 0 instead of infinity or NaN: scale (2,
    // 0, 1) turns (4, 3, 5) into (2, 0, 5).
    auto safeDiv = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y), safeDiv(unrotated.z, localScale_.z)};
}

void Transform::Translate(Vec3 offset, Space space) {
    // A Self offset is rotated but not scaled, so its length stays in world units.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    const Quat q = Quat::Euler(eulerDegrees);
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * Rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat q = Quat::AngleAxis(degrees, axis);
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    const Vec3 dir = worldPoint - Position();
    // A target at this very position gives no direction, so the rotation is kept.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

}  // namespace nw
