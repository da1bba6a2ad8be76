/*
 * Runs the game without a window for tests: the constructor prepares the folders, seeds the random
 * numbers, boots the engine and loads the start scene. After that, input calls go to the script
 * player and the step calls run frames that act on them. A failed boot leaves a message instead of
 * throwing, so callers check ok() before they step or press anything.
 */
#include "support/HeadlessGame.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "app/Boot.h"
#include "app/StateJson.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputScriptPlayer.h"

namespace kb::test {
namespace {
// The random numbers in the name keep games that run at the same time in separate folders.
std::string MakeTempDir(const char* tag)
{
    std::random_device device;
    auto base = std::filesystem::temp_directory_path() /
                ("kerbside-" + std::string(tag) + "-" + std::to_string(device()) + std::to_string(device()));
    std::filesystem::create_directories(base);
    return base.string();
}
}  // namespace

HeadlessGame::HeadlessGame(Options options) : m_options(std::move(options))
{
    m_dataDir = m_options.dataDir.empty() ? MakeTempDir("data") : m_options.dataDir;
    m_configDir = m_options.configDir.empty() ? MakeTempDir("config") : m_options.configDir;
    // A folder passed in by the caller is never deleted by the destructor.
    m_ownsDirs = m_options.dataDir.empty() && m_options.configDir.empty();
    if (!m_options.storedSettings.empty())
        std::ofstream(std::filesystem::path(m_configDir) / "settings.json") << m_options.storedSettings;

    AppOptions app;
    app.headless = true;
    app.sceneName = m_options.scene;
    app.level = m_options.level;
    app.frameDt = m_options.frameDt;
    app.seed = m_options.seed;
    app.hasSeed = true;
    app.dataDir = m_dataDir;
    app.configDir = m_configDir;

    // Seeded before the engine exists, so random draws made during the boot repeat as well.
    Random::InitState(m_options.seed);
    m_engine = std::make_unique<Engine>();
    Status booted = BootEngine(*m_engine, app);
    // Returning here leaves m_player null, and the input calls other than inputFailures() use it
    // unchecked.
    if (!booted)
    {
        m_bootError = booted.error();
        return;
    }
    m_player = m_engine->GetSystem<InputScriptPlayer>();
    std::string sceneError;
    int index = ResolveStartScene(*m_engine, app, sceneError);
    if (index < 0)
    {
        m_bootError = sceneError;
        return;
    }
    m_engine->LoadSceneImmediate(index);
}

HeadlessGame::~HeadlessGame()
{
    // The engine ends before its folders are deleted and the clock is reset.
    m_engine.reset();
    Time::Reset();
    if (m_ownsDirs)
    {
        // The error_code overloads do not throw; an exception leaving a destructor would end the
        // test program.
        std::error_code ignored;
        std::filesystem::remove_all(m_dataDir, ignored);
        std::filesystem::remove_all(m_configDir, ignored);
    }
}

void HeadlessGame::StepFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        m_engine->RunFrame(m_options.frameDt);
}

// Adding 0.5 rounds to the nearest frame: 1.8 seconds at 1/60 gives 108 frames, even if the
// division lands just below 108.
void HeadlessGame::StepSeconds(float seconds) { StepFrames(int(seconds / m_options.frameDt + 0.5f)); }

void HeadlessGame::Press(std::string_view control) { m_player->Press(control); }
void HeadlessGame::Release(std::string_view control) { m_player->Release(control); }
void HeadlessGame::Tap(std::string_view control) { m_player->Tap(control); }
void HeadlessGame::Drag(std::string_view control, Vector2 deltaPixels, float seconds)
{
    m_player->Drag(control, deltaPixels, seconds);
}
void HeadlessGame::KeyDown(Key key) { m_player->KeyDown(key); }
void HeadlessGame::KeyUp(Key key) { m_player->KeyUp(key); }
void HeadlessGame::KeyTap(Key key) { m_player->KeyTap(key); }
int HeadlessGame::inputFailures() const { return m_player != nullptr ? m_player->failureCount() : 0; }

nlohmann::json HeadlessGame::State() { return BuildStateJson(*m_engine); }

GameObject* HeadlessGame::Find(std::string_view name) const { return FindGameObject(name); }

void HeadlessGame::TapAwayAttractFlight()
{
    const nlohmann::json menu = State()["menu"];
    // The type is tested first because value() throws on anything but an object, such as the null
    // found outside the menu.
    if (!menu.is_object() || !menu.value("attractFlight", false))
        return;
    Tap("touchToStart");
    StepSeconds(1.8f);  // the fade to black, then the bars slide in
}

}  // namespace kb::test
