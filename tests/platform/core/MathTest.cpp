/*
 * Pins down the math library's conventions and edge cases by comparing results with hand-worked
 * values: rotations first, then scalar helpers, vectors and text output. The tests share no state,
 * just the three small helpers below. Rotations are mostly judged by where they carry the axes,
 * because q and -q are the same rotation with opposite components. Tables hold inputs beside what
 * is expected of them, and SCOPED_TRACE adds the current row to a failure message. Angles are in
 * degrees, with x right, y up and z forward.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nw {
namespace {

constexpr float kTol = 1e-4f;

// Compares by component, so the failing axis is named while the message still prints both vectors.
// A NaN component fails, because its difference is not within tol.
void ExpectVec(Vec3 expected, Vec3 actual, float tol = kTol) {
    EXPECT_NEAR(expected.x, actual.x, tol) << "expected " << ToString(expected) << " got " << ToString(actual);
    EXPECT_NEAR(expected.y, actual.y, tol) << "expected " << ToString(expected) << " got " << ToString(actual);
    EXPECT_NEAR(expected.z, actual.z, tol) << "expected " << ToString(expected) << " got " << ToString(actual);
}

// Same rotation (q and -q count as equal), judged by where the axes go so that
// the check does not lean on Quat::Angle.
void ExpectSameRotation(Quat expected, Quat actual, float tol = kTol) {
    // The sign cancels when a quaternion turns a vector, so q and -q give the same three results.
    // Where the axes go fixes a rotation completely.
    ExpectVec(expected * Vec3::Right(), actual * Vec3::Right(), tol);
    ExpectVec(expected * Vec3::Up(), actual * Vec3::Up(), tol);
    ExpectVec(expected * Vec3::Forward(), actual * Vec3::Forward(), tol);
}

float Length(Quat q) { return std::sqrt(Quat::Dot(q, q)); }

// ---- conventions ----

TEST(MathConventions, AxesAndHandedness) {
    // (1, 0, 0) x (0, 1, 0) = (0, 0, 1). With x to the right and y up, z points away from the
    // viewer, which makes the system left-handed.
    ExpectVec(Vec3::Forward(), Vec3::Cross(Vec3::Right(), Vec3::Up()));
    // A door swung by +90 yaw faces +x.
    ExpectVec(Vec3::Right(), Quat::AngleAxis(90, Vec3::Up()) * Vec3::Forward());
    ExpectVec(Vec3::Right(), Quat::Euler(0, 90, 0) * Vec3::Forward());
    // A camera pitched +30 looks down.
    ExpectVec({0, -0.5f, 0.8660254f}, Quat::Euler(30, 0, 0) * Vec3::Forward());
    // Roll +90 turns right into up.
    ExpectVec(Vec3::Up(), Quat::Euler(0, 0, 90) * Vec3::Right());
}

TEST(MathConventions, EulerIsYawAfterPitchAfterRoll) {
    // Beyond single axes and mixes, the rows cover pitch 90, where yaw and roll share an axis, and
    // angles past a full turn: 400 acts as 40 and -725 as -5.
    const Vec3 table[] = {{30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {30, 45, 60}, {-20, 170, -95}, {90, 30, 20},
                          {400, -725, 15}};
    for (Vec3 e : table) {
        SCOPED_TRACE(ToString(e));
        // The rightmost factor turns the vector first: roll, then pitch, then yaw. Another order
        // would still agree on the single-axis rows but miss on mixed ones such as {30, 45, 60}.
        const Quat composed = Quat::AngleAxis(e.y, Vec3::Up()) * Quat::AngleAxis(e.x, Vec3::Right()) *
                              Quat::AngleAxis(e.z, Vec3::Forward());
        ExpectSameRotation(composed, Quat::Euler(e));
        EXPECT_NEAR(1.0f, Length(Quat::Euler(e)), 1e-6f);
    }
}

TEST(MathConventions, ProductAppliesRightOperandFirst) {
    const Quat yaw = Quat::Euler(0, 90, 0);
    const Quat pitch = Quat::Euler(90, 0, 0);
    const Vec3 v(0.3f, -0.7f, 1.9f);
    // Pitch 90 carries up onto forward, and yaw 90 then carries forward onto +x. With the operands
    // swapped, yaw would leave up alone and pitch would take it to forward, so the last check
    // tells the orders apart.
    ExpectVec(yaw * (pitch * v), (yaw * pitch) * v);
    // Pitch down first, then yaw: forward ends up pointing down either way,
    // but up ends up on +x only in this order.
    ExpectVec(Vec3::Right(), (yaw * pitch) * Vec3::Up());
}

// ---- Euler read-back ----

TEST(QuatEulerAngles, ReadsBackInZeroTo360) {
    struct Case {
        Vec3 in, out;
    };
    // Angles come back wrapped: -10 + 360 = 350 and 725 - 720 = 5. {45, 180, 0} is the same
    // rotation as {135, 0, 180}; the form with pitch within 90 degrees of level is the one
    // expected.
    const Case table[] = {
        {{0, -10, 0}, {0, 350, 0}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{10, 20, 30}, {10, 20, 30}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, 725, 0}, {0, 5, 0}},
        {{0, 0, -180}, {0, 0, 180}},
        {{45, 180, 0}, {45, 180, 0}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(ToString(c.in));
        const Vec3 e = Quat::Euler(c.in).EulerAngles();
        // 359.99 and 0.01 are both "near 0": compare angles, not raw numbers.
        EXPECT_NEAR(0.0f, mathf::DeltaAngle(c.out.x, e.x), 1e-3f) << ToString(e);
        EXPECT_NEAR(0.0f, mathf::DeltaAngle(c.out.y, e.y), 1e-3f) << ToString(e);
        EXPECT_NEAR(0.0f, mathf::DeltaAngle(c.out.z, e.z), 1e-3f) << ToString(e);
    }
    // Exact cases read back exactly, with no -0 or 360.
    EXPECT_EQ(Vec3(0, 0, 0), Quat::Identity().EulerAngles());
    EXPECT_EQ(350.0f, std::round(Quat::Euler(0, -10, 0).EulerAngles().y * 1000.0f) / 1000.0f);
}

TEST(QuatEulerAngles, RoundTripsOnAGrid) {
    // Every 30 degrees on all three axes, which includes pitch +-90 (gimbal lock).
    for (int px = -180; px <= 180; px += 30) {
        for (int py = -180; py <= 180; py += 30) {
            for (int pz = -180; pz <= 180; pz += 30) {
                const Quat q = Quat::Euler(static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz));
                const Vec3 e = q.EulerAngles();
                // ASSERT stops at the first bad triple, where EXPECT could report up to 2197 of
                // them. A NaN angle fails too, since its comparisons are false.
                ASSERT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360)
                    << px << " " << py << " " << pz << " -> " << ToString(e);
                // Angles are not compared directly because several triples name one rotation:
                // (180, 0, 0) equals (0, 180, 180). The dot of two unit quaternions is the cosine
                // of half the angle between them, and fabs folds q and -q together; 1e-6 allows
                // about 0.16 degrees.
                ASSERT_NEAR(1.0f, std::fabs(Quat::Dot(q, Quat::Euler(e))), 1e-6f)
                    << px << " " << py << " " << pz << " -> " << ToString(e);
            }
        }
    }
}

// With pitch straight up or down, yaw and roll turn about the same vertical line, so the read-back
// puts their combination into yaw and leaves roll 0: 30 - 20 = 10, 10 + 50 = 60, and 0 - 45 = -45,
// which wraps to 315.
TEST(QuatEulerAngles, GimbalLockPutsTheTurnIntoYaw) {
    struct Case {
        Vec3 in, out;
    };
    // At pitch +90 only yaw - roll matters, at -90 only yaw + roll.
    const Case table[] = {
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 10, 50}, {270, 60, 0}},
        {{270, 10, 50}, {270, 60, 0}},
        {{90, 0, 45}, {90, 315, 0}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(ToString(c.in));
        const Vec3 e = Quat::Euler(c.in).EulerAngles();
        // Raw angles are compared, so roll has to read near 0 itself; 359.9 would fail.
        ExpectVec(c.out, e, 1e-2f);
        ExpectSameRotation(Quat::Euler(c.in), Quat::Euler(e));
    }
}

TEST(QuatEulerAngles, RoundTripsCloseToTheLock) {
    // This near the lock yaw and roll are hard to tell apart, so the rotation is compared instead.
    // 0.001 degrees moves a unit vector by about 1.7e-5, so with a tolerance of 1e-5, treating
    // 89.999 as exactly 90 would show. A pitch of 90.01 is past the pole: {90.01, 45, 10} equals
    // (89.99, 225, 190).
    const Vec3 table[] = {{89.9f, 30, 20}, {89.999f, 30, 20}, {-89.99f, 200, 77}, {90.01f, 45, 10},
                          {270.001f, 123, 321}};
    for (Vec3 in : table) {
        SCOPED_TRACE(ToString(in));
        const Quat q = Quat::Euler(in);
        ExpectSameRotation(q, Quat::Euler(q.EulerAngles()), 1e-5f);
    }
}

TEST(QuatEulerAngles, BadQuaternionsReadAsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An all-zero quaternion holds no rotation to read, and a NaN would spread into the caller's
    // angles, so both give zero angles.
    EXPECT_EQ(Vec3::Zero(), Quat(0, 0, 0, 0).EulerAngles());
    EXPECT_EQ(Vec3::Zero(), Quat(nan, 0, 0, 1).EulerAngles());
    // Unnormalised input is the same rotation.
    const Quat q = Quat::Euler(10, 20, 30);
    ExpectVec(q.EulerAngles(), Quat(q.x * 3, q.y * 3, q.z * 3, q.w * 3).EulerAngles(), 1e-3f);
}

// ---- building rotations ----

TEST(QuatLookRotation, PointsForwardAndKeepsUpNearTheHint) {
    struct Case {
        Vec3 forward, up;
    };
    // The rows include forwards that are not unit length, a hint tilted sideways, a forward close
    // to up, and a hint pointing down, which turns the result upside down.
    const Case table[] = {
        {{1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {0, 1, 0}},   {{1, -1, 2}, {0, 1, 0}},
        {{0, 0, 1}, {1, 1, 0}},   {{0.2f, 5, 0.1f}, {0, 1, 0}}, {{-3, 0.5f, -1}, {0, -1, 0}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(ToString(c.forward) + " up " + ToString(c.up));
        const Quat q = Quat::LookRotation(c.forward, c.up);
        const Vec3 f = c.forward.Normalized();
        ExpectVec(f, q * Vec3::Forward());
        // Up is the hint with its forward part removed.
        ExpectVec(Vec3::ProjectOnPlane(c.up, f).Normalized(), q * Vec3::Up());
        EXPECT_NEAR(1.0f, Length(q), 1e-5f);
    }
    ExpectSameRotation(Quat::Euler(0, 90, 0), Quat::LookRotation({1, 0, 0}));
    // Roll +90 turns right into up, so leaning up toward the right is a negative roll: (1, 1, 0)
    // lies 45 degrees that way.
    ExpectSameRotation(Quat::Euler(0, 0, -45), Quat::LookRotation({0, 0, 1}, {1, 1, 0}));
}

TEST(QuatLookRotation, ForwardAlongUpFallsBackToPlainPitch) {
    // A forward parallel to the hint leaves nothing after projection, so up cannot come from it.
    // The result is a pitch with no yaw or roll, and the lengths 3 and 7 make no difference.
    ExpectSameRotation(Quat::Euler(90, 0, 0), Quat::LookRotation(Vec3::Down()));
    ExpectSameRotation(Quat::Euler(-90, 0, 0), Quat::LookRotation(Vec3::Up()));
    ExpectSameRotation(Quat::Euler(-90, 0, 0), Quat::LookRotation({0, 3, 0}, {0, 7, 0}));
    // A zero up hint is no hint.
    ExpectVec(Vec3::Right(), Quat::LookRotation(Vec3::Right(), Vec3::Zero()) * Vec3::Forward());
    EXPECT_EQ(Quat::Identity(), Quat::LookRotation(Vec3::Zero()));
}

TEST(QuatFromToRotation, TurnsFromOntoTo) {
    struct Case {
        Vec3 from, to;
    };
    // The third row needs no turn. The last three are opposite directions, where the cross product
    // is zero and an axis has to be picked; the check accepts whichever perpendicular one is used.
    const Case table[] = {
        {{0, 0, 1}, {1, 0, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}}, {{0, 1, 0}, {0, 1, 0}},
        {{0, 0, 1}, {0, 0, -1}}, {{0, 1, 0}, {0, -4, 0}}, {{1, 1, 0}, {-1, -1, 0}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(ToString(c.from) + " -> " + ToString(c.to));
        const Quat q = Quat::FromToRotation(c.from, c.to);
        ExpectVec(c.to.Normalized(), (q * c.from).Normalized());
        EXPECT_NEAR(1.0f, Length(q), 1e-5f);
    }
    EXPECT_EQ(Quat::Identity(), Quat::FromToRotation(Vec3::Zero(), Vec3::Up()));
}

TEST(QuatAngleAxis, RoundTripsThroughToAngleAxis) {
    struct Case {
        float degrees;
        Vec3 axis;
    };
    // Axes of other lengths come back as unit vectors. 270 about -x must stay 270 and not become
    // the equal 90 about +x; the negative w, cos(135), keeps the two apart.
    const Case table[] = {{90, {0, 1, 0}}, {30, {1, 1, 1}}, {179, {0, 0, 5}}, {270, {-1, 0, 0}}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.degrees);
        float degrees = 0;
        Vec3 axis;
        Quat::AngleAxis(c.degrees, c.axis).ToAngleAxis(degrees, axis);
        EXPECT_NEAR(c.degrees, degrees, 1e-3f);
        ExpectVec(c.axis.Normalized(), axis);
    }
    float degrees = -1;
    Vec3 axis;
    Quat::Identity().ToAngleAxis(degrees, axis);
    EXPECT_EQ(0.0f, degrees);
    // A zero turn has no axis of its own, so some unit vector is asked for, not a particular one.
    EXPECT_NEAR(1.0f, axis.Magnitude(), 1e-6f);
    EXPECT_EQ(Quat::Identity(), Quat::AngleAxis(45, Vec3::Zero()));
}

TEST(QuatInverse, UndoesTheRotation) {
    const Quat q = Quat::Euler(12, -70, 33);
    ExpectSameRotation(Quat::Identity(), q * Quat::Inverse(q));
    ExpectSameRotation(Quat::Identity(), Quat::Inverse(q) * q);
    // Unnormalised too: the inverse is exact, not just the conjugate.
    const Quat big(q.x * 2, q.y * 2, q.z * 2, q.w * 2);
    // With big = 2q the conjugate alone would give w = 4, the squared length; dividing by that
    // brings w to 1.
    const Quat one = big * Quat::Inverse(big);
    EXPECT_NEAR(1.0f, one.w, 1e-5f);
    EXPECT_EQ(Quat::Identity(), Quat::Inverse(Quat(0, 0, 0, 0)));
    EXPECT_EQ(Quat::Identity(), Quat(0, 0, 0, 0).Normalized());
}

// ---- comparing and interpolating rotations ----

TEST(QuatAngle, IsTheShortestTurnBetween) {
    const Quat yaw90 = Quat::Euler(0, 90, 0);
    const Quat negated(-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w);
    EXPECT_NEAR(90.0f, Quat::Angle(Quat::Identity(), yaw90), 1e-3f);
    EXPECT_NEAR(0.0f, Quat::Angle(yaw90, negated), 1e-3f);
    EXPECT_NEAR(90.0f, Quat::Angle(Quat::Identity(), Quat::Euler(0, 270, 0)), 1e-3f);
    EXPECT_NEAR(180.0f, Quat::Angle(Quat::Identity(), Quat::Euler(0, 180, 0)), 1e-3f);
    // The small-angle check below rules out a plain float acos of the dot: the cosine of half of
    // 0.01 degrees is about 1 - 4e-9, which a float rounds to 1, and the angle would read 0.
    EXPECT_NEAR(20.0f, Quat::Angle(Quat::Euler(0, 350, 0), Quat::Euler(0, 10, 0)), 1e-3f);
    // Small angles keep their precision.
    EXPECT_NEAR(0.01f, Quat::Angle(Quat::Identity(), Quat::Euler(0.01f, 0, 0)), 1e-4f);
}

TEST(QuatSlerp, HalfwayAndShorterArc) {
    const Quat a = Quat::Identity();
    const Quat b = Quat::Euler(0, 90, 0);
    const Quat negatedB(-b.x, -b.y, -b.z, -b.w);
    for (auto interpolate : {&Quat::Slerp, &Quat::Lerp}) {
        ExpectSameRotation(Quat::Euler(0, 45, 0), interpolate(a, b, 0.5f));
        // The dot with the negated end is negative; blending without flipping one sign would go
        // the long way and land at -135 degrees instead of 45.
        ExpectSameRotation(Quat::Euler(0, 45, 0), interpolate(a, negatedB, 0.5f));
        // 10 -> 350 goes through 0, not 180.
        ExpectSameRotation(Quat::Identity(), interpolate(Quat::Euler(0, 10, 0), Quat::Euler(0, 350, 0), 0.5f));
        ExpectSameRotation(b, interpolate(a, b, 2.0f));
        ExpectSameRotation(a, interpolate(a, b, -1.0f));
        EXPECT_NEAR(1.0f, Length(interpolate(a, b, 0.3f)), 1e-5f);
    }
    // Slerp turns at an even rate; Lerp does not.
    ExpectSameRotation(Quat::Euler(0, 30, 0), Quat::Slerp(a, b, 1.0f / 3.0f));
    // The unclamped form carries on past b: 1.5 times 90 is 135.
    ExpectSameRotation(Quat::Euler(0, 135, 0), Quat::SlerpUnclamped(a, b, 1.5f));
    // Nearly equal rotations take the short path without dividing by ~0.
    ExpectSameRotation(Quat::Euler(0, 0.0005f, 0), Quat::Slerp(a, Quat::Euler(0, 0.001f, 0), 0.5f));
}

TEST(QuatRotateTowards, StepsAndNeverOvershoots) {
    const Quat from = Quat::Identity();
    const Quat to = Quat::Euler(0, 90, 0);
    ExpectSameRotation(Quat::Euler(0, 30, 0), Quat::RotateTowards(from, to, 30));
    ExpectSameRotation(to, Quat::RotateTowards(from, to, 90));
    ExpectSameRotation(to, Quat::RotateTowards(from, to, 200));
    ExpectSameRotation(from, Quat::RotateTowards(from, to, 0));
    // No angle is left between the two, so scaling the step by it must not divide by 0.
    ExpectSameRotation(to, Quat::RotateTowards(to, to, 5));
    // Takes the short way round: 350 -> 10 in 5 degree steps passes through 0.
    ExpectSameRotation(Quat::Euler(0, 355, 0), Quat::RotateTowards(Quat::Euler(0, 350, 0), Quat::Euler(0, 10, 0), 5));
    // Many small steps arrive exactly and stay.
    Quat q = from;
    // Twelve steps reach 84, the thirteenth takes the remaining 6, and the other seven stay put.
    for (int i = 0; i < 20; ++i) q = Quat::RotateTowards(q, to, 7);
    ExpectSameRotation(to, q);
}

// ---- scalar helpers ----

TEST(Mathf, RepeatWrapsIntoHalfOpenRange) {
    struct Case {
        float t, length, expected;
    };
    // Results lie in [0, length), also for negative t: -10 + 360 = 350 and -0.5 + 2 = 1.5. A zero
    // or negative length gives 0.
    const Case table[] = {
        {370, 360, 10}, {-10, 360, 350}, {360, 360, 0}, {0, 360, 0}, {-720, 360, 0}, {5.5f, 2, 1.5f},
        {-0.5f, 2, 1.5f}, {3, 0, 0}, {3, -2, 0},
    };
    for (const Case& c : table) EXPECT_NEAR(c.expected, mathf::Repeat(c.t, c.length), 1e-4f) << c.t << " " << c.length;
    // A tiny negative would round to the length itself; it must wrap to 0 instead.
    const float r = mathf::Repeat(-1e-7f, 360);
    // Floats near 360 are about 3e-5 apart, so 360 - 1e-7 rounds to 360, which is outside the
    // range.
    EXPECT_TRUE(r >= 0 && r < 360) << r;
    EXPECT_EQ(0.0f, mathf::Repeat(std::numeric_limits<float>::quiet_NaN(), 360));
    EXPECT_EQ(0.0f, mathf::Repeat(std::numeric_limits<float>::infinity(), 360));
}

TEST(Mathf, DeltaAngleIsShortestSigned) {
    struct Case {
        float current, target, expected;
    };
    // Results lie in (-180, 180]: a half turn reads +180 whichever way it is given, and 181
    // becomes 181 - 360 = -179.
    const Case table[] = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180}, {0, 181, -179},
        {720, 5, 5},    {-90, 90, 180}, {45, 45, 0},
    };
    for (const Case& c : table)
        EXPECT_NEAR(c.expected, mathf::DeltaAngle(c.current, c.target), 1e-4f) << c.current << " -> " << c.target;
}

TEST(Mathf, AngleInterpolationGoesTheShortWay) {
    EXPECT_NEAR(355.0f, mathf::LerpAngle(350, 10, 0.25f), 1e-4f);
    // Not wrapped, so a turning value stays continuous; wrap it to read 0.
    EXPECT_NEAR(360.0f, mathf::LerpAngle(350, 10, 0.5f), 1e-4f);
    EXPECT_NEAR(0.0f, mathf::Repeat(mathf::LerpAngle(350, 10, 0.5f), 360), 1e-4f);
    EXPECT_NEAR(370.0f, mathf::LerpAngle(350, 10, 3.0f), 1e-4f);  // t clamped
    EXPECT_NEAR(350.0f, mathf::LerpAngle(350, 10, -1.0f), 1e-4f);
    EXPECT_NEAR(5.0f, mathf::LerpAngle(10, 350, 0.25f), 1e-4f);

    EXPECT_NEAR(355.0f, mathf::MoveTowardsAngle(350, 10, 5), 1e-4f);
    // Just 20 degrees are left and 30 are allowed, so the target itself comes back: 10, not the
    // 370 that LerpAngle gives.
    EXPECT_NEAR(10.0f, mathf::MoveTowardsAngle(350, 10, 30), 1e-4f);
    EXPECT_NEAR(5.0f, mathf::MoveTowardsAngle(10, 350, 5), 1e-4f);
}

TEST(Mathf, SmoothStepEasesAndClamps) {
    EXPECT_FLOAT_EQ(2.0f, mathf::SmoothStep(2, 4, 0));
    EXPECT_FLOAT_EQ(3.0f, mathf::SmoothStep(2, 4, 0.5f));
    EXPECT_FLOAT_EQ(4.0f, mathf::SmoothStep(2, 4, 1));
    EXPECT_FLOAT_EQ(4.0f, mathf::SmoothStep(2, 4, 7));
    EXPECT_FLOAT_EQ(2.0f, mathf::SmoothStep(2, 4, -7));
    // At 0.25, 3 * 0.0625 - 2 * 0.015625 = 0.15625, and the span from 2 to 4 doubles it, giving
    // 2.3125.
    EXPECT_NEAR(2.0f + 2.0f * 0.15625f, mathf::SmoothStep(2, 4, 0.25f), 1e-6f);  // 3t^2 - 2t^3
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The allowed gap grows with the values: 0.5 passes at a million, yet 0.0001 is too much at 1.
    // Near 0 a small fixed gap takes over, or 0 would match nothing but itself.
    const Case table[] = {
        {1, 1 + 1e-7f, true},     {1, 1.0001f, false},   {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 10, false},
        {0, 1e-7f, true},         {0, 1e-5f, false},     {-3, -3, true},            {0.1f + 0.2f, 0.3f, true},
        {1e-20f, -1e-20f, true},  {5, -5, false},
    };
    for (const Case& c : table) EXPECT_EQ(c.expected, mathf::Approximately(c.a, c.b)) << c.a << " vs " << c.b;
    const float inf = std::numeric_limits<float>::infinity();
    // inf - inf is NaN, so a test on the difference alone would call equal infinities different.
    EXPECT_TRUE(mathf::Approximately(inf, inf));
    EXPECT_FALSE(mathf::Approximately(std::numeric_limits<float>::quiet_NaN(), 0));
}

// ---- vectors ----

TEST(Vec3Slerp, InterpolatesDirectionAndLength) {
    // A quarter turn from right (length 2) to forward (length 4): halfway is at
    // 45 degrees with length 3, not the chord midpoint (1, 0, 2).
    const Vec3 half = Vec3::Slerp(Vec3::Right() * 2, Vec3::Forward() * 4, 0.5f);
    // Direction and length are blended separately: 45 degrees between the two and (2 + 4) / 2 = 3,
    // about (2.12, 0, 2.12).
    ExpectVec(Vec3(1, 0, 1).Normalized() * 3, half);
    ExpectVec(Vec3::Forward() * 4, Vec3::Slerp(Vec3::Right() * 2, Vec3::Forward() * 4, 5));
    // Opposite directions: halfway is some perpendicular.
    const Vec3 across = Vec3::Slerp(Vec3::Right(), Vec3::Left(), 0.5f);
    EXPECT_NEAR(1.0f, across.Magnitude(), 1e-5f);
    EXPECT_NEAR(0.0f, Vec3::Dot(across, Vec3::Right()), 1e-5f);
    // No direction to turn from: plain lerp.
    ExpectVec({0, 0.5f, 0}, Vec3::Slerp(Vec3::Zero(), Vec3::Up(), 0.5f));
    ExpectVec({0, 1.5f, 0}, Vec3::Slerp(Vec3::Up(), Vec3::Up() * 2, 0.5f));
}

TEST(Vec3Ops, AngleProjectClampMove) {
    EXPECT_NEAR(90.0f, Vec3::Angle(Vec3::Right(), Vec3::Forward() * 3), 1e-4f);
    EXPECT_NEAR(180.0f, Vec3::Angle(Vec3::Up(), Vec3::Down()), 1e-4f);
    EXPECT_NEAR(45.0f, Vec3::Angle({1, 0, 0}, {1, 1, 0}), 1e-4f);
    // The cosine of 0.001 degrees is about 1 - 1.5e-10, which a float rounds to 1, so an acos of
    // the dot would read 0.
    EXPECT_NEAR(0.001f, Vec3::Angle({1, 0, 0}, {1, std::tan(0.001f * mathf::kDeg2Rad), 0}), 1e-5f);
    EXPECT_EQ(0.0f, Vec3::Angle(Vec3::Zero(), Vec3::Up()));

    // The two projections split a vector into parts that add up again: (0, 2, 0) + (3, 0, 1) = (3,
    // 2, 1). The axis length 5 drops out.
    ExpectVec({0, 2, 0}, Vec3::Project({3, 2, 1}, {0, 5, 0}));
    ExpectVec({3, 0, 1}, Vec3::ProjectOnPlane({3, 2, 1}, {0, 5, 0}));
    ExpectVec(Vec3::Zero(), Vec3::Project({3, 2, 1}, Vec3::Zero()));

    ExpectVec({0, 0, 2}, Vec3::ClampMagnitude({0, 0, 5}, 2));
    ExpectVec({0, 0, 1}, Vec3::ClampMagnitude({0, 0, 1}, 2));
    // A negative limit acts as 0 instead of turning the vector round.
    ExpectVec(Vec3::Zero(), Vec3::ClampMagnitude({0, 0, 1}, -2));

    ExpectVec({1, 0, 0}, Vec3::MoveTowards(Vec3::Zero(), {10, 0, 0}, 1));
    // 0.5 is left and 1 is allowed, so the exact target comes back; in the next line no distance
    // is left, and it must not be divided by.
    EXPECT_EQ(Vec3(10, 0, 0), Vec3::MoveTowards({9.5f, 0, 0}, {10, 0, 0}, 1));
    EXPECT_EQ(Vec3(10, 0, 0), Vec3::MoveTowards({10, 0, 0}, {10, 0, 0}, 0));

    EXPECT_EQ(Vec3::Zero(), Vec3(1e-7f, 0, 0).Normalized());
    ExpectVec({0.6f, 0.8f, 0}, Vec3(3, 4, 0).Normalized());
    EXPECT_EQ(Vec2(), Vec2(0, 0).Normalized());
    EXPECT_EQ(Vec3(1, 1, 1), Vec3::Lerp(Vec3::Zero(), Vec3::One(), 4));
    EXPECT_EQ(Vec2(1, 2), Vec2::Lerp({0, 0}, {2, 4}, 0.5f));
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1), Color::Lerp(Color::Black(), Color::White(), 0.5f));
}

TEST(MathText, ComponentsWithFixedDecimals) {
    EXPECT_EQ("(1.00, 2.00, 3.00)", ToString(Vec3(1, 2, 3)));
    EXPECT_EQ("(-0.50, 0.25)", ToString(Vec2(-0.5f, 0.25f)));
    EXPECT_EQ("(0.0000, 0.0000, 0.0000, 1.0000)", ToString(Quat::Identity()));
    EXPECT_EQ("(1.00, 0.00, 0.00, 0.50)", ToString(Color(1, 0, 0, 0.5f)));
    // The widest float still fits.
    const std::string wide = ToString(Quat(-3e38f, -3e38f, -3e38f, -3e38f));
    // Each component takes 45 characters: a sign, 39 digits, a point and 4 decimals. With
    // separators and brackets that makes 188, and a missing closing bracket would mean the text
    // was cut.
    EXPECT_EQ(')', wide.back()) << wide;
}

}  // namespace
}  // namespace nw
