#pragma once

namespace kb {

/// The game's shared enumerations; stored (settings, records) as their integer values.
struct Enums
{
    /// Steering schemes. The "control" setting numbers them differently (see SettingsKeys.h).
    enum class Controls
    {
        Tilt = 0,
        Steering = 1,
        Arrow = 2,
    };

    /// Graphics quality levels, numbered as the "graphic" setting.
    enum class Graphics
    {
        Low = 0,
        Mid = 1,
        High = 2,
    };

    /// Languages, numbered as the "language" setting.
    enum class Languages
    {
        English = 0,
        Turkish = 1,
        Spanish = 2,
        German = 3,
        Italian = 4,
        French = 5,
    };

    /// The parking maps, numbered as their rows of ParkingMaps::ALL.
    enum class GameModes
    {
        Industrial = 0,
        NightCity = 1,
        BackStreet = 2,
    };
};

}  // namespace kb
