#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class Transform;

/// The menu's orbit camera: one finger dragging where no button is turns the camera round the
/// car (a finger that came down on a button never does); the view eases towards the dragged
/// angles, twice as fast once the finger lets go.
class CameraRotate : public Component
{
public:
    Transform* targetObject = nullptr;  ///< orbit centre; "Cam Target" in front of the camera when unset
    Vector3 targetOffset{0.0f};         ///< metres, subtracted from the camera position
    float averageDistance = 5.0f;       ///< metres: starting orbit distance
    float maxDistance = 20.0f;          ///< metres
    float minDistance = 0.6f;           ///< metres
    float xSpeed = 200.0f;              ///< yaw per unit of the pointer's horizontal axis, x 0.02 degrees
    float ySpeed = 200.0f;              ///< pitch per unit of the pointer's vertical axis, x 0.02 degrees
    int yMinLimit = -80;                ///< degrees of pitch
    int yMaxLimit = 80;                 ///< degrees of pitch
    float zoomDampening = 5.0f;         ///< smoothing rate, per second at the 0.02 s step
    /// Pointer axis units per screen pixel of finger movement.
    static constexpr float AXIS_PER_PIXEL = 0.1f;

    float xDeg = 0.0f;                  ///< orbit yaw, degrees, signed
    float yDeg = 0.0f;                  ///< orbit pitch, degrees, signed (positive looks down)
    float currentDistance = 5.0f;
    float desiredDistance = 5.0f;
    Quaternion currentRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion desiredRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 position{0.0f};

    /// Yaw and pitch, signed in -180..180, of a rotation's Euler angles.
    static Vector2 SignedOrbitAngles(const Quaternion& rotation);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    static constexpr int NO_FINGER = -1;
    int m_uiFingerId = NO_FINGER;  ///< the finger that came down on the interface, until it lifts
};

}  // namespace kb
