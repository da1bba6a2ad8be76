#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class Camera;
class CameraController;
class MeshRenderer;

namespace RaveltPhysics {
class RaveltController;
}

/// The extra views over the chase camera: the views button (and key V) steps from the chase
/// view to the cockpit, from there to the top-down view and back to the chase view the camera
/// button had chosen (MobileDrag::nextCamIndex is never touched). While an extra view shows,
/// the chase camera is switched off, so drag-to-orbit has no effect; the cockpit hides the car
/// body, which would fill the screen from the driver's seat (the mirror keeps its own camera).
class ExtraViews : public Component
{
public:
    enum class View { Chase = 0, Cockpit = 1, TopDown = 2 };

    static constexpr float COCKPIT_FIELD_OF_VIEW = 68.0f;  ///< degrees, vertical
    static constexpr float COCKPIT_NEAR_CLIP = 0.05f;      ///< m
    static constexpr float COCKPIT_PITCH = 6.0f;           ///< degrees down from level
    static constexpr float TOP_DOWN_CLEARANCE = 7.5f;      ///< m above the roof, plus the car's length

    /// Whether the views button is switched on in the stored settings (on by default).
    static bool IsSwitchedOn();
    /// The view after `view` in the cycle.
    static View Next(View view);
    static const char* Name(View view);

    CameraController* chase = nullptr;               ///< the chase camera; found at start
    RaveltPhysics::RaveltController* car = nullptr;  ///< the car; found at start

    View view() const { return m_view; }
    /// Views button: steps to the next view.
    void NextView();
    /// Poses the camera for the current extra view now (the frame's late update does this).
    void PlaceCamera();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void Apply(View view);
    void SetBodyShown(bool shown);

    View m_view = View::Chase;
    Camera* m_camera = nullptr;
    MeshRenderer* m_body = nullptr;
    std::vector<MeshRenderer*> m_tyres;  ///< hidden with the body: from the seat only a tyre's top would show
    float m_chaseFieldOfView = 0.0f;
    float m_chaseNearClip = 0.0f;
    Vector3 m_eye{0.0f};     ///< car-local driver's eye
    float m_topHeight = 0.0f;  ///< m above the car's origin
};

}  // namespace kb
