/*
 * Turns drag events on the pad into orbitX and orbitY, and flips the view index for the camera
 * button. Awake hooks up the two listeners, adding an event trigger if the object has none; the
 * private handlers just pass the event on to the public methods.
 */
#include "cameras/MobileDrag.h"

#include "cameras/CameraController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/ui/EventTrigger.h"

namespace kb {

void MobileDrag::Awake()
{
    EventTrigger* trigger = GetComponent<EventTrigger>();
    if (trigger == nullptr)
        trigger = &gameObject().AddComponent<EventTrigger>();
    trigger->AddListener<&MobileDrag::DragEvent>(EventTrigger::Type::Drag, this);
    trigger->AddListener<&MobileDrag::EndDragEvent>(EventTrigger::Type::EndDrag, this);
}

void MobileDrag::DragEvent(const PointerEventData& data) { OnDrag(data.delta); }
void MobileDrag::EndDragEvent(const PointerEventData& data)
{
    (void)data;
    OnEndDrag();
}

void MobileDrag::Start()
{
    orbitX = 0.0f;
    orbitY = 0.0f;
    if (camController == nullptr)
        camController = FindObjectOfType<CameraController>();
}

void MobileDrag::OnDrag(Vector2 delta)
{
    // Overwrites rather than adds: two events of 3 and 5 px within one frame leave 5, not 8.
    orbitX = delta.x;
    orbitY = delta.y;
}

void MobileDrag::OnEndDrag()
{
    orbitX = 0.0f;
    orbitY = 0.0f;
}

void MobileDrag::NextCam()
{
    if (camController != nullptr)
        camController->Reset();
    nextCamIndex = nextCamIndex == 1 ? 0 : 1;
}

}  // namespace kb
