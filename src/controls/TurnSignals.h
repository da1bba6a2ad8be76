#pragma once

#include <array>

#include "platform/core/Sequence.h"

namespace kb {

class Component;
class GameObject;
class Image;

/// Right, left and hazard toggles that blink the car's signal lamps with a looping signal
/// sound, and turn the pressed button's icon green while lit. At most one toggle is on:
/// pressing another switches to it, pressing the same one again switches everything off.
/// Shared by the control panel and the parking HUD; the blink sequences belong to `owner`
/// (they stop when its object is deactivated).
class TurnSignals
{
public:
    /// seconds between blink steps (a full on-off cycle is twice this).
    static constexpr float SIGNAL_DELAY = 0.4f;

    explicit TurnSignals(Component& owner) : m_owner(&owner) {}

    GameObject* rightSignal = nullptr;  ///< the car's right lamp; may be null
    GameObject* leftSignal = nullptr;   ///< the car's left lamp; may be null
    Image* signalRightImg = nullptr;    ///< icon of the right button; may be null
    Image* signalLeftImg = nullptr;     ///< icon of the left button; may be null
    Image* signalAllImg = nullptr;      ///< icon of the hazard button; may be null
    bool buttonPressedRight = false;
    bool buttonPressedLeft = false;
    bool buttonPressedAll = false;

    void SignalRight();
    void SignalLeft();
    void SignalAll();
    /// Stops the signal sound and every blink sequence, puts both lamps out and the icons white.
    void StopCoroutines();
    /// Clears the three toggles (the state at start; lamps are left as they are).
    void ClearToggles();

    /// One lamp: flip it (icon green while lit), wait SIGNAL_DELAY, repeat until stopped.
    /// `blink` has no effect: a sequence always starts blinking.
    Sequence LightBlink(GameObject* lightObj, Image* img, bool blink);
    /// Both lamps follow the first (the right) lamp: set both to its opposite, wait, repeat.
    Sequence LightBlinkAll(GameObject* right, GameObject* left, Image* img, bool blink);

private:
    void StartBlink(Sequence sequence);

    Component* m_owner;
    std::array<SequenceHandle, 2> m_running{};
};

}  // namespace kb
