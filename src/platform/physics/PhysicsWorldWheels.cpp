// The wheels of the physics world: each body's weight shared among its wheel colliders, and
// their suspension rays and spring forces, once per step before the solver.

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace kb {

void PhysicsWorld::Impl::ComputeSprungMasses(int index)
{
    BodySlot& b = bodies[std::size_t(index)];
    const int n = int(b.wheels.size());
    if (n == 0)
        return;
    const float mass = b.rigidbody->m_mass;
    Vector3 bodyPosition;
    Quaternion bodyRotation;
    backend.GetBodyPose(b.body, bodyPosition, bodyRotation);
    const Vector3 com = backend.BodyCenterOfMass(b.body);
    const Quaternion inv = glm::inverse(bodyRotation);
    // The masses m_i sum to the body's mass and balance about the centre of mass in the
    // body's ground plane (x, z): A·m = (M, 0, 0) with rows 1, x_i, z_i. With more wheels
    // than constraints, the solution closest to an even share is taken (least norm).
    sprungScratch.resize(std::size_t(3 * n));
    double* x = sprungScratch.data();
    double* z = x + n;
    double* shares = z + n;
    const int count = n;
    for (int i = 0; i < count; ++i)
    {
        const WheelCollider& w = static_cast<const WheelCollider&>(*colliders[std::size_t(b.wheels[std::size_t(i)])].collider);
        const Vector3 local = inv * (w.transform().TransformPoint(w.center) - bodyPosition) - com;
        x[i] = local.x;
        z[i] = local.z;
    }
    const double even = double(mass) / count;
    double lambda[3] = {0.0, 0.0, 0.0};
    bool solved = false;
    {
        double sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0;
        for (int i = 0; i < count; ++i)
        {
            sx += x[i];
            sz += z[i];
            sxx += x[i] * x[i];
            szz += z[i] * z[i];
            sxz += x[i] * z[i];
        }
        // Residual of the even share: (0, -Σx·even, -Σz·even).
        const double r[3] = {0.0, -sx * even, -sz * even};
        const double m[3][3] = {{double(count), sx, sz}, {sx, sxx, sxz}, {sz, sxz, szz}};
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        const double scale = std::max(1e-9, sxx * szz);
        if (count >= 3 && std::abs(det) > 1e-9 * scale * count)
        {
            // Cramer's rule.
            for (int k = 0; k < 3; ++k)
            {
                double mk[3][3];
                for (int row = 0; row < 3; ++row)
                    for (int col = 0; col < 3; ++col)
                        mk[row][col] = col == k ? r[row] : m[row][col];
                lambda[k] = (mk[0][0] * (mk[1][1] * mk[2][2] - mk[1][2] * mk[2][1]) -
                             mk[0][1] * (mk[1][0] * mk[2][2] - mk[1][2] * mk[2][0]) +
                             mk[0][2] * (mk[1][0] * mk[2][1] - mk[1][1] * mk[2][0])) /
                            det;
            }
            solved = true;
        }
        else
        {
            // Wheels in a line: balance along the line's longer spread only.
            const bool useZ = szz - sz * sz / count >= sxx - sx * sx / count;
            const double s1 = useZ ? sz : sx;
            const double s2 = useZ ? szz : sxx;
            const double d2 = count * s2 - s1 * s1;
            if (count >= 2 && std::abs(d2) > 1e-12)
            {
                const double rr = useZ ? r[2] : r[1];
                lambda[0] = (-s1 * rr) / d2;
                const double l1 = (count * rr) / d2;
                lambda[useZ ? 2 : 1] = l1;
                solved = true;
            }
        }
    }
    // With the centre of mass outside the wheels some shares come out negative: those wheels
    // carry nothing and the others share the whole mass in proportion.
    double total = 0.0;
    for (int i = 0; i < count; ++i)
    {
        shares[i] = std::max(0.0, solved ? even + lambda[0] + lambda[1] * x[i] + lambda[2] * z[i] : even);
        total += shares[i];
    }
    for (int i = 0; i < n; ++i)
    {
        auto& w = static_cast<WheelCollider&>(*colliders[std::size_t(b.wheels[std::size_t(i)])].collider);
        w.m_sprungMass = total > 0.0 ? float(shares[i] * mass / total) : 0.0f;
    }
}

void PhysicsWorld::Impl::SimulateWheels(int index)
{
    if (bodies[std::size_t(index)].wheels.empty())
        return;
    ComputeSprungMasses(index);
    BodySlot& b = bodies[std::size_t(index)];
    bool keepAwake = false;
    for (int w : b.wheels)
        keepAwake |= static_cast<const WheelCollider&>(*colliders[std::size_t(w)].collider).motorTorque != 0.0f;
    if (keepAwake)
        backend.WakeBody(b.body);
    bool isSleeping = backend.IsBodySleeping(b.body);
    for (int w : b.wheels)
    {
        auto& wheel = static_cast<WheelCollider&>(*colliders[std::size_t(w)].collider);
        const Transform& t = wheel.transform();
        const Vector3 up = t.up();
        const Vector3 centre = t.TransformPoint(wheel.center);
        const float travel = std::max(0.0f, wheel.suspensionDistance);
        const float radius = std::max(0.0f, wheel.radius);
        const float reach = travel + radius;
        const int layer = wheel.gameObject().layer();
        MaskFilter filter(*this, PhysicsSettings::CollisionMask(layer), false, index);
        bullet::QueryHit q;
        const bool grounded = reach > 0.0f && backend.RayCastNear(centre, centre - up * reach, filter, q,
                                                                  groundNeighbourhoods[std::size_t(w)]);
        auto* ground = grounded ? static_cast<Collider*>(q.user) : nullptr;
        if (isSleeping)
        {
            // A sleeping body keeps its ground hits; if what is under a wheel changed (the
            // ground went away, or another collider came), the body wakes and carries on.
            if (grounded == wheel.m_isGrounded && ground == wheel.m_hit.collider)
                continue;
            backend.WakeBody(b.body);
            isSleeping = false;
        }
        if (!grounded)
        {
            wheel.ClearGround();
            continue;
        }
        const float distance = q.fraction * reach;
        const float compression = std::clamp(reach - distance, 0.0f, travel);
        const int groundBody = BodyOf(ground);
        const Vector3 groundVelocity = groundBody >= 0
                                           ? backend.BodyPointVelocity(bodies[std::size_t(groundBody)].body, q.point)
                                           : Vector3(0.0f);
        const Vector3 relative = backend.BodyPointVelocity(b.body, q.point) - groundVelocity;
        const float compressionSpeed = -glm::dot(relative, up);
        const JointSpring& spring = wheel.suspensionSpring;
        const float force = std::max(0.0f, spring.spring * compression + spring.damper * compressionSpeed);
        if (force > 0.0f)
        {
            // The force acts along the ground normal, as a tyre's contact pushes: along the
            // tilted strut of a pitched or rolled body it would have a part in the ground plane
            // that pushes a parked car along (a 0.5 degree pitch gives ~100 N on a 1,150 kg car),
            // which only the game's tire forces could hold, and only while the car creeps.
            const Vector3 push = q.normal * force;
            // No wake-up: a car standing on its springs must still be able to fall asleep.
            backend.AddBodyForceAt(b.body, push, q.point, bullet::ForceKind::Force, false);
            if (groundBody >= 0 && !bodies[std::size_t(groundBody)].builtKinematic)
                backend.AddBodyForceAt(bodies[std::size_t(groundBody)].body, -push, q.point,
                                       bullet::ForceKind::Force, false);
        }
        const Vector3 steered = Quat::AngleAxis(wheel.steerAngle, up) * t.forward();
        Vector3 side = glm::cross(q.normal, steered);
        side = glm::dot(side, side) > 1e-12f ? glm::normalize(side) : t.right();
        WheelHit& hit = wheel.m_hit;
        hit.point = q.point;
        hit.normal = q.normal;
        hit.sidewaysDir = side;
        hit.forwardDir = glm::normalize(glm::cross(side, q.normal));
        hit.force = force;
        hit.forwardSlip = 0.0f;
        hit.sidewaysSlip = 0.0f;
        hit.collider = ground;
        wheel.m_isGrounded = true;
        wheel.m_compression = travel > 0.0f ? compression / travel : 1.0f;
    }
}

}  // namespace kb
