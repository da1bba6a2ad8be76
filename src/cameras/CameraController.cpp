/*
 * Moves a camera rig after its car once a frame. Tps turns the orbit angles and the car's rotation
 * into a smoothed rotation, places and aims the rig from it, then casts from the car towards that
 * place to shorten the line or raise it over an obstacle. Orbit runs last, so a frame's drag input
 * shows in the next frame's rotation. currentRotation and raiseAngle carry the smoothing between
 * frames, and the rig follows nothing until Initialize has found the car, its body and the drag
 * pad.
 */
#include "cameras/CameraController.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "cameras/MobileDrag.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/StateReport.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltView.h"

namespace kb {

// The sign opposes vx, and below 1 m/s both factors shrink, so small slips barely lean. With
// multiplier 2 and maximum 15, vx = 10 gives 30 * -1 * 0.2 = -6 degrees. From 50 m/s the size is
// 30, twice the maximum, so a caller that needs the limit must clamp.
float CameraController::LeanAngle(float vx, float multiplier, float maximum)
{
    return multiplier * maximum * Mathf::Clamp(-vx, -1.0f, 1.0f) * std::fmin(std::fabs(vx) / 50.0f, 1.0f);
}

float CameraController::DistanceFactor(float speed)
{
    return 1.0f - 0.25f * std::fmin(std::fabs(speed) * 2.0f / 100.0f, 1.0f);
}

float CameraController::PitchFactor(float speed)
{
    // The 3.6 turns m/s into km/h: 10 m/s is 36 km/h, which keeps 1 - 0.25 * 0.36 = 0.91.
    return 1.0f - 0.25f * std::fmin(std::fabs(speed) * 3.6f / 100.0f, 1.0f);
}

Quaternion CameraController::OrbitRotation(const Quaternion& carRotation, float orbitX, float orbitY, int viewIndex)
{
    Quaternion turn = Quat::AngleAxis(orbitX, Vec::up);
    // This turn acts in the frame already turned by orbitX, so the pitch is about the orbit's own
    // right axis. View 1 ignores orbitY.
    Quaternion second = viewIndex == 1 ? Quat::AngleAxis(180.0f, Vec::up) : Quat::AngleAxis(orbitY, Vec::right);
    return Quat::Normalized(carRotation * turn * second);
}

Vector3 CameraController::Raised(const Vector3& direction, float degrees, float maxElevationDegrees)
{
    const Vector3 level(direction.x, 0.0f, direction.z);
    const float levelLength = Vec::Magnitude(level);
    // A vertical line has no heading to keep, and its level length is no usable divisor; a zero
    // direction leaves here too.
    if (levelLength < 1e-5f)
        return direction;
    const float elevation = std::atan2(direction.y, levelLength) * Mathf::Rad2Deg;
    // The inner fmax keeps a line that is already steeper than the limit from being lowered. With
    // a limit of 70, a 20 degree line raised by 60 stops at 70, while a 75 degree line stays at
    // 75.
    const float raised = std::fmin(elevation + degrees, std::fmax(elevation, maxElevationDegrees)) * Mathf::Deg2Rad;
    return level / levelLength * std::cos(raised) + Vec::up * std::sin(raised);
}

void CameraController::Start()
{
    Initialize();
    StateReport::AddSection(this, "camera", [this](nlohmann::json& out) {
        const Vector3 p = transform().position();
        out["position"] = {p.x, p.y, p.z};
        out["raiseAngle"] = raiseAngle;
    });
}

void CameraController::OnDestroy() { StateReport::RemoveSections(this); }

// Uses playerCar unchecked; Tps returns early without a car, before it gets here or to
// WantedRaise.
float CameraController::ClearDistance(const Vector3& origin, const Vector3& direction, float radius, float reach) const
{
    return playerCar->SphereRaycastOthers(origin, direction, radius, reach, collisionMask);
}

float CameraController::WantedRaise(const Vector3& origin, const Vector3& direction, float radius, float reach,
                                    float levelClear) const
{
    const float comfortable = comfortShare * reach;
    // A step of zero or less would keep the loop below from ever reaching maxRaise.
    if (levelClear >= comfortable || raiseStep <= 0.0f)
        return 0.0f;
    float bestRaise = 0.0f;
    float bestClear = levelClear;
    // The small tolerance keeps the last try at maxRaise despite rounding in the repeated
    // additions. Steps of 5 up to 45 mean at most nine casts a frame.
    for (float raise = raiseStep; raise <= maxRaise + 1e-3f; raise += raiseStep)
    {
        const Vector3 raised = Raised(direction, raise, maxElevation);
        const float clear = ClearDistance(origin, raised, radius, reach);
        if (clear >= comfortable)
            return raise;
        // Only a clearly longer line is worth the climb (a wall straight behind gives a little
        // more room at every angle).
        if (clear > bestClear + 0.25f)
        {
            bestClear = clear;
            bestRaise = raise;
        }
    }
    return bestRaise;
}

void CameraController::Initialize()
{
    m_camera = gameObject().GetComponentInChildren<Camera>(true);
    cam = m_camera;
    m_drag = FindObjectOfType<MobileDrag>(true);
    playerCar = FindObjectOfType<RaveltPhysics::RaveltController>();
    playerRigid = playerCar != nullptr ? playerCar->GetComponent<Rigidbody>() : nullptr;
    if (playerCar != nullptr)
    {
        // The car's own view values replace the defaults, and do so again on each call, so a
        // distance set by hand must be set afterwards.
        if (auto* view = playerCar->GetComponent<RaveltPhysics::RaveltView>())
        {
            TPSDistance = view->viewDistance;
            TPSHeight = view->viewHeight;
        }
    }
    pivot = m_camera != nullptr ? &m_camera->gameObject() : nullptr;
}

void CameraController::LateUpdate() { Tps(transform()); }

void CameraController::Tps(Transform& rig)
{
    if (playerCar == nullptr || playerRigid == nullptr || m_drag == nullptr)
    {
        // The step needs the car, its body and the drag pad; without them the camera stays put.
        if (!m_hasWarnedMissing)
        {
            Log::Warning("camera", "driving camera has no car, car body or drag pad; not following");
            m_hasWarnedMissing = true;
        }
        return;
    }

    const float dt = Time::deltaTime();
    Transform& car = playerCar->transform();
    const Vector3 carPosition = car.position();
    const Quaternion carRotation = car.rotation();
    const Vector3 velocity = playerRigid->velocity();
    const float speed = Vec::Magnitude(velocity);

    wantedRotation = OrbitRotation(carRotation, orbitX, orbitY, m_drag->nextCamIndex);
    // Snapping during the first second keeps the view from swinging in from the identity rotation
    // that currentRotation starts with.
    if (Time::time() > 1.0f)
        currentRotation = Quat::Lerp(currentRotation, wantedRotation, TPSRotationDamping * dt);
    else
        currentRotation = wantedRotation;

    const float vx = car.InverseTransformDirection(velocity).x;
    TPSTiltAngle = LeanAngle(vx, TPSTiltMultiplier, TPSTiltMaximum);

    const float kd = DistanceFactor(speed);
    const Quaternion placing = TPSFreeRotation ? rig.rotation() : currentRotation;
    // Distance and height shrink together: 6 m and 2 m at 25 m/s (kd 0.875) become 5.25 m and 1.75
    // m. The height is along world up, so it does not tilt with the car.
    targetPosition = carPosition - (placing * Vec::forward) * TPSDistance * kd + Vec::up * TPSHeight * kd;
    rig.SetPosition(targetPosition);

    Transform* camNode = pivot != nullptr ? &pivot->transform() : nullptr;
    // Moves the camera node sideways by a tenth of the lean, while the later step pulls it back to
    // zero. At 1/60 s the two pulls are 0.05 and 1/6, so a steady lean settles at 0.2 of the
    // target: -15 degrees aims at -1.5 m and holds about -0.3 m.
    if (camNode != nullptr)
        camNode->SetLocalPosition(
            Vec::Lerp(camNode->localPosition(), Vector3(TPSTiltAngle / 10.0f, 0.0f, 0.0f), Mathf::Clamp01(dt * 3.0f)));

    // Only the yaw of this aim survives; pitch and roll are replaced below. It has to follow
    // SetPosition, as the yaw depends on where the rig stands.
    rig.LookAt(carPosition, Vec::up);

    const float kp = PitchFactor(speed);
    const float pitch = Quat::EulerAngles(currentRotation).x + TPSPitchAngle * kp;
    const float yaw = rig.eulerAngles().y;
    // LeanAngle can exceed the maximum, so the roll is limited here: a lean of -30 rolls the rig
    // by 15 degrees, not 30.
    const float roll = TPSYawAngle - Mathf::Clamp(TPSTiltAngle, -TPSTiltMaximum, TPSTiltMaximum);
    rig.SetEulerAngles(Vector3(pitch, yaw, roll));

    if (camNode != nullptr)
    {
        camNode->SetLocalPosition(Vec::Lerp(camNode->localPosition(), Vec::zero, Mathf::Clamp01(dt * 10.0f)));
        camNode->SetLocalRotation(Quat::Lerp(camNode->localRotation(), Quat::identity, dt * 10.0f));
    }

    const Vector3 offset = rig.position() - carPosition;
    const float length = Vec::Magnitude(offset);
    const Vector3 direction = length > 0.00001f ? offset / length : Vec::zero;
    if (m_camera != nullptr)
    {
        const Vector3 origin = carPosition + upVector;
        // Half the height of the near plane plus 0.1 m. At 55 degrees and 0.3 m that is about
        // 0.156 + 0.1 = 0.256 m.
        const float radius = m_camera->nearClipPlane * std::tan(m_camera->fieldOfView * 0.5f * Mathf::Deg2Rad) + 0.1f;
        const float reach = length - m_camera->nearClipPlane;
        float distance = ClearDistance(origin, direction, radius, reach);

        const float wanted = WantedRaise(origin, direction, radius, reach, distance);
        // Rising is quicker than settling: at 0.02 s a frame closes 8% of the gap upwards but 3%
        // downwards with the default rates.
        if (Time::time() > 1.0f)
            raiseAngle += (wanted - raiseAngle) * Mathf::Clamp01((wanted > raiseAngle ? raiseRate : lowerRate) * dt);
        else
            raiseAngle = wanted;
        // The easing only approaches zero, so the last trace is cut off; this also ends the second
        // cast and the added pitch.
        if (wanted == 0.0f && raiseAngle < 0.05f)
            raiseAngle = 0.0f;  // settled: the open-road pose exactly

        Vector3 line = direction;
        if (raiseAngle > 0.0f)
        {
            line = Raised(direction, raiseAngle, maxElevation);
            // The raised line is cast on its own: it never ends inside a wall or an overhang.
            distance = ClearDistance(origin, line, radius, reach);
            // Rising about the car, the camera looks down by as much more to keep the car in view.
            const float risen = Vec::Angle(direction, line);
            // Uses the measured angle because Raised may stop early: a 40 degree line raised by 45
            // ends at 70, so the pitch grows by 30.
            rig.SetEulerAngles(Vector3(pitch + risen, yaw, roll));
        }
        rig.SetPosition(origin + line * distance);
    }
    else
    {
        // With no camera there is no near plane to size a sphere from, so a plain ray limits the
        // rig and raiseAngle keeps its last value.
        rig.SetPosition(playerCar->RaycastOthers(carPosition, rig.position(), collisionMask));
    }

    Orbit();
}

void CameraController::Orbit()
{
    // The clamp comes before the addition, so the next frame may exceed the limits by one step.
    orbitY = Mathf::Clamp(orbitY, minOrbitY, maxOrbitY);
    if (m_drag == nullptr)
        return;
    // Added per frame without the frame time: a pad value of 10 turns the orbit by 10 * 7.5 * 0.02
    // = 1.5 degrees.
    orbitX += m_drag->orbitX * orbitXSpeed * 0.02f;
    orbitY -= m_drag->orbitY * orbitYSpeed * 0.02f;
}

// currentRotation and raiseAngle are left alone, so the next follow step eases on from their old
// values.
void CameraController::Reset()
{
    TPSTiltAngle = 0.0f;
    if (pivot != nullptr)
    {
        pivot->transform().SetLocalPosition(Vec::zero);
        pivot->transform().SetLocalRotation(Quat::identity);
    }
    orbitX = 0.0f;
    orbitY = 0.0f;
    if (m_camera != nullptr)
        m_camera->orthographic = false;
    transform().SetParent(nullptr);
}

}  // namespace kb
