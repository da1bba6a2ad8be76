#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kb {

/// The small key-value store of the player's settings and flags ("settings.json" in the config
/// folder, SettingsFileText). Every Set/Delete is written at once and atomically, so a crash
/// never leaves a half-written file. A damaged file (not JSON, not an object, past the bounds)
/// is moved aside with a warning and the defaults apply; a file the system will not let us
/// read is left as it is, and not written over in this run. The keys the game uses are listed
/// in data/SettingsKeys.h.
class StoredSettings
{
public:
    static constexpr const char* FILE_NAME = "settings.json";

    /// Uses `folder` instead of the platform's config folder (--config-dir, tests); an empty
    /// path goes back to the platform folder. The next access reads the file from there.
    static void SetDirectory(std::filesystem::path folder);
    /// The folder in use (the platform's config folder unless SetDirectory chose one).
    static std::filesystem::path Directory();
    static std::filesystem::path FilePath();

    /// True when the key exists, whatever its value or type.
    static bool HasKey(std::string_view key);
    /// The stored integer, or `defaultValue` when absent or not an integer in int range.
    static int GetInt(std::string_view key, int defaultValue = 0);
    /// The stored number, or `defaultValue` when absent, not a number or beyond float range.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    /// The stored text, or `defaultValue` when absent or not text.
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static void SetInt(std::string_view key, int value);
    /// Non-finite values are refused with a warning (the file format cannot hold them).
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Forgets the in-memory copy; the next access reads the file again (tests use it to
    /// check what actually reached the disk).
    static void Reload();
};

}  // namespace kb
