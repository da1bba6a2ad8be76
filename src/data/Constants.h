#pragma once

namespace kb {

/// Fixed names shared across the game.
struct Constants
{
    /// Identifier (file name) of the save file in the persistent data folder.
    static constexpr const char* GAME_DATA_FILE = "gd";
    /// Default password of the save-file encoding. The password in use is the stored setting
    /// SettingsKeys::SAVE_PASSWORD, which falls back to this value (SaveManager::EncodePassword).
    static constexpr const char* ENCODE_PASSWORD = "marigolds";
    /// Tag of objects the car must not touch.
    static constexpr const char* OBSTACLE_TAG = "engel";
    /// Tag of the player's car, tested by every trigger volume.
    static constexpr const char* PLAYER_TAG = "Player";
};

}  // namespace kb
