#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace kb {
class InputScriptPlayer;
}

namespace kb::test {

/// Stored settings of an install whose menu tour was done: the menu's panels answer taps
/// without the tour's spotlight in the way.
inline constexpr const char* MENU_TOUR_DONE = R"({"tutorial_menu": 1})";

/// Boots the game headless exactly as `kerbside --headless` does (same systems, same build
/// list, same long-lived services), with a fixed frame delta, a seed and private data and
/// config folders, then lets a test step time, press on-screen controls by name and read the
/// state snapshot.
class HeadlessGame
{
public:
    struct Options
    {
        std::string scene;          ///< scene to start in
        int level = -1;             ///< parking level, -1 = saved choice
        float frameDt = 1.0f / 60.0f;
        std::uint64_t seed = 1;
        std::string dataDir;        ///< empty: a fresh temporary folder
        std::string configDir;      ///< empty: a fresh temporary folder
        /// Stored settings (JSON) written to the config folder before the boot; empty: none.
        std::string storedSettings;
    };

    explicit HeadlessGame(Options options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    /// False (with the message in bootError()) if the boot or the scene load failed.
    bool ok() const { return m_bootError.empty(); }
    const std::string& bootError() const { return m_bootError; }

    Engine& engine() { return *m_engine; }
    void StepFrames(int frames);
    void StepSeconds(float seconds);
    /// Steps until the predicate holds or `maxSeconds` passed; true if it held.
    template <class Predicate>
    bool StepUntil(Predicate predicate, float maxSeconds)
    {
        int frames = int(maxSeconds / m_options.frameDt + 0.5f);
        for (int i = 0; i < frames; ++i)
        {
            if (predicate())
                return true;
            StepFrames(1);
        }
        return predicate();
    }

    // On-screen controls, by object name, as a finger would (next frame's input).
    void Press(std::string_view control);
    void Release(std::string_view control);
    void Tap(std::string_view control);
    void Drag(std::string_view control, Vector2 deltaPixels, float seconds);
    void KeyDown(Key key);
    void KeyUp(Key key);
    void KeyTap(Key key);
    /// In the menu while its attract flight plays (a visit after the tour was done): taps it
    /// away and lets the menu slide in, as a player does. Elsewhere it does nothing.
    void TapAwayAttractFlight();
    /// Controls that could not be found or located so far.
    int inputFailures() const;

    /// The --state-json snapshot as it would be written now.
    nlohmann::json State();
    GameObject* Find(std::string_view name) const;

    const std::string& dataDir() const { return m_dataDir; }
    const std::string& configDir() const { return m_configDir; }

private:
    Options m_options;
    std::string m_dataDir;
    std::string m_configDir;
    bool m_ownsDirs = false;
    std::unique_ptr<Engine> m_engine;
    InputScriptPlayer* m_player = nullptr;
    std::string m_bootError;
};

}  // namespace kb::test
