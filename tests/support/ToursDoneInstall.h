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

/// A fresh install in its own folder whose stored settings say both tutorials were done, so
/// the menu tour and the first level's tutorial stay out of the way; booted as `./play` boots
/// with no scene flag. `name` keeps the folders of different suites apart.
class ToursDoneInstall : public ::testing::Test
{
public:
    explicit ToursDoneInstall(const char* name) : m_name(name) {}

    void SetUp() override
    {
        base = std::filesystem::path(testing::TempDir()) / (std::string("kerbside-") + m_name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "config");
        std::ofstream(base / "config" / "settings.json") << R"({"tutorial_game": 1, "tutorial_menu": 1})";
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
    std::string activeScene() { return game->engine().activeScene().name(); }
    nlohmann::json menu() { return game->State()["menu"]; }
    bool shows(const char* panel) { return IsMenuPanelShown(menu(), panel); }

    std::filesystem::path base;
    std::unique_ptr<HeadlessGame> game;

private:
    const char* m_name;
};

}  // namespace kb::test
