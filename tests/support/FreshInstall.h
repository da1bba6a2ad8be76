#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/HeadlessGame.h"
#include "support/MenuPanels.h"

namespace kb::test {

/// A fresh install in its own folder, booted as `./play` boots with no scene flag. Its stored
/// settings start as `settings` (JSON; empty: no settings file, as on a new device). `name`
/// keeps the folders of different suites apart.
class FreshInstall : public ::testing::Test
{
public:
    FreshInstall(const char* name, const char* settings) : m_name(name), m_settings(settings) {}

    void SetUp() override
    {
        base = std::filesystem::path(testing::TempDir()) / (std::string("kerbside-") + m_name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "config");
        if (m_settings[0] != '\0')
            std::ofstream(base / "config" / "settings.json") << m_settings;
    }
    void TearDown() override
    {
        game.reset();
        std::filesystem::remove_all(base);
    }
    /// Starts the game on this install's folders: at the logo. A running game is ended first.
    void BootAtTheLogo()
    {
        game.reset();
        HeadlessGame::Options options;
        options.configDir = (base / "config").string();
        options.dataDir = (base / "data").string();
        game = std::make_unique<HeadlessGame>(options);
        ASSERT_TRUE(game->ok()) << game->bootError();
    }
    /// The stored settings as they reached the disk (null when there is no file yet).
    nlohmann::json StoredSettingsFile() const
    {
        std::ifstream in(base / "config" / "settings.json");
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }
    std::string activeScene() { return game->engine().activeScene().name(); }
    nlohmann::json menu() { return game->State()["menu"]; }
    bool shows(const char* panel) { return IsMenuPanelShown(menu(), panel); }

    std::filesystem::path base;
    std::unique_ptr<HeadlessGame> game;

private:
    const char* m_name;
    const char* m_settings;
};

}  // namespace kb::test
