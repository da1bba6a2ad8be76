#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/input/Input.h"

namespace kb {

/// A timed input script: one action per line, acting on on-screen controls by object name
/// (or on keys) exactly as a finger or a key would.
///
///     # comment               blank lines and lines starting with # are ignored
///     0.0 press gas  # held   finger down on the control "gas", held; a word starting
///                             with # begins a comment to the end of the line
///     0.1 press steeringWheel 50 0
///                             finger down (dx, dy) pixels from the control's centre, held
///     0.2 move steeringWheel 35 35
///                             the held finger moved to (dx, dy) pixels from that centre
///     2.5 release gas         that finger lifts
///     3.0 tap pause           finger down, and up one frame later
///     3.2 drag gearSelector 0 -120 0.3
///                             finger down on the control, moved by (dx, dy) pixels
///                             (x right, y up) over 0.3 s, then lifted
///     4.0 key down Escape     key held from then on (key up W releases, key tap Space taps)
///
/// Times are seconds of real (unscaled) time since the run started, so a script still runs
/// while the game is paused. Lines must be in non-decreasing time order.
struct InputAction
{
    enum class Kind { Press, Release, Tap, Drag, Move, KeyDown, KeyUp, KeyTap };

    double time = 0.0;
    Kind kind = Kind::Press;
    std::string control;  ///< object name for pointer actions
    Key key = Key::Unknown;
    Vector2 dragDelta{0.0f};
    float dragSeconds = 0.0f;
    int line = 0;  ///< 1-based line in the source, for messages
    Vector2 offset{0.0f};  ///< press and move: pixels from the control's centre (x right, y up)
};

/// Parses a whole script; the error names the source, line and the problem (long lines are
/// quoted cut).
Result<std::vector<InputAction>> ParseInputScript(std::string_view text, std::string_view sourceName);
/// Reads and parses a file; a folder or a file the system will not let us read fails with
/// what the system said.
Result<std::vector<InputAction>> LoadInputScript(const std::string& path);

}  // namespace kb
