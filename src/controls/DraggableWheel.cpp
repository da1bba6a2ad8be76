/*
 * Turns pointer presses and drags on a picture into a steering angle and rotates the picture to
 * match. Press measures the hub and stores the starting pointer angle, DragTo hands both to the
 * drag math, and Update brings a wheel that is not held back towards centre. The angle lives
 * outside the object, behind the function pointers given to the constructor.
 */
#include "controls/DraggableWheel.h"

#include "controls/SteeringWheelMath.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace kb {

void DraggableWheel::Start()
{
    if (UI_Element == nullptr)
        UI_Element = GetComponent<Graphic>();
    rectT = UI_Element != nullptr ? UI_Element->gameObject().GetComponent<RectTransform>() : nullptr;
    InitEventsSystem();
    UpdateRect();
}

void DraggableWheel::InitEventsSystem()
{
    // Guards against a second call, which would attach each listener twice and handle every
    // pointer event two times.
    if (UI_Element == nullptr || m_hasEvents)
        return;
    GameObject& element = UI_Element->gameObject();
    EventTrigger* trigger = element.GetComponent<EventTrigger>();
    if (trigger == nullptr)
        trigger = &element.AddComponent<EventTrigger>();
    trigger->AddListener<&DraggableWheel::PressEvent>(EventTrigger::Type::PointerDown, this);
    trigger->AddListener<&DraggableWheel::DragEvent>(EventTrigger::Type::Drag, this);
    trigger->AddListener<&DraggableWheel::ReleaseEvent>(EventTrigger::Type::PointerUp, this);
    m_hasEvents = true;
}

void DraggableWheel::UpdateRect()
{
    if (rectT == nullptr)
        return;
    Vector3 corners[4];
    rectT->GetWorldCorners(corners);
    // Bottom-left and top-right: the middle of the diagonal, whatever the picture's turn.
    float x = corners[0].x;
    float y = corners[2].y;
    float width = corners[2].x - corners[0].x;
    float height = corners[2].y - corners[0].y;
    // Corners (100, 50) and (300, 250) give a width and height of 200 and a hub at (200, 150).
    centerPoint = Vector2(x + width / 2.0f, y - height / 2.0f);
}

void DraggableWheel::PressEvent(const PointerEventData& data) { Press(data.position); }
void DraggableWheel::DragEvent(const PointerEventData& data) { DragTo(data.position); }
void DraggableWheel::ReleaseEvent(const PointerEventData& data) { Release(data.position); }

void DraggableWheel::Press(Vector2 screenPoint)
{
    // The window can change size between presses on the desktop, so the hub is measured again.
    UpdateRect();
    wheelBeingHeld = true;
    // Starts the drag from this touch; otherwise the first move would be measured from where the
    // last one ended.
    wheelPrevAngle = SteeringWheelMath::PointerAngle(screenPoint, centerPoint);
}

void DraggableWheel::DragTo(Vector2 screenPoint)
{
    SteeringWheelMath::Drag(m_angle(), wheelPrevAngle, screenPoint, centerPoint, m_maximumAngle());
}

void DraggableWheel::Release(Vector2 screenPoint)
{
    // The last movement counts before the hold ends, so the return starts from the final angle.
    DragTo(screenPoint);
    wheelBeingHeld = false;
}

void DraggableWheel::Update()
{
    float& angle = m_angle();
    if (!wheelBeingHeld)
        angle = SteeringWheelMath::ReturnToCenter(angle, wheelReleasedSpeed, Time::deltaTime());
    if (rectT != nullptr)
        rectT->SetLocalEulerAngles(Vector3(0.0f, 0.0f, -angle));
    AfterWheelStep();
}

}  // namespace kb
