#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/input/InputScript.h"

namespace kb {

class GameObject;

/// Presses on-screen controls by object name and keys by name, through kb::Input, exactly as a
/// finger or a key would: a press is a touch at the centre of the control's screen rectangle.
/// Plays a timed script (--input) and takes immediate commands from tests. Runs in PollInput
/// after the device pump, so its touches join the frame's real ones.
class InputScriptPlayer : public EngineSystem
{
public:
    /// Finds the screen-pixel centre of an object's on-screen rectangle (set by the UI layer).
    using Locator = std::function<std::optional<Vector2>(const GameObject&)>;
    static void SetLocator(Locator locator);

    void SetScript(std::vector<InputAction> actions);
    bool isScriptFinished() const { return m_nextAction >= m_script.size() && m_drags.empty(); }
    /// Actions that could not be carried out (control missing or not on screen).
    int failureCount() const { return m_failures; }

    // Immediate commands (tests): they take effect in the next frame's input poll.
    void Press(std::string_view control);
    /// A finger down `offset` pixels (x right, y up) from the control's centre, held.
    void PressAt(std::string_view control, Vector2 offset);
    /// The finger holding the control moves to `offset` pixels from the control's centre (where
    /// it was when pressed); the control takes it as a drag.
    void MoveFinger(std::string_view control, Vector2 offset);
    void Release(std::string_view control);
    void Tap(std::string_view control);
    void Drag(std::string_view control, Vector2 deltaPixels, float seconds);
    void KeyDown(Key key);
    void KeyUp(Key key);
    void KeyTap(Key key);
    /// True while a finger of this player holds the control.
    bool IsHeld(std::string_view control) const;
    /// True when the touch of `fingerId` is one of this player's fingers (not a real one).
    bool OwnsFinger(int fingerId) const;
    /// While set, each action carried out (scripted or immediate) is appended to `log`, its
    /// time being the clock of the frame it was carried out in: tools write what was pressed
    /// as a script that replays it. Null stops the log.
    void SetPerformedLog(std::vector<InputAction>* log) { m_performedLog = log; }

    void PollInput() override;

private:
    struct Finger
    {
        std::string control;
        int id = 0;
        Vector2 position{0.0f};
        Vector2 centre{0.0f};  // the control's centre when pressed
        bool releaseNextFrame = false;
    };
    struct ActiveDrag
    {
        int fingerId = 0;
        Vector2 start{0.0f};
        Vector2 delta{0.0f};
        float seconds = 0.0f;
        float elapsed = 0.0f;
    };

    void Perform(const InputAction& action);
    std::optional<Vector2> Locate(std::string_view control, int line);
    Finger* FindFinger(std::string_view control);
    int NewFingerId();

    std::vector<InputAction> m_script;
    std::size_t m_nextAction = 0;
    std::vector<InputAction> m_immediate;
    std::vector<Finger> m_fingers;
    std::vector<ActiveDrag> m_drags;
    std::vector<Key> m_keysToRelease;
    double m_clock = 0.0;
    int m_nextFingerId = 100;
    int m_failures = 0;
    std::vector<InputAction>* m_performedLog = nullptr;
};

}  // namespace kb
