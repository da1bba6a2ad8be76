#pragma once

#include <array>
#include <string_view>

namespace kb {

/// Every stored-settings key of the game (platform/storage/StoredSettings.h), with its default
/// when absent. Each key is written by the part that owns it, at the moment it changes.
/// A key counted as present exists, whatever its value. Two kinds of key are not fixed names:
/// the promoted game's identifier (from remote configuration; int, 0 = letter not opened) and
/// each car's `CarVideoInfo::carName` (int, rewarded videos watched toward that car, default 0).
struct SettingsKeys
{
    /// int: 0 = arrow buttons, 1 = steering wheel, 2 = tilt (not the Enums::Controls numbering).
    static constexpr const char* CONTROL = "control";
    static constexpr int CONTROL_DEFAULT = 0;

    /// int: graphics quality as Enums::Graphics.
    static constexpr const char* GRAPHIC = "graphic";
    static constexpr int GRAPHIC_DEFAULT = 2;

    /// int: chosen language as Enums::Languages.
    static constexpr const char* LANGUAGE = "language";
    static constexpr int LANGUAGE_DEFAULT = 0;

    /// int: present (1) once the first-start language choice has been written; absent before.
    static constexpr const char* DEFAULT_LANGUAGE = "defaultLanguage";

    /// float: music volume, 0..1.
    static constexpr const char* MUSIC = "music";
    static constexpr float MUSIC_DEFAULT = 0.5f;

    /// float: sound-effect volume, 0..1; also the master volume when a level starts.
    static constexpr const char* FX = "fx";
    static constexpr float FX_DEFAULT = 0.5f;

    /// text: name of the language whose text table is loaded; default the device language's name.
    static constexpr const char* LOCALIZATION = "localization";

    /// int: present (1) once the menu tutorial has been finished; absent before.
    static constexpr const char* TUTORIAL_MENU = "tutorial_menu";

    /// int: present (1) once the driving tutorial level has been started; absent before.
    static constexpr const char* TUTORIAL_GAME = "tutorial_game";

    /// int: 1 once the hint about earning a car with videos has been shown.
    static constexpr const char* CAR_FREE_TUTORIAL = "carFreeTutorial";
    static constexpr int CAR_FREE_TUTORIAL_DEFAULT = 0;

    /// int: 1 once the first social-page reward has been paid.
    static constexpr const char* FACEBOOK = "facebook";
    /// int: 1 once the second social-page reward has been paid.
    static constexpr const char* INSTAGRAM = "instagram";
    /// int: 1 once the video-channel reward has been paid.
    static constexpr const char* YOUTUBE = "youtube";
    /// int: 1 once the rating reward has been paid.
    static constexpr const char* RATE = "rate";
    static constexpr int REWARD_PAID_DEFAULT = 0;

    /// text: password of the save-file encoding; default Constants::ENCODE_PASSWORD. Changing it
    /// makes an existing save unreadable (it is then moved aside), so it is set by hand only.
    static constexpr const char* SAVE_PASSWORD = "savePassword";

    /// text: the hosts (comma-separated) that links from remote configuration may lead to; a
    /// link to any other host is replaced by the built-in one.
    static constexpr const char* LINK_HOSTS = "linkHosts";
    static constexpr const char* LINK_HOSTS_DEFAULT = "kerbside.example";

    /// text: the JSON file the local remote-configuration provider serves; absent = no server.
    static constexpr const char* REMOTE_CONFIG_FILE = "remoteConfigFile";

    /// int: 1 = parking sensors measure, show their bars and beep; 0 = off.
    static constexpr const char* PARKING_SENSORS = "parkingSensors";
    static constexpr int PARKING_SENSORS_DEFAULT = 1;

    /// int: 1 = the views button (cockpit, top-down) is shown beside the camera button; 0 = hidden.
    static constexpr const char* EXTRA_VIEWS = "extraViews";
    static constexpr int EXTRA_VIEWS_DEFAULT = 1;

    /// int: 1 = the horn and headlight buttons are shown and their keys work; 0 = off.
    static constexpr const char* HORN_AND_LIGHTS = "hornAndLights";
    static constexpr int HORN_AND_LIGHTS_DEFAULT = 1;

    /// int: 1 = the level line (level, place, coins) shows during play; 0 = hidden.
    static constexpr const char* LEVEL_LINE = "levelLine";
    static constexpr int LEVEL_LINE_DEFAULT = 1;

    /// int: 1 = stars and best times are kept and shown on the success panel and the level
    /// lists; 0 = neither kept nor shown (the records file stays as it is).
    static constexpr const char* STARS_AND_RECORDS = "starsAndRecords";
    static constexpr int STARS_AND_RECORDS_DEFAULT = 1;

    /// int: 1 = pressing the brake drops the gas pedal's ramp to 0 at once; 0 = the ramp falls
    /// at its own rate (and gas above 0.1 still overrides the brake).
    static constexpr const char* RESPONSIVE_PEDALS = "responsivePedals";
    static constexpr int RESPONSIVE_PEDALS_DEFAULT = 0;

    /// int: 1 = pedals on the left and steering on the right; 0 = as built.
    static constexpr const char* LEFT_HANDED = "leftHanded";
    static constexpr int LEFT_HANDED_DEFAULT = 0;

    /// float: steering-wheel sensitivity, 0.5..2, multiplies the wheel's turn (1 = as built).
    static constexpr const char* WHEEL_SENSITIVITY = "wheelSensitivity";
    /// float: tilt sensitivity, 0.5..2, multiplies the device tilt (1 = as built).
    static constexpr const char* TILT_SENSITIVITY = "tiltSensitivity";
    static constexpr float SENSITIVITY_DEFAULT = 1.0f;
    /// float: tilt dead zone, 0..0.3 g of tilt ignored around level (0 = as built).
    static constexpr const char* TILT_DEAD_ZONE = "tiltDeadZone";
    static constexpr float TILT_DEAD_ZONE_DEFAULT = 0.0f;

    /// The fixed names above (the per-car video keys and the promoted game's id must not
    /// collide with them).
    static constexpr std::array<std::string_view, 27> FIXED_KEYS = {
        CONTROL,       GRAPHIC,           LANGUAGE, DEFAULT_LANGUAGE, MUSIC,      FX,
        LOCALIZATION,  TUTORIAL_MENU,     TUTORIAL_GAME, CAR_FREE_TUTORIAL, FACEBOOK, INSTAGRAM,
        YOUTUBE,       RATE,              SAVE_PASSWORD, LINK_HOSTS,    REMOTE_CONFIG_FILE,
        PARKING_SENSORS, EXTRA_VIEWS, HORN_AND_LIGHTS, LEVEL_LINE, RESPONSIVE_PEDALS, LEFT_HANDED,
        WHEEL_SENSITIVITY, TILT_SENSITIVITY, TILT_DEAD_ZONE, STARS_AND_RECORDS,
    };

    static constexpr bool IsFixedKey(std::string_view key)
    {
        for (std::string_view fixed : FIXED_KEYS)
            if (fixed == key)
                return true;
        return false;
    }
};

}  // namespace kb
