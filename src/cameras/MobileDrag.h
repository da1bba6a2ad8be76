#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class CameraController;
struct PointerEventData;

/// The drag pad of the driving scenes: the surface behind the controls that orbits the
/// driving camera. Keeps the pointer movement of the latest drag event until the next one or
/// until the drag ends, so a finger held still after a swipe keeps the orbit turning. The
/// camera button switches between the rear view (0) and the front view (1).
class MobileDrag : public Component
{
public:
    float orbitX = 0.0f;   ///< px, x movement of the latest drag event (right positive)
    float orbitY = 0.0f;   ///< px, y movement of the latest drag event (up positive)
    int nextCamIndex = 0;  ///< 0 = rear view, 1 = front view
    CameraController* camController = nullptr;  ///< the driving camera; found at start

    /// A drag event moved the pointer by `delta` pixels since the previous one.
    void OnDrag(Vector2 delta);
    /// The drag ended.
    void OnEndDrag();
    /// Camera button: resets the camera, then switches the view.
    void NextCam();

protected:
    void Awake() override;
    void Start() override;

private:
    void DragEvent(const PointerEventData& data);
    void EndDragEvent(const PointerEventData& data);
};

}  // namespace kb
