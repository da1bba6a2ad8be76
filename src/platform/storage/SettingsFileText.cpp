/*
 * Converts settings between JSON text and an in-memory object, checking bounds, syntax and
 * top-level type in that order on the way in.
 */
#include "platform/storage/SettingsFileText.h"

namespace kb {

Result<nlohmann::json> SettingsFileText::Parse(std::string_view text)
{
    using R = Result<nlohmann::json>;
    // Runs first so that text past the bounds never reaches the parser.
    if (Status bounded = CheckJsonBounds(text, BOUNDS); !bounded)
        return R::Fail(bounded.error());
    nlohmann::json parsed;
    try
    {
        parsed = nlohmann::json::parse(text);
    }
    catch (const nlohmann::json::parse_error& e)
    {
        return R::Fail("not valid JSON (at byte " + std::to_string(e.byte) + ")");
    }
    catch (const nlohmann::json::exception&)
    {
        // A number such as 1e999 lands here, because the library throws out_of_range for it, not
        // parse_error.
        return R::Fail("not valid JSON (a number out of range)");
    }
    if (!parsed.is_object())
        return R::Fail("top level is not an object");
    return R::Ok(std::move(parsed));
}

std::string SettingsFileText::Format(const nlohmann::json& values)
{
    constexpr auto replace = nlohmann::json::error_handler_t::replace;
    std::string text = "{";
    for (auto it = values.begin(); it != values.end(); ++it)
    {
        // The separator precedes each entry, so no comma follows the last one.
        text += it == values.begin() ? "\n  " : ",\n  ";
        text += nlohmann::json(it.key()).dump(-1, ' ', false, replace);
        text += ": ";
        text += it.value().dump(-1, ' ', false, replace);
    }
    text += values.empty() ? "}\n" : "\n}\n";
    return text;
}

}  // namespace kb
