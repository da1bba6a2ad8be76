/*
 * Runs the left, right and hazard signals as toggles of which at most one is on. A press flips its
 * own flag, stops whatever was blinking, clears the other two flags and, if its flag is now set,
 * plays the sound and starts a blink sequence on the owner component. The sequences loop without
 * end, so turning a signal off relies on StopCoroutines.
 */
#include "controls/TurnSignals.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Color.h"
#include "platform/ui/Image.h"
#include "menus/SoundManager.h"

namespace kb {
namespace {
constexpr Color ICON_OFF{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color ICON_ON{0.0f, 1.0f, 0.0f, 1.0f};

void PlaySignalSound()
{
    if (SoundManager* sound = SoundManager::instance())
        sound->PlaySignal();
}

void SetIcon(Image* img, const Color& color)
{
    if (img != nullptr)
        img->color = color;
}
}  // namespace

void TurnSignals::SignalRight()
{
    // Flipped before the reset, so a second press on the same button ends with everything off.
    buttonPressedRight = !buttonPressedRight;
    StopCoroutines();
    buttonPressedLeft = false;
    buttonPressedAll = false;
    if (buttonPressedRight)
    {
        PlaySignalSound();
        StartBlink(LightBlink(rightSignal, signalRightImg, true));
    }
}

void TurnSignals::SignalLeft()
{
    buttonPressedLeft = !buttonPressedLeft;
    StopCoroutines();
    buttonPressedRight = false;
    buttonPressedAll = false;
    if (buttonPressedLeft)
    {
        PlaySignalSound();
        StartBlink(LightBlink(leftSignal, signalLeftImg, true));
    }
}

void TurnSignals::SignalAll()
{
    buttonPressedAll = !buttonPressedAll;
    StopCoroutines();
    buttonPressedRight = false;
    buttonPressedLeft = false;
    if (buttonPressedAll)
    {
        PlaySignalSound();
        StartBlink(LightBlinkAll(rightSignal, leftSignal, signalAllImg, true));
    }
}

// Resets sound, sequences, lamps and icons but leaves the three flags alone; callers set those
// themselves.
void TurnSignals::StopCoroutines()
{
    if (SoundManager* sound = SoundManager::instance())
        sound->StopSignal();
    // Sequences stop before the lamps are switched off, and emptying each handle frees its slot
    // for StartBlink.
    for (SequenceHandle& handle : m_running)
    {
        if (handle.valid())
            m_owner->StopSequence(handle);
        handle = {};
    }
    if (rightSignal != nullptr)
        rightSignal->SetActive(false);
    if (leftSignal != nullptr)
        leftSignal->SetActive(false);
    SetIcon(signalLeftImg, ICON_OFF);
    SetIcon(signalRightImg, ICON_OFF);
    SetIcon(signalAllImg, ICON_OFF);
}

// Changes the flags only; a running blink goes on until StopCoroutines.
void TurnSignals::ClearToggles()
{
    buttonPressedRight = false;
    buttonPressedLeft = false;
    buttonPressedAll = false;
}

void TurnSignals::StartBlink(Sequence sequence)
{
    // Sequences can only run on a live owner; an inactive panel keeps the toggle state only.
    if (!m_owner->gameObject().activeInHierarchy())
        return;
    // Takes the first free slot. The signal methods call StopCoroutines first, so a slot is free
    // by then.
    for (SequenceHandle& handle : m_running)
    {
        if (!handle.valid())
        {
            handle = m_owner->StartSequence(std::move(sequence));
            return;
        }
    }
}

Sequence TurnSignals::LightBlink(GameObject* lightObj, Image* img, bool blink)
{
    (void)blink;
    SequenceWait delay = Wait(SIGNAL_DELAY);
    for (;;)
    {
        // The lamp's own state drives the toggle: StopCoroutines left it off, so the first pass
        // lights it at once. Without a lamp this stays false and the icon remains green.
        bool isLit = lightObj != nullptr && lightObj->activeSelf();
        if (lightObj != nullptr)
            lightObj->SetActive(!isLit);
        SetIcon(img, isLit ? ICON_OFF : ICON_ON);
        co_await delay;
    }
}

Sequence TurnSignals::LightBlinkAll(GameObject* right, GameObject* left, Image* img, bool blink)
{
    (void)blink;
    SequenceWait delay = Wait(SIGNAL_DELAY);
    for (;;)
    {
        // The right lamp decides for both, which keeps the left one in step with it.
        bool isLit = right != nullptr && right->activeSelf();
        if (right != nullptr)
            right->SetActive(!isLit);
        if (left != nullptr)
            left->SetActive(!isLit);
        SetIcon(img, isLit ? ICON_OFF : ICON_ON);
        co_await delay;
    }
}

}  // namespace kb
