#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/input/InputScript.h"

namespace kb {

class InputScriptPlayer;

/// Writes what was pressed on screen as an input script (the --input format the recorded
/// routes are kept in), so a run driven closed-loop can be replayed open-loop. While it lives
/// it logs every action the input player carries out, each at the clock of the frame it was
/// carried out in; the script gives each action the last whole millisecond not after that
/// clock, so a replay carries it out in the very same frame.
class RouteWriter
{
public:
    /// Logs the actions `player` carries out from now until the writer goes.
    explicit RouteWriter(InputScriptPlayer& player);
    ~RouteWriter();
    RouteWriter(const RouteWriter&) = delete;
    RouteWriter& operator=(const RouteWriter&) = delete;

    const std::vector<InputAction>& actions() const { return m_actions; }
    /// The script of the actions so far after `header` (comment lines, each starting with '#').
    std::string Script(std::string_view header) const { return ScriptOf(m_actions, header); }
    /// Writes Script(header) to `path`; the error names the file.
    Status Write(const std::string& path, std::string_view header) const;

    /// The script time of an action carried out in the frame whose clock read `clock`.
    static double ScriptTime(double clock);
    /// One script line for `action` (no newline), its time given by ScriptTime.
    static std::string Line(const InputAction& action);
    static std::string ScriptOf(const std::vector<InputAction>& actions, std::string_view header);

private:
    InputScriptPlayer& m_player;
    std::vector<InputAction> m_actions;
};

}  // namespace kb
