#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/JsonBounds.h"
#include "platform/core/Result.h"

namespace kb {

/// The text of settings.json: a JSON object of the player's settings and flags, one key per
/// line. Shared by StoredSettings, its tests and the settings fuzz target.
class SettingsFileText
{
public:
    /// The settings are a few dozen scalars; a file past these is not ours.
    static constexpr JsonBounds BOUNDS{256 * 1024, 16};

    /// The object the text holds; fails with the reason for anything else (past BOUNDS, not
    /// JSON, not an object), which makes the file damaged.
    static Result<nlohmann::json> Parse(std::string_view text);

    /// One key per line, each value written compactly: easy to edit by hand, and never much
    /// larger than the values themselves however deep one nests. Invalid UTF-8 in a text is
    /// replaced rather than refused, so one bad text cannot stop every later setting.
    static std::string Format(const nlohmann::json& values);
};

}  // namespace kb
