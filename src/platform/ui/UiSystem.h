#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEventData.h"

namespace kb {

class GameObject;
class Canvas;

/// Routes the input layer's touches to the UI, in PollInput after the device pump and the
/// input-script player (docs/FrameOrder.md step 2), so controls react in the same frame as the
/// touch and before any Update reads their state.
///
/// Each touch is its own pointer. Down goes to the top-most raycast target under it (highest
/// canvas, then last drawn), to the nearest object at or above it that handles down (or
/// click); up and drag go to the objects that received the down and the drag; a click fires
/// when up lands on the object that took the down. A drag begins once the pointer has moved
/// `dragThresholdPixels` (or at once when the handler turns the threshold off); a drag taken by
/// another object than the press (a scroll view under a button) cancels the press: up, no click.
class UiSystem : public EngineSystem
{
public:
    static constexpr int MAX_POINTERS = 10;

    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The engine's UI system (the most recent alive); null if none.
    static UiSystem* Current();

    /// Pixels a press must move before a drag begins.
    float dragThresholdPixels = 10.0f;

    /// Top-most object with a raycast target graphic under a screen point; null if none.
    static GameObject* RaycastAt(Vector2 screen);
    /// True when that pointer (finger id) is over a raycast target of an active canvas; with
    /// no id, whether any touch (or, with no touch, the mouse) is.
    static bool IsPointerOverUI(int fingerId);
    static bool IsPointerOverUI();

    void PollInput() override;
    void OnObjectDestroyed(GameObject& object) override;
    void OnSceneUnloading(Scene& scene) override;

private:
    struct Pointer
    {
        bool inUse = false;
        bool seen = false;
        PointerEventData data;
    };

    Pointer* Find(int fingerId);
    Pointer* Allocate(int fingerId);
    void Press(Pointer& pointer, Vector2 position);
    void Move(Pointer& pointer, Vector2 position);
    void Release(Pointer& pointer, Vector2 position, bool canceled);

    std::array<Pointer, MAX_POINTERS> m_pointers{};
    UiSystem* m_previous = nullptr;
};

namespace ui {
/// Screen-pixel centre of an object's UI rectangle; empty when it has none, is inactive or is
/// on no canvas. The input-script player presses controls here.
std::optional<Vector2> ScreenCenterOf(const GameObject& object);
}  // namespace ui

}  // namespace kb
