/*
 * Collects performed input actions and turns them into script text. The player fills the action
 * list through a pointer held from construction to destruction, so it must outlive the writer.
 * Nothing is formatted until a script is asked for; each action then becomes one line, in logged
 * order.
 */
#include "autopilot/RouteWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/input/InputScriptPlayer.h"

namespace kb {

namespace {

/// The shortest text that reads back as the same float.
std::string Number(float value)
{
    char text[32];
    // The text is not null-terminated, so the string is built from the range up to `end`.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

}  // namespace

RouteWriter::RouteWriter(InputScriptPlayer& player) : m_player(player)
{
    m_player.SetPerformedLog(&m_actions);
}

RouteWriter::~RouteWriter()
{
    // Detaches the log before `m_actions` is destroyed, so the player keeps no pointer to a dead
    // list.
    m_player.SetPerformedLog(nullptr);
}

// Rounds down because a later time could miss its frame: a clock of 1.0169 gives 1.016, where
// rounding to nearest would give 1.017.
double RouteWriter::ScriptTime(double clock)
{
    // A hair of slack so a clock a rounding below a whole millisecond keeps that millisecond.
    return std::floor(clock * 1000.0 + 1e-4) / 1000.0;
}

std::string RouteWriter::Line(const InputAction& action)
{
    using Kind = InputAction::Kind;
    char time[32];
    std::snprintf(time, sizeof time, "%.3f ", ScriptTime(action.time));
    std::string line = time;
    switch (action.kind)
    {
    case Kind::Press:
        // A press without an offset leaves the numbers out; an offset of (-0.05, 12) ends the line
        // with "-0.05 12".
        if (action.offset != Vector2(0.0f))
            return line + "press " + action.control + " " + Number(action.offset.x) + " " + Number(action.offset.y);
        return line + "press " + action.control;
    case Kind::Move:
        return line + "move " + action.control + " " + Number(action.offset.x) + " " + Number(action.offset.y);
    case Kind::Release: return line + "release " + action.control;
    case Kind::Tap: return line + "tap " + action.control;
    case Kind::Drag:
        return line + "drag " + action.control + " " + Number(action.dragDelta.x) + " " + Number(action.dragDelta.y) +
               " " + Number(action.dragSeconds);
    case Kind::KeyDown: return line + "key down " + std::string(KeyName(action.key));
    case Kind::KeyUp: return line + "key up " + std::string(KeyName(action.key));
    case Kind::KeyTap: return line + "key tap " + std::string(KeyName(action.key));
    }
    return line;
}

std::string RouteWriter::ScriptOf(const std::vector<InputAction>& actions, std::string_view header)
{
    std::string script(header);
    // Keeps the first action off the header's last line; an empty header adds no blank line.
    if (!script.empty() && script.back() != '\n')
        script += '\n';
    for (const InputAction& action : actions)
        script += Line(action) + "\n";
    return script;
}

Status RouteWriter::Write(const std::string& path, std::string_view header) const
{
    // Binary mode keeps line ends as '\n' on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Script(header);
    // Closing flushes what is still buffered, so the one test below catches a failed open, write
    // or flush.
    out.close();
    if (!out)
        return Status::Fail(path + ": cannot be written");
    return Status::Ok();
}

}  // namespace kb
