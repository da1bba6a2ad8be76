/*
 * Carries the window's size, position and fullscreen state from one run to the next through the
 * stored settings. Apply fills the desktop options before the window opens, and Save stores the
 * placement after the frame loop. Stored values are checked when read, so a bad entry costs a
 * warning and falls back to a default instead of stopping the start.
 */
#include "app/WindowSettings.h"

#include <climits>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/storage/StoredSettings.h"

namespace kb {
namespace {

/// The stored integer when it is one within [min, max]; nothing when absent; a warning and
/// nothing when it is there but unusable.
std::optional<int> StoredInt(const char* key, int min, int max)
{
    if (!StoredSettings::HasKey(key))
        return std::nullopt;
    // GetInt answers the default for anything that is not an integer in int range.
    const int value = StoredSettings::GetInt(key, INT_MIN);
    // Asking twice with different defaults exposes an unusable value: a stored 1280 answers 1280
    // both times, while a stored text answers INT_MIN and then INT_MAX.
    const int other = StoredSettings::GetInt(key, INT_MAX);
    if (value != other)
    {
        Log::Warning("app", std::string(StoredSettings::FILE_NAME) + ": " + key +
                                " is not a whole number; the window ignores it");
        return std::nullopt;
    }
    if (value < min || value > max)
    {
        Log::Warning("app", std::string(StoredSettings::FILE_NAME) + ": " + key + " is " + std::to_string(value) +
                                ", outside " + std::to_string(min) + ".." + std::to_string(max) +
                                "; the window ignores it");
        return std::nullopt;
    }
    return value;
}

}  // namespace

void WindowSettings::Apply(const AppOptions& options, DesktopOptions& desktop)
{
    desktop.width = options.width;
    desktop.height = options.height;
    desktop.fullscreen = options.fullscreen;
    if (!options.hasWidth)
        desktop.width = StoredInt(WIDTH, WINDOW_WIDTH_MIN, WINDOW_WIDTH_MAX).value_or(desktop.width);
    if (!options.hasHeight)
        desktop.height = StoredInt(HEIGHT, WINDOW_HEIGHT_MIN, WINDOW_HEIGHT_MAX).value_or(desktop.height);
    // The flag can only switch fullscreen on; without it the stored 0 or 1 decides, and windowed
    // is the fallback.
    if (!options.fullscreen)
        desktop.fullscreen = StoredInt(FULLSCREEN, 0, 1).value_or(0) == 1;
    const std::optional<int> x = StoredInt(X, -POSITION_LIMIT, POSITION_LIMIT);
    const std::optional<int> y = StoredInt(Y, -POSITION_LIMIT, POSITION_LIMIT);
    // A position needs both coordinates: with only one usable, hasPosition stays false.
    desktop.hasPosition = x.has_value() && y.has_value();
    desktop.x = x.value_or(0);
    desktop.y = y.value_or(0);
}

void WindowSettings::Save(const DesktopWindowPlacement& placement)
{
    // An empty size leaves the values stored earlier untouched.
    if (placement.width <= 0 || placement.height <= 0)
        return;
    StoredSettings::SetInt(WIDTH, placement.width);
    StoredSettings::SetInt(HEIGHT, placement.height);
    StoredSettings::SetInt(X, placement.x);
    StoredSettings::SetInt(Y, placement.y);
    StoredSettings::SetInt(FULLSCREEN, placement.fullscreen ? 1 : 0);
}

}  // namespace kb
