#pragma once

#include "controls/SteeringWheelMath.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Session.h"

namespace kb {

class Graphic;
class RectTransform;
struct PointerEventData;

/// The class-wide values of one wheel class, kept for the run in the Session.
struct SharedWheelState
{
    float wheelAngle = 0.0f;                                        ///< degrees, positive clockwise
    float maximumSteeringAngle = SteeringWheelMath::MAXIMUM_ANGLE;  ///< degrees each way
};

/// The shared values of the wheel class `Wheel` (a separate set per class).
template <class Wheel>
SharedWheelState& SharedWheelStateOf()
{
    struct Slot : SharedWheelState
    {
    };
    return Session::Get<Slot>();
}

/// An on-screen wheel turned by dragging a finger around its hub (UISteering, Steering).
/// The angle it turns is a class-wide value of the concrete wheel (SharedWheelStateOf), shared
/// by every wheel of that class and kept across scene loads. A released wheel returns to centre
/// at `wheelReleasedSpeed`; the picture turns clockwise for a positive angle.
class DraggableWheel : public Component
{
public:
    Graphic* UI_Element = nullptr;       ///< the wheel picture: takes the pointer and turns
    RectTransform* rectT = nullptr;      ///< the picture's rectangle, taken at start
    Vector2 centerPoint{0.0f};           ///< px, the hub on screen (bottom-left origin)
    float wheelReleasedSpeed = 200.0f;   ///< degrees per second back to centre when released
    float wheelPrevAngle = 0.0f;         ///< degrees 0..180, pointer angle at the previous event
    bool wheelBeingHeld = false;         ///< a pointer (or a mapped key) holds the wheel

    void PressEvent(const PointerEventData& data);
    void DragEvent(const PointerEventData& data);
    void ReleaseEvent(const PointerEventData& data);
    /// Attaches the three pointer listeners to the picture's event trigger (made if missing).
    void InitEventsSystem();
    /// Computes centerPoint from the picture's screen corners.
    void UpdateRect();

    // Screen-point forms of the pointer handlers (tests, and the desktop mapping).
    void Press(Vector2 screenPoint);
    void DragTo(Vector2 screenPoint);
    void Release(Vector2 screenPoint);

protected:
    /// `angle` and `maximumAngle` reach the concrete class's class-wide values.
    DraggableWheel(float& (*angle)(), float& (*maximumAngle)()) : m_angle(angle), m_maximumAngle(maximumAngle) {}
    void Start() override;
    void Update() override;
    /// After the frame's return step and the picture's turn.
    virtual void AfterWheelStep() {}

private:
    float& (*m_angle)();
    float& (*m_maximumAngle)();
    bool m_hasEvents = false;
};

}  // namespace kb
