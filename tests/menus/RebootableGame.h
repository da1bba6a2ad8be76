#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/HeadlessGame.h"

namespace kb::test {

/// A headless game in folders that outlive one boot, so a case can close the game and start
/// it again on the same save and stored settings, write the stored settings before a boot, and
/// serve remote configuration from a file (the local provider answers 1 s of game time after
/// start-up).
class RebootableGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = testing::TempDir() + "kerbside-reboot-" + std::to_string(::getpid());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base + "/config");
        StoreBeforeBoot("{}");
    }
    void TearDown() override
    {
        game.reset();
        std::filesystem::remove_all(base);
    }
    /// The stored settings before the next boot, as JSON; `remote`, when given, is served by
    /// the remote configuration. The menu tour counts as done: these cases test the panels,
    /// which the tour's spotlight would otherwise cover.
    void StoreBeforeBoot(std::string settings, const std::string& remote = {})
    {
        settings.insert(1, std::string("\"tutorial_menu\": 1") + (settings.size() > 2 ? ", " : ""));
        if (!remote.empty())
        {
            const std::string file = base + "/remote.json";
            std::ofstream(file) << remote;
            settings.insert(settings.size() - 1, std::string(settings.size() > 2 ? ", " : "") + "\"remoteConfigFile\": \"" + file + "\"");
        }
        std::ofstream(base + "/config/settings.json") << settings;
    }
    void Boot(const char* scene = "Menu", int level = -1)
    {
        game.reset();
        HeadlessGame::Options options;
        options.scene = scene;
        options.level = level;
        options.configDir = base + "/config";
        options.dataDir = base + "/data";
        game = std::make_unique<HeadlessGame>(options);
        ASSERT_TRUE(game->ok()) << game->bootError();
        game->StepSeconds(0.6f);
        game->TapAwayAttractFlight();
    }
    /// Taps `button` and lets its panel slide in.
    void Open(const char* button)
    {
        game->Tap(button);
        game->StepSeconds(0.6f);
    }

    std::string base;
    std::unique_ptr<HeadlessGame> game;
};

}  // namespace kb::test
