/*
 * Turns script text into a list of timed actions. Each line is cut into words, its time is checked
 * against the line before, and the verb then decides how many words must follow and which fields
 * of the action are filled. The first bad line ends the parse with an error, so a caller gets the
 * whole script or none of it. Control names are not looked up here; key names are resolved at
 * once.
 */
#include "platform/input/InputScript.h"

#include <charconv>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace kb {
namespace {

/// The words of a line up to a comment: a word that starts with '#' ends the line's content.
std::vector<std::string_view> SplitWords(std::string_view line)
{
    // The words are views into the line, so they are valid only while the script text lives.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // Only trailing blanks were left, so there is no word to add and the outer loop ends.
        if (i == start)
            continue;
        // Only a '#' at the start of a word begins a comment: "gas#1" stays one word, while "gas
        // #1" yields just "gas".
        if (line[start] == '#')
            break;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseNumber(std::string_view text, double& out)
{
    // from_chars ignores the locale, so the decimal separator is a point on every system. It stops
    // quietly at the first character it can't use, hence the check that the whole word was
    // consumed: "0.5s" is refused. It also accepts "inf" and "nan", which isfinite rejects.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

/// A number that also fits a float (drags are kept in floats: 1e39 pixels would be infinite).
bool ParseFloat(std::string_view text, float& out)
{
    double value = 0.0;
    if (!ParseNumber(text, value) || !std::isfinite(float(value)))
        return false;
    // The output is written only on success, so a failed parse leaves the caller's value as it
    // was.
    out = float(value);
    return true;
}

}  // namespace

Result<std::vector<InputAction>> ParseInputScript(std::string_view text, std::string_view sourceName)
{
    std::vector<InputAction> actions;
    int lineNumber = 0;
    double previousTime = 0.0;
    std::size_t position = 0;
    // The test is <= so that the text after the last newline, even when empty, is still read as a
    // line. Its position then becomes size + 1, which ends the loop; an empty script is one blank
    // line and yields an empty list.
    while (position <= text.size())
    {
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        ++lineNumber;

        std::vector<std::string_view> words = SplitWords(line);
        // Blank and comment lines are skipped after being counted, so line numbers in messages
        // match the source.
        if (words.empty())
            continue;

        // Captures the line and its number by reference, so every failure below names the line
        // being parsed.
        auto fail = [&](const std::string& problem) {
            return Result<std::vector<InputAction>>::Fail(std::string(sourceName) + ":" + std::to_string(lineNumber) +
                                                          ": " + problem + " in '" + Log::Excerpt(line) + "'");
        };
        auto quote = [](std::string_view word) { return "'" + Log::Excerpt(word, 40) + "'"; };

        InputAction action;
        action.line = lineNumber;
        if (!ParseNumber(words[0], action.time) || action.time < 0.0)
            return fail("the line must start with a time in seconds (a number >= 0)");
        // Equal times are allowed and keep their written order. The player relies on this
        // ordering, since it walks the list with a single index and stops at the first action not
        // yet due.
        if (action.time < previousTime)
            return fail("time goes backwards (previous line was at " + std::to_string(previousTime) + " s)");
        previousTime = action.time;
        if (words.size() < 2)
            return fail("missing action (press, release, tap, drag, move or key)");

        std::string_view verb = words[1];
        // The five-word press with offsets is matched first. A press with any other word count
        // falls through to the shared branch below, which accepts exactly three words and reports
        // the rest.
        if (verb == "press" && words.size() == 5)
        {
            float dx = 0.0f, dy = 0.0f;
            if (!ParseFloat(words[3], dx) || !ParseFloat(words[4], dy))
                return fail("press offsets must be numbers of pixels");
            action.kind = InputAction::Kind::Press;
            action.control = std::string(words[2]);
            action.offset = Vector2(dx, dy);
        }
        else if (verb == "move")
        {
            float dx = 0.0f, dy = 0.0f;
            if (words.size() != 5)
                return fail("'move' takes a control name, dx and dy");
            if (!ParseFloat(words[3], dx) || !ParseFloat(words[4], dy))
                return fail("move offsets must be numbers of pixels");
            action.kind = InputAction::Kind::Move;
            action.control = std::string(words[2]);
            action.offset = Vector2(dx, dy);
        }
        else if (verb == "press" || verb == "release" || verb == "tap")
        {
            if (words.size() != 3)
                return fail(quote(verb) + " takes exactly one control name" +
                            (verb == "press" ? " (and, for a press off its centre, dx and dy)" : ""));
            action.kind = verb == "press" ? InputAction::Kind::Press
                          : verb == "release" ? InputAction::Kind::Release
                                              : InputAction::Kind::Tap;
            action.control = std::string(words[2]);
        }
        else if (verb == "drag")
        {
            float dx = 0.0f, dy = 0.0f, seconds = 0.0f;
            if (words.size() != 6)
                return fail("'drag' takes a control name, dx, dy and seconds");
            if (!ParseFloat(words[3], dx) || !ParseFloat(words[4], dy))
                return fail("drag distances must be numbers of pixels");
            // Zero seconds is valid: the player then jumps to the end point in a single step.
            if (!ParseFloat(words[5], seconds) || seconds < 0.0f)
                return fail("drag duration must be a number of seconds >= 0");
            action.kind = InputAction::Kind::Drag;
            action.control = std::string(words[2]);
            action.dragDelta = Vector2(dx, dy);
            action.dragSeconds = seconds;
        }
        else if (verb == "key")
        {
            if (words.size() != 4)
                return fail("'key' takes down, up or tap and a key name");
            // The key name is checked before down, up or tap, so a line with both wrong reports
            // the key.
            action.key = KeyFromName(words[3]);
            if (action.key == Key::Unknown)
                return fail("unknown key " + quote(words[3]));
            if (words[2] == "down")
                action.kind = InputAction::Kind::KeyDown;
            else if (words[2] == "up")
                action.kind = InputAction::Kind::KeyUp;
            else if (words[2] == "tap")
                action.kind = InputAction::Kind::KeyTap;
            else
                return fail("'key' must be followed by down, up or tap");
        }
        else
        {
            return fail("unknown action " + quote(verb));
        }
        actions.push_back(std::move(action));
    }
    return Result<std::vector<InputAction>>::Ok(std::move(actions));
}

Result<std::vector<InputAction>> LoadInputScript(const std::string& path)
{
    Result<std::string> text = AtomicFile::Read(path);
    // A read failure is passed on with a prefix, while parse errors use the path as their source
    // name.
    if (!text)
        return Result<std::vector<InputAction>>::Fail("input script " + text.error());
    return ParseInputScript(text.value(), path);
}

}  // namespace kb
