#include "platform/core/Math.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace nw {

namespace {

constexpr double kDegToRadD = 3.14159265358979323846 / 180.0;
constexpr double kRadToDegD = 180.0 / 3.14159265358979323846;

// Below this length a vector has no usable direction (same threshold for
// normalising, projecting and building rotations).
constexpr float kMinLength = 1e-5f;

// Wraps degrees into [0, 360) and turns -0 into 0, so read-backs compare cleanly.
float WrapDegrees(double degrees) {
    float wrapped = mathf::Repeat(static_cast<float>(degrees), 360.0f);
    return wrapped == 0.0f ? 0.0f : wrapped;
}

// Any unit vector at right angles to the unit vector v.
Vec3 AnyPerpendicular(Vec3 v) {
    Vec3 p = Vec3::Cross(v, Vec3::Up());
    if (p.SqrMagnitude() < 1e-6f) p = Vec3::Cross(v, Vec3::Right());
    return p.Normalized();
}

// Rotation whose columns (images of x, y, z) are the orthonormal r, u, f.
Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
    // Shepperd: pick the largest of w, x, y, z to divide by, for stability.
    const double m00 = r.x, m01 = u.x, m02 = f.x;
    const double m10 = r.y, m11 = u.y, m12 = f.y;
    const double m20 = r.z, m21 = u.z, m22 = f.z;
    const double trace = m00 + m11 + m22;
    double x, y, z, w;
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;  // 4w
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;  // 4x
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;  // 4y
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;  // 4z
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    return Quat(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w))
        .Normalized();
}

}  // namespace

// ---- mathf ----

namespace mathf {

float Repeat(float t, float length) {
    if (!std::isfinite(t) || !std::isfinite(length) || length <= 0.0f) return 0.0f;
    // In double so large or tiny negative t still lands inside the range after
    // rounding back to float.
    const double l = length;
    double r = static_cast<double>(t) - std::floor(static_cast<double>(t) / l) * l;
    float result = static_cast<float>(r);
    if (result < 0.0f || result >= length) result = 0.0f;
    return result;
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

bool Approximately(float a, float b) {
    if (a == b) return true;
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) <= std::max(1e-6f * scale, 8.0f * FLT_EPSILON);
}

}  // namespace mathf

// ---- Vec2 ----

Vec2 Vec2::Normalized() const {
    const float m = Magnitude();
    return m > kMinLength ? *this / m : Vec2();
}

Vec2 Vec2::Lerp(Vec2 a, Vec2 b, float t) {
    t = mathf::Clamp01(t);
    return a + (b - a) * t;
}

// ---- Vec3 ----

Vec3 Vec3::Normalized() const {
    const float m = Magnitude();
    return m > kMinLength ? *this / m : Vec3::Zero();
}

Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, mathf::Clamp01(t)); }

Vec3 Vec3::LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

Vec3 Vec3::Slerp(Vec3 a, Vec3 b, float t) {
    t = mathf::Clamp01(t);
    const float lengthA = a.Magnitude();
    const float lengthB = b.Magnitude();
    // A zero vector has no direction to turn from or to.
    if (lengthA <= kMinLength || lengthB <= kMinLength) return Lerp(a, b, t);

    const Vec3 fromDir = a / lengthA;
    const Vec3 toDir = b / lengthB;
    const float cosAngle = mathf::Clamp(Dot(fromDir, toDir), -1.0f, 1.0f);
    // e: unit vector in the plane of the turn, at right angles to fromDir.
    Vec3 e = toDir - fromDir * cosAngle;
    if (e.SqrMagnitude() < 1e-10f) {
        if (cosAngle > 0.0f) return Lerp(a, b, t);
        e = AnyPerpendicular(fromDir);  // opposite: any half-turn plane will do
    } else {
        e = e.Normalized();
    }
    const float angle = std::acos(cosAngle) * t;
    const Vec3 dir = fromDir * std::cos(angle) + e * std::sin(angle);
    return dir * mathf::LerpUnclamped(lengthA, lengthB, t);
}

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 delta = target - current;
    const float distance = delta.Magnitude();
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + delta / distance * maxDistance;
}

