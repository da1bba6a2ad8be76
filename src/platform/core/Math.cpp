/*
 * Implements the scalar, vector and quaternion helpers on top of glm. The functions keep no state;
 * SmoothDamp's velocity belongs to the caller, who passes the same variable each step. Angles
 * cross the interface in degrees and become radians only around the trigonometric calls.
 * Degenerate input, such as a zero vector to normalise, mostly gets an explicit fallback of zero
 * or identity, and other helpers build on those fallbacks.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace kb {

namespace Mathf {

float InverseLerp(float a, float b, float value)
{
    if (a == b)
        return 0.0f;
    // Also works for a descending range: a = 10, b = 0, value = 2.5 gives -7.5 / -10 = 0.75.
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta)
{
    // Landing exactly on the target when it is within reach prevents overshoot and jitter around
    // it.
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

float Repeat(float t, float length)
{
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target)
{
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which the next
    // step turns into -20, the short way round.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed)
{
    // Closed-form critically damped spring (Game Programming Gems 4, ch. 1.10).
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. With current 0, target 10, maxSpeed 5 and smoothTime
    // 1, change goes from -10 to -5 and the spring aims at 5 for this step.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Both comparisons agree when the step has passed the real target, which is why it was saved
    // before the clamp. The result then stops on the target with zero velocity.
    if ((originalTarget - current > 0.0f) == (output > originalTarget))
    {
        output = originalTarget;
        velocity = deltaTime > 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
    }
    return output;
}

bool Approximately(float a, float b)
{
    // The tolerance is relative for magnitudes above 8 and a fixed 8e-6 below that, so values near
    // zero can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}
}  // namespace Mathf

namespace Vec {

Vector3 Normalized(const Vector3& v)
{
    float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vector3(0.0f);
}

Vector2 Normalized(const Vector2& v)
{
    float m = std::sqrt(glm::dot(v, v));
    return m > 1e-5f ? v / m : Vector2(0.0f);
}

float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance)
{
    Vector3 delta = target - current;
    float distance = Magnitude(delta);
    // The zero test keeps the division below from seeing a zero distance when maxDistance is
    // negative.
    if (distance <= maxDistance || distance == 0.0f)
        return target;
    return current + delta / distance * maxDistance;
}

Vector3 Project(const Vector3& v, const Vector3& onNormal)
{
    float sqr = glm::dot(onNormal, onNormal);
    if (sqr < Mathf::Epsilon)
        return Vector3(0.0f);
    return onNormal * (glm::dot(v, onNormal) / sqr);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

float Angle(const Vector3& from, const Vector3& to)
{
    float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denominator < 1e-15f)
        return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    float cosine = Mathf::Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis)
{
    float unsignedAngle = Angle(from, to);
    // With axis up, forward to right gives +90 and right to forward -90. Parallel and opposite
    // vectors have a zero cross product, which Sign counts as positive.
    float sign = Mathf::Sign(glm::dot(axis, glm::cross(from, to)));
    return unsignedAngle * sign;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength)
{
    // Comparing squares saves the root for vectors already short enough. (3, 4, 0) with maxLength
    // 2 has 25 > 4 and becomes (1.2, 1.6, 0).
    float sqr = SqrMagnitude(v);
    if (sqr > maxLength * maxLength)
        return v / std::sqrt(sqr) * maxLength;
    return v;
}

Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
}  // namespace Vec

namespace Quat {
Quaternion AngleAxis(float degrees, const Vector3& axis)
{
    Vector3 n = Vec::Normalized(axis);
    if (Vec::SqrMagnitude(n) == 0.0f)
        return identity;
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

Quaternion Euler(float x, float y, float z)
{
    // Applied z first, then x, then y: q = qy * qx * qz, multiplied out on half angles.
    const float half = 0.5f * Mathf::Deg2Rad;
    float sx = std::sin(x * half), cx = std::cos(x * half);
    float sy = std::sin(y * half), cy = std::cos(y * half);
    float sz = std::sin(z * half), cz = std::cos(z * half);
    return Quaternion(cy * cx * cz + sy * sx * sz, cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
                      cy * cx * sz - sy * sx * cz);
}

Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

namespace {
float WrapDegrees(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    // Adding 360 to a tiny negative angle can round to 360 itself; this folds such results, and
    // those just below, to 0.
    if (wrapped >= 359.9999f)
        wrapped = 0.0f;
    return wrapped;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& qIn)
{
    // For M = Ry * Rx * Rz: m12 = -sin x, m02/m22 give y, m10/m11 give z (row, column).
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    auto at = [&m](int row, int col) { return m[col][row]; };
    float sinX = -at(1, 2);
    float x, y, z;
    // With x at 90 or -90, y and z turn about the same axis and only their combination can be
    // recovered. z is set to 0 and y carries the whole turn.
    if (std::fabs(sinX) > 0.99999f)
    {
        x = std::copysign(90.0f, sinX);
        y = std::atan2(-at(2, 0), at(0, 0)) * Mathf::Rad2Deg;
        z = 0.0f;
    }
    else
    {
        x = std::asin(sinX) * Mathf::Rad2Deg;
        y = std::atan2(at(0, 2), at(2, 2)) * Mathf::Rad2Deg;
        z = std::atan2(at(1, 0), at(1, 1)) * Mathf::Rad2Deg;
    }
    return {WrapDegrees(x), WrapDegrees(y), WrapDegrees(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up)
{
    Vector3 f = Vec::Normalized(forward);
    if (Vec::SqrMagnitude(f) == 0.0f)
        return identity;
    Vector3 r = glm::cross(up, f);
    // `up` is (nearly) parallel to the view direction or zero, so it gives no right vector; the
    // shortest turn from forward is used instead.
    if (Vec::SqrMagnitude(r) < 1e-10f)
        return FromToRotation(Vec::forward, f);
    r = Vec::Normalized(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to)
{
    Vector3 a = Vec::Normalized(from);
    Vector3 b = Vec::Normalized(to);
    if (Vec::SqrMagnitude(a) == 0.0f || Vec::SqrMagnitude(b) == 0.0f)
        return identity;
    float cosine = glm::dot(a, b);
    // Opposite vectors would make the quaternion below all zeros. Any perpendicular axis serves
    // for the half turn; right is tried first, and up when `a` itself lies along right.
    if (cosine < -0.999999f)
    {
        Vector3 axis = glm::cross(Vec::right, a);
        if (Vec::SqrMagnitude(axis) < 1e-6f)
            axis = glm::cross(Vec::up, a);
        return glm::angleAxis(Mathf::PI, Vec::Normalized(axis));
    }
    Vector3 axis = glm::cross(a, b);
    // (1 + cos, cross product) is a multiple of the half-angle quaternion, so normalising it
    // yields the rotation without trigonometry.
    return glm::normalize(Quaternion(1.0f + cosine, axis.x, axis.y, axis.z));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    t = Mathf::Clamp01(t);
    // b and -b are the same rotation; taking the one on a's side gives the shorter arc and keeps
    // the mix away from zero length.
    Quaternion target = glm::dot(a, b) < 0.0f ? -b : b;
    Quaternion mixed(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
                     a.z + (target.z - a.z) * t);
    return glm::normalize(mixed);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}

float Angle(const Quaternion& a, const Quaternion& b)
{
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    // Angles below about 0.16 degrees count as 0, so RotateTowards finishes by returning its
    // target exactly.
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees)
{
    float angle = Angle(from, to);
    if (angle == 0.0f)
        return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Normalized(const Quaternion& q) { return glm::normalize(q); }
}  // namespace Quat

}  // namespace kb
