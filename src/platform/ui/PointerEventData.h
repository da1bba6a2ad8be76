#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace kb {

class GameObject;

/// One pointer (a finger, or the mouse as finger 0) as the UI hands it to controls. Positions
/// are screen pixels, origin bottom-left, y up.
struct PointerEventData
{
    int pointerId = 0;                 ///< the input layer's finger id
    Vector2 position{0.0f};            ///< where the pointer is now
    Vector2 delta{0.0f};               ///< move since the previous event of this pointer, pixels
    Vector2 pressPosition{0.0f};       ///< where it went down
    GameObject* pointerPress = nullptr;        ///< object that took the press
    GameObject* pointerDrag = nullptr;         ///< object that takes the drag
    GameObject* pointerCurrentRaycast = nullptr;  ///< top-most target under the pointer now
    bool dragging = false;             ///< a drag began (moved past the threshold)
    bool useDragThreshold = true;      ///< a handler may clear it when the press starts
    bool eligibleForClick = false;     ///< a release over the pressed object clicks
};

/// What a component does with pointers. The UI looks for these on the object under a
/// pointer and its ancestors: down goes to the nearest object that handles down (or click),
/// drags to the nearest that handles drags; every handling component on that object gets it.
class PointerHandler
{
public:
    enum Events : std::uint32_t
    {
        Down = 1u << 0,
        Up = 1u << 1,
        Click = 1u << 2,
        BeginDrag = 1u << 3,
        Drag = 1u << 4,
        EndDrag = 1u << 5,
        InitializePotentialDrag = 1u << 6,
    };

    /// The events this handler takes now (a bit set of Events).
    virtual std::uint32_t pointerEvents() const = 0;

    virtual void OnPointerDown(PointerEventData& data) { (void)data; }
    virtual void OnPointerUp(PointerEventData& data) { (void)data; }
    virtual void OnPointerClick(PointerEventData& data) { (void)data; }
    /// The press began on this drag handler: it may set data.useDragThreshold = false.
    virtual void OnInitializePotentialDrag(PointerEventData& data) { (void)data; }
    virtual void OnBeginDrag(PointerEventData& data) { (void)data; }
    virtual void OnDrag(PointerEventData& data) { (void)data; }
    virtual void OnEndDrag(PointerEventData& data) { (void)data; }

protected:
    PointerHandler() = default;
    ~PointerHandler() = default;
};

}  // namespace kb