float Vec3::Angle(Vec3 a, Vec3 b) {
    // atan2 of |cross| and dot stays accurate for nearly parallel vectors,
    // where acos of the dot loses most of its digits.
    const float cross = Cross(a, b).Magnitude();
    const float dot = Dot(a, b);
    if (cross == 0.0f && dot == 0.0f) return 0.0f;  // a zero vector
    return std::atan2(cross, dot) * mathf::kRad2Deg;
}

Vec3 Vec3::Project(Vec3 v, Vec3 onNormal) {
    const float sqr = onNormal.SqrMagnitude();
    if (sqr < kMinLength * kMinLength) return Zero();
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vec3 Vec3::ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }

Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
    maxLength = std::max(maxLength, 0.0f);
    const float sqr = v.SqrMagnitude();
    if (sqr <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqr));
}

// ---- Quat ----

Quat Quat::Euler(float pitchX, float yawY, float rollZ) {
    // Closed form of AngleAxis(yaw, up) * AngleAxis(pitch, right) * AngleAxis(roll, forward).
    const double hx = pitchX * kDegToRadD * 0.5;
    const double hy = yawY * kDegToRadD * 0.5;
    const double hz = rollZ * kDegToRadD * 0.5;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const Vec3 unit = axis.Normalized();
    if (unit == Vec3::Zero()) return Identity();
    const double half = degrees * kDegToRadD * 0.5;
    const float s = static_cast<float>(std::sin(half));
    return {unit.x * s, unit.y * s, unit.z * s, static_cast<float>(std::cos(half))};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.Normalized();
    if (f == Vec3::Zero()) return Identity();
    Vec3 r = Vec3::Cross(up, f);
    // Looking along the up hint (or a zero hint) leaves the roll undefined: take
    // the shortest turn from +z instead, so straight down is a plain 90 pitch.
    if (r.SqrMagnitude() < 1e-10f) return FromToRotation(Vec3::Forward(), f);
    r = r.Normalized();
    const Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = from.Normalized();
    const Vec3 b = to.Normalized();
    if (a == Vec3::Zero() || b == Vec3::Zero()) return Identity();
    const float d = Vec3::Dot(a, b);
    if (d < -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any axis at right angles.
        const Vec3 axis = AnyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // Half-angle trick: (a x b, 1 + a.b) normalised is the rotation taking a to b.
    const Vec3 c = Vec3::Cross(a, b);
    return Quat(c.x, c.y, c.z, 1.0f + d).Normalized();
}

Quat Quat::Inverse(Quat q) {
    const float sqr = Dot(q, q);
    if (sqr < FLT_MIN) return Identity();
    return {-q.x / sqr, -q.y / sqr, -q.z / sqr, q.w / sqr};
}

float Quat::Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float Quat::Angle(Quat a, Quat b) {
    // Angle of the relative rotation a^-1 * b, from atan2 so tiny angles keep their precision.
    const Quat r = Inverse(a.Normalized()) * b.Normalized();
    const float im = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(im, std::fabs(r.w)) * mathf::kRad2Deg;
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = mathf::Clamp01(t);
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;  // q and -q are the same rotation
    const float s = 1.0f - t;
    const float u = t * sign;
    return Quat(a.x * s + b.x * u, a.y * s + b.y * u, a.z * s + b.z * u, a.w * s + b.w * u).Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, mathf::Clamp01(t)); }

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
    a = a.Normalized();
    b = b.Normalized();
    double d = Dot(a, b);
    if (d < 0.0) {  // shorter arc
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    double wa, wb;
    if (d > 0.9995) {
        // Nearly the same rotation: sin(theta) is too small to divide by.
        wa = 1.0 - t;
        wb = t;
    } else {
        const double theta = std::acos(std::min(d, 1.0));
        const double sinTheta = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quat(static_cast<float>(a.x * wa + b.x * wb), static_cast<float>(a.y * wa + b.y * wb),
                static_cast<float>(a.z * wa + b.z * wb), static_cast<float>(a.w * wa + b.w * wb))
        .Normalized();
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Quat::Normalized() const {
    const float m = std::sqrt(Dot(*this, *this));
    if (!(m > FLT_MIN) || !std::isfinite(m)) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Vec3 Quat::EulerAngles() const {
    // With half angles (p, y, r), q = Ry * Rx * Rz expands to
    //   w + x = (cos p + sin p) cos(y - r)    y - z = (cos p + sin p) sin(y - r)
    //   w - x = (cos p - sin p) cos(y + r)    y + z = (cos p - sin p) sin(y + r)
    // so every angle comes from an atan2 of well-conditioned terms, with no asin
    // near the poles. Works for q and -q alike; double because it is cheap here.
    const double n = std::sqrt(static_cast<double>(Dot(*this, *this)));
    if (!(n > 0.0) || !std::isfinite(n)) return Vec3::Zero();
    const double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    const double a = std::hypot(qw + qx, qy - qz);  // cos p + sin p
    const double b = std::hypot(qw - qx, qy + qz);  // cos p - sin p
    const double pitch = 2.0 * std::atan2(a - b, a + b);
    double diff = std::atan2(qy - qz, qw + qx);  // y - r
    double sum = std::atan2(qy + qz, qw - qx);   // y + r
    // Gimbal lock at pitch +-90: one of sum/diff is undefined because yaw and
    // roll turn about the same axis; put the whole turn into yaw.
    constexpr double kLock = 1e-7;
    if (b < kLock * a) sum = diff;
    else if (a < kLock * b) diff = sum;
    const double yaw = sum + diff;
    const double roll = sum - diff;
    return {WrapDegrees(pitch * kRadToDegD), WrapDegrees(yaw * kRadToDegD), WrapDegrees(roll * kRadToDegD)};
}

void Quat::ToAngleAxis(float& degrees, Vec3& axis) const {
    const Quat q = Normalized();
    const float cosHalf = mathf::Clamp(q.w, -1.0f, 1.0f);
    const float s = std::sqrt(std::max(0.0f, 1.0f - cosHalf * cosHalf));  // sin(angle / 2)
    degrees = 2.0f * std::acos(cosHalf) * mathf::kRad2Deg;
    if (s < 1e-6f) {
        degrees = 0.0f;
        axis = Vec3::Right();  // no rotation: any axis is right, this one is predictable
        return;
    }
    axis = Vec3(q.x / s, q.y / s, q.z / s).Normalized();
}

Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    // v + 2w(u x v) + 2u x (u x v), with u the vector part; assumes a unit quaternion.
    const Vec3 u(x, y, z);
    const Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

// ---- Color ----

Color Color::Lerp(Color a, Color b, float t) {
    t = mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---- text ----
// Two decimals for positions and colours; four for quaternions, whose
// components are small and where 0.01 hides a visible turn. Buffers fit the
// widest float (39 digits) in every component.

std::string ToString(Vec2 v) {
    char text[128];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", double{v.x}, double{v.y});
    return text;
}

std::string ToString(Vec3 v) {
    char text[160];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", double{v.x}, double{v.y}, double{v.z});
    return text;
}

std::string ToString(Quat q) {
    char text[224];
    std::snprintf(text, sizeof text, "(%.4f, %.4f, %.4f, %.4f)", double{q.x}, double{q.y}, double{q.z},
                  double{q.w});
    return text;
}

std::string ToString(Color c) {
    char text[224];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", double{c.r}, double{c.g}, double{c.b},
                  double{c.a});
    return text;
}

}  // namespace nw
