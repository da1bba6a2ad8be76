#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace kb {

class Camera;
class GameObject;
class MobileDrag;
class Rigidbody;

namespace RaveltPhysics {
class RaveltController;
}

/// The third-person camera of the driving scenes. Sits on a rig without a parent; the
/// rendering camera is on a child node (`pivot`). Every frame, after the car has moved, it
/// follows the car from behind (or from the front in the second view), orbits by the drag
/// pad's movement, leans into slides, comes closer at speed and keeps out of walls with a
/// sphere cast from the car. Where an obstacle close behind (a parked car at the end of a tight
/// gap, the back wall of a bay) would pull it in nearer than a comfortable distance, it rises
/// about the car over the obstacle and looks down more steeply instead, easing up and back
/// down; the raised line is cast too, so it never passes through a wall or an overhang. It
/// only queries the physics world and never drives the car. Reports itself as the "camera"
/// section of --state-json.
class CameraController : public Component
{
public:
    RaveltPhysics::RaveltController* playerCar = nullptr;  ///< the car followed; found at start
    Rigidbody* playerRigid = nullptr;                      ///< the car's body; found at start
    Camera* cam = nullptr;                                 ///< the rendering camera in the rig; found at start
    GameObject* pivot = nullptr;                           ///< the camera's node; found at start
    int collisionMask = Physics::DEFAULT_RAYCAST_LAYERS;   ///< layers the camera keeps out of

    float orbitX = 0.0f;          ///< degrees, orbit yaw
    float orbitY = 0.0f;          ///< degrees, orbit pitch
    float minOrbitY = -20.0f;     ///< degrees
    float maxOrbitY = 80.0f;      ///< degrees
    float orbitXSpeed = 7.5f;     ///< degrees per drag pixel, before the 0.02 factor
    float orbitYSpeed = 5.0f;     ///< degrees per drag pixel, before the 0.02 factor
    Quaternion currentRotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< smoothed orbit rotation
    Quaternion wantedRotation{1.0f, 0.0f, 0.0f, 0.0f};   ///< orbit rotation aimed at this frame
    float TPSTiltAngle = 0.0f;    ///< degrees, lean from sideways speed
    Vector3 targetPosition{0.0f}; ///< rig position before the wall check
    float TPSDistance = 6.0f;     ///< m behind the car; the car's viewDistance at start
    float TPSHeight = 2.0f;       ///< m above the car; the car's viewHeight at start
    float TPSRotationDamping = 5.0f;  ///< 1/s, orbit rotation smoothing rate
    float TPSTiltMaximum = 15.0f;     ///< degrees, lean limit
    float TPSTiltMultiplier = 2.0f;   ///< lean gain
    float TPSYawAngle = 0.0f;         ///< degrees, constant roll of the rig
    float TPSPitchAngle = 7.0f;       ///< degrees, extra downward pitch at low speed
    bool TPSFreeRotation = false;     ///< place the rig by its own rotation instead of currentRotation
    Vector3 upVector{0.0f, 0.2f, 0.0f};  ///< m above the car's origin where the wall casts start
    float comfortShare = 0.55f;   ///< share (0..1) of the wanted distance below which an obstacle raises the camera
    float raiseStep = 5.0f;       ///< degrees between the raised lines tried over an obstacle
    float maxRaise = 45.0f;       ///< degrees the camera may rise about the car
    float maxElevation = 70.0f;   ///< degrees above level the line from the car to the camera never passes
    float raiseRate = 4.0f;       ///< 1/s, smoothing rate while rising
    float lowerRate = 1.5f;       ///< 1/s, smoothing rate while coming back down
    float raiseAngle = 0.0f;      ///< degrees the camera is raised over an obstacle now (smoothed); 0 when clear

    /// Finds the camera, the drag pad and the car (runs before the first frame).
    void Initialize();
    /// The follow step for this frame (ends with Orbit()).
    void Tps(Transform& rig);
    /// Orbit input: clamps orbitY, then adds the drag pad's latest movement.
    void Orbit();
    /// View switch: no lean, camera node back to the rig, no orbit, perspective, no parent.
    void Reset();

    /// Lean in degrees for the sideways speed vx (m/s, car axes).
    static float LeanAngle(float vx, float multiplier, float maximum);
    /// Share of distance and height kept at a speed (m/s): 1 at rest, 0.75 from 50 m/s.
    static float DistanceFactor(float speed);
    /// Share of the extra pitch kept at a speed (m/s): 1 at rest, 0.75 from 100 km/h.
    static float PitchFactor(float speed);
    /// Orbit rotation: the car's rotation turned by orbitX about up, then by 180 deg about up
    /// in the front view (view 1) or by orbitY about right otherwise.
    static Quaternion OrbitRotation(const Quaternion& carRotation, float orbitX, float orbitY, int viewIndex);
    /// The unit `direction` turned up about the level axis across it by `degrees`, its angle
    /// above level kept at or under `maxElevationDegrees`; a vertical direction is returned as is.
    static Vector3 Raised(const Vector3& direction, float degrees, float maxElevationDegrees);

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    /// Clear distance along `direction` from `origin` for the camera's sphere, up to `reach`.
    float ClearDistance(const Vector3& origin, const Vector3& direction, float radius, float reach) const;
    /// The raise (degrees) the camera aims at this frame: the least raised line with a
    /// comfortable clear distance, else the clearest one, 0 when the level line is comfortable.
    float WantedRaise(const Vector3& origin, const Vector3& direction, float radius, float reach, float levelClear) const;

    MobileDrag* m_drag = nullptr;
    Camera* m_camera = nullptr;
    bool m_hasWarnedMissing = false;
};

}  // namespace kb
