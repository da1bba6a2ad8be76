/*
 * Carries out scripted and immediate actions as touches and key changes in Input. Both kinds meet
 * in Perform, which keeps a list of held fingers, one per control name, and a list of running
 * drags that refer to fingers by id. Each poll first lifts what is due from the previous frame,
 * then advances drags, then performs the script actions that have come due, and last the queued
 * immediate ones. That order gives a tap or a finished drag one full frame before its finger
 * lifts.
 */
#include "platform/input/InputScriptPlayer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"

namespace kb {
namespace {
// One locator serves all players. Being a function-local static, it is created on first use, so
// SetLocator works before a player exists.
InputScriptPlayer::Locator& GlobalLocator()
{
    static InputScriptPlayer::Locator locator;
    return locator;
}
}  // namespace

void InputScriptPlayer::SetLocator(Locator locator) { GlobalLocator() = std::move(locator); }

void InputScriptPlayer::SetScript(std::vector<InputAction> actions)
{
    // Only the script and its progress are replaced. Fingers still held, running drags, queued
    // commands and the failure count carry over.
    m_script = std::move(actions);
    m_nextAction = 0;
    m_clock = 0.0;
}

void InputScriptPlayer::Press(std::string_view control)
{
    m_immediate.push_back({0.0, InputAction::Kind::Press, std::string(control), Key::Unknown, {}, 0.0f, 0});
}

void InputScriptPlayer::PressAt(std::string_view control, Vector2 offset)
{
    InputAction action{0.0, InputAction::Kind::Press, std::string(control), Key::Unknown, {}, 0.0f, 0};
    action.offset = offset;
    m_immediate.push_back(std::move(action));
}

void InputScriptPlayer::MoveFinger(std::string_view control, Vector2 offset)
{
    InputAction action{0.0, InputAction::Kind::Move, std::string(control), Key::Unknown, {}, 0.0f, 0};
    action.offset = offset;
    m_immediate.push_back(std::move(action));
}

void InputScriptPlayer::Release(std::string_view control)
{
    m_immediate.push_back({0.0, InputAction::Kind::Release, std::string(control), Key::Unknown, {}, 0.0f, 0});
}

void InputScriptPlayer::Tap(std::string_view control)
{
    m_immediate.push_back({0.0, InputAction::Kind::Tap, std::string(control), Key::Unknown, {}, 0.0f, 0});
}

void InputScriptPlayer::Drag(std::string_view control, Vector2 deltaPixels, float seconds)
{
    m_immediate.push_back({0.0, InputAction::Kind::Drag, std::string(control), Key::Unknown, deltaPixels, seconds, 0});
}

void InputScriptPlayer::KeyDown(Key key) { m_immediate.push_back({0.0, InputAction::Kind::KeyDown, {}, key, {}, 0.0f, 0}); }
void InputScriptPlayer::KeyUp(Key key) { m_immediate.push_back({0.0, InputAction::Kind::KeyUp, {}, key, {}, 0.0f, 0}); }
void InputScriptPlayer::KeyTap(Key key) { m_immediate.push_back({0.0, InputAction::Kind::KeyTap, {}, key, {}, 0.0f, 0}); }

bool InputScriptPlayer::IsHeld(std::string_view control) const
{
    // Queued presses don't count until a poll performs them, and a tap counts until the next poll
    // lifts it.
    return std::any_of(m_fingers.begin(), m_fingers.end(), [&](const Finger& f) { return f.control == control; });
}

InputScriptPlayer::Finger* InputScriptPlayer::FindFinger(std::string_view control)
{
    // The pointer refers into m_fingers, so adding or erasing fingers invalidates it.
    for (Finger& f : m_fingers)
        if (f.control == control)
            return &f;
    return nullptr;
}

// Ids start at 100 and are not reused, which keeps them apart from the mouse's 0 and the touch
// screen's 1 to 9.
int InputScriptPlayer::NewFingerId() { return m_nextFingerId++; }

std::optional<Vector2> InputScriptPlayer::Locate(std::string_view control, int line)
{
    std::string where = line > 0 ? " (script line " + std::to_string(line) + ")" : "";
    GameObject* object = FindGameObject(control);
    if (object == nullptr)
    {
        Log::Error("input", "no active control named '" + Log::Excerpt(control, 60) + "'" + where);
        ++m_failures;
        return std::nullopt;
    }
    // The locator is tested first because calling an empty std::function throws. Without one, each
    // lookup counts as a failure, just like an object that has no rectangle.
    std::optional<Vector2> centre = GlobalLocator() ? GlobalLocator()(*object) : std::nullopt;
    if (!centre)
    {
        Log::Error("input", "control '" + Log::Excerpt(control, 60) + "' has no rectangle on screen" + where);
        ++m_failures;
    }
    return centre;
}

void InputScriptPlayer::Perform(const InputAction& action)
{
    using Kind = InputAction::Kind;
    if (m_performedLog != nullptr)
    {
        // Logged before it is attempted, so an action that then fails is in the log too. The copy
        // gets the current frame's clock, as immediate actions carry no useful time of their own.
        m_performedLog->push_back(action);
        m_performedLog->back().time = m_clock;
        m_performedLog->back().line = 0;
    }
    switch (action.kind)
    {
    case Kind::Press:
    case Kind::Tap:
    case Kind::Drag:
    {
        if (Finger* held = FindFinger(action.control))
        {
            // Pressing a held control again lifts the old finger first.
            Input::InjectTouchUp(held->id, held->position);
            // Drags go first because the comparison reads the id through held, which points into
            // the list erased next.
            std::erase_if(m_drags, [&](const ActiveDrag& d) { return d.fingerId == held->id; });
            std::erase_if(m_fingers, [&](const Finger& f) { return f.control == action.control; });
        }
        // The old finger is already up by now, so if the lookup fails the control ends up not
        // held.
        std::optional<Vector2> centre = Locate(action.control, action.line);
        if (!centre)
            return;
        // The centre is stored with the finger, so later moves are measured from where the control
        // was at the press, even if it has moved since. Only a tap is marked to lift at the next
        // poll.
        Finger finger{action.control, NewFingerId(), *centre + action.offset, *centre, action.kind == Kind::Tap};
        Input::InjectTouchDown(finger.id, finger.position);
        if (action.kind == Kind::Drag)
            m_drags.push_back({finger.id, *centre, action.dragDelta, action.dragSeconds, 0.0f});
        m_fingers.push_back(finger);
        break;
    }
    case Kind::Move:
    {
        Finger* held = FindFinger(action.control);
        if (held == nullptr)
        {
            Log::Error("input", "no finger holds '" + Log::Excerpt(action.control, 60) + "' to move" +
                                    (action.line > 0 ? " (script line " + std::to_string(action.line) + ")" : ""));
            ++m_failures;
            return;
        }
        // A finger that is also dragging goes where it is moved to, and lifts no more by itself.
        std::erase_if(m_drags, [&](const ActiveDrag& d) { return d.fingerId == held->id; });
        // Offsets are absolute, not cumulative: moving to (35, 35) twice leaves the finger in the
        // same place.
        held->position = held->centre + action.offset;
        Input::InjectTouchMove(held->id, held->position);
        break;
    }
    case Kind::Release:
    {
        Finger* held = FindFinger(action.control);
        // Releasing a control that isn't held does nothing and is not counted as a failure, unlike
        // a move.
        if (held == nullptr)
            return;
        Input::InjectTouchUp(held->id, held->position);
        // The id is copied because erasing shifts the elements that held points to.
        int id = held->id;
        std::erase_if(m_drags, [id](const ActiveDrag& d) { return d.fingerId == id; });
        std::erase_if(m_fingers, [id](const Finger& f) { return f.id == id; });
        break;
    }
    case Kind::KeyDown: Input::InjectKey(action.key, true); break;
    case Kind::KeyUp: Input::InjectKey(action.key, false); break;
    case Kind::KeyTap:
        Input::InjectKey(action.key, true);
        m_keysToRelease.push_back(action.key);
        break;
    }
}

bool InputScriptPlayer::OwnsFinger(int fingerId) const
{
    return std::any_of(m_fingers.begin(), m_fingers.end(), [fingerId](const Finger& f) { return f.id == fingerId; });
}

void InputScriptPlayer::PollInput()
{
    // Taps and key taps from the previous frame lift now: the press was seen for one frame.
    for (Key key : m_keysToRelease)
        Input::InjectKey(key, false);
    m_keysToRelease.clear();
    for (Finger& f : m_fingers)
        if (f.releaseNextFrame)
            Input::InjectTouchUp(f.id, f.position);
    std::erase_if(m_fingers, [](const Finger& f) { return f.releaseNextFrame; });

    // Drags move linearly; they lift in the frame after reaching their end point.
    float dt = Time::unscaledDeltaTime();
    // A drag begun later in this poll first moves in the next one. Half way through a 0.3 s drag
    // by (0, -120), t is 0.5 and the finger is 60 pixels below its start. Each position is
    // computed from the start, so rounding does not build up, and t is capped at 1 so a long frame
    // can't overshoot.
    for (ActiveDrag& d : m_drags)
    {
        d.elapsed += dt;
        float t = d.seconds > 0.0f ? std::min(1.0f, d.elapsed / d.seconds) : 1.0f;
        auto finger = std::find_if(m_fingers.begin(), m_fingers.end(), [&](const Finger& f) { return f.id == d.fingerId; });
        if (finger == m_fingers.end())
            continue;
        finger->position = d.start + d.delta * t;
        Input::InjectTouchMove(finger->id, finger->position);
        // Set after this poll's lifting step, so the end position is seen for a frame before the
        // finger goes up.
        if (t >= 1.0f)
            finger->releaseNextFrame = true;
    }
    std::erase_if(m_drags, [](const ActiveDrag& d) { return d.seconds <= 0.0f || d.elapsed >= d.seconds; });

    m_clock = double(Time::unscaledTime());
    // Every action already due runs in this poll, in script order, so a long frame delays actions
    // but skips none. The small tolerance keeps rounding from putting an action off by a frame.
    while (m_nextAction < m_script.size() && m_script[m_nextAction].time <= m_clock + 1e-6)
        Perform(m_script[m_nextAction++]);

    std::vector<InputAction> immediate;
    // Swapping empties the queue first, so a command added while these run waits for the next poll
    // and doesn't disturb the loop.
    immediate.swap(m_immediate);
    for (const InputAction& action : immediate)
        Perform(action);
}

}  // namespace kb
