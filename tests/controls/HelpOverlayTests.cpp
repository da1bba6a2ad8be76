// The controls help: the README's table is the bindings table it shows, its English is the
// text table's, and F1, the gamepad's Back held and the pause panel's button show it over a
// paused game that the back key, F1 and its close button return to unchanged.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ControlBindings.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "services/CSVReader.h"
#include "support/FreshIndustrialGame.h"
#include "support/HeadlessGame.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Compares the README's table and the English text with CONTROL_BINDINGS, entry by entry, then
// runs a headless game to see how the help opens and closes. The game tests send keys, gamepad
// presses and taps on named controls, step some frames so that these take effect, and read the
// outcome from State() and Time::timeScale(), where 0 means paused. Many steps rely on the paused
// or running state left by the step before, so their order matters.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // A file that can't be opened gives an empty string and no error here. The callers notice it
    // through their ASSERTs on the heading and on the grid size.
    text << in.rdbuf();
    return text.str();
}

fs::path SourceDir()
{
    const char* source = std::getenv("KB_SOURCE_DIR");
    // Without the variable, paths are relative to the working directory.
    return source != nullptr ? fs::path(source) : fs::path(".");
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    // Text that is empty or all spaces has no first character to keep, and substr would throw on
    // npos, so it returns an empty string. For " a b " first is 1 and last is 3, which gives
    // substr(1, 3), "a b". Tabs are not trimmed.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

/// The body rows of the first table after `heading`, each split into its trimmed cells.
std::vector<std::vector<std::string>> MarkdownTable(const std::string& text, const std::string& heading)
{
    std::vector<std::vector<std::string>> rows;
    // If the heading is missing, find returns npos and min turns that into the text's size. The
    // stream is then empty and the result has no rows, where substr(npos) would throw.
    std::istringstream lines(text.substr(std::min(text.find(heading), text.size())));
    std::string line;
    bool inTable = false;
    while (std::getline(lines, line))
    {
        // Lines ahead of the table, the heading among them, are skipped. Once inside it, the first
        // line without a leading bar ends the reading, so later tables are not mixed in.
        if (line.empty() || line[0] != '|')
        {
            if (inTable)
                break;
            continue;
        }
        inTable = true;
        std::vector<std::string> cells;
        // Dropping the leading bar avoids an empty first cell, and getline yields nothing after
        // the closing bar, so "| a | b |" gives two cells. A bar inside a cell would split it.
        std::istringstream parts(line.substr(1));
        std::string cell;
        while (std::getline(parts, cell, '|'))
            cells.push_back(Trim(cell));
        rows.push_back(cells);
    }
    // The check keeps erase within the vector when fewer than two rows were found.
    if (rows.size() >= 2)
        rows.erase(rows.begin(), rows.begin() + 2);  // the header and its rule
    return rows;
}

TEST(ControlBindings, TheReadmeTableIsTheBindingsTable)
{
    const std::string readme = ReadFile(SourceDir() / "README.md");
    // Checked separately so that an unreadable README or a renamed heading is not reported as a
    // wrong number of bindings.
    ASSERT_NE(readme.find("### Driving controls"), std::string::npos);
    const auto rows = MarkdownTable(readme, "### Driving controls");
    // The loop indexes both tables with the same i, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(rows.size(), std::size(CONTROL_BINDINGS)) << "README.md lists another number of bindings";
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const ControlBinding& binding = CONTROL_BINDINGS[i];
        SCOPED_TRACE(binding.action);
        ASSERT_EQ(rows[i].size(), 3u);
        EXPECT_EQ(rows[i][0], binding.action);
        EXPECT_EQ(rows[i][1], binding.keyboard);
        EXPECT_EQ(rows[i][2], binding.gamepad);
    }
}

TEST(ControlBindings, TheEnglishTextTableSaysWhatTheBindingsSay)
{
    const fs::path assets = [] {
        const char* dir = std::getenv("KB_ASSETS_DIR");
        // An empty variable counts as unset.
        return dir != nullptr && dir[0] != '\0' ? fs::path(dir) : fs::path("assets");
    }();
    const CSVReader::Grid grid = CSVReader::SplitCsvGrid(ReadFile(assets / "Localization" / "English.csv"));
    ASSERT_GE(grid.size(), 2u);
    auto english = [&grid](const std::string& key) -> std::string {
        for (std::size_t line = 1; line < grid[0].size(); ++line)
            if (grid[0][line] && *grid[0][line] == key && grid[1][line])
                return *grid[1][line];
        return "(no key " + key + ")";
    };
    for (const ControlBinding& binding : CONTROL_BINDINGS)
    {
        SCOPED_TRACE(binding.action);
        EXPECT_EQ(english(binding.actionKey), binding.action);
        // A null gamepadKey means there is no text to look up, so the gamepad column is not
        // compared for that binding.
        if (binding.gamepadKey != nullptr)
        {
            EXPECT_EQ(english(binding.gamepadKey), binding.gamepad);
        }
    }
}

/// Holds the gamepad's Back from inside the frame's input poll, as the device pump does; its
/// press is the back key too.
class BackButton : public EngineSystem
{
public:
    bool held = false;
    void PollInput() override
    {
        // Only a change of held is injected. A long hold therefore sends one InjectBack, not one
        // per frame, which would work the back key again and again.
        if (held == m_wasHeld)
            return;
        Input::InjectGamepadButton(GamepadButton::Back, held);
        if (held)
            Input::InjectBack();
        m_wasHeld = held;
    }

private:
    bool m_wasHeld = false;
};

class HelpInDrive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::HeadlessGame::Options options;
        options.scene = "Drive";
        game = std::make_unique<test::HeadlessGame>(options);
        ASSERT_TRUE(game->ok()) << game->bootError();
        // The engine owns this system, so back is valid only as long as game is.
        back = &game->engine().AddSystem<BackButton>();
        Input::InjectGamepadConnected(true);
        game->StepSeconds(0.5f);
    }
    void TearDown() override { game.reset(); }

    bool shown() { return game->State()["help"]["shown"].get<bool>(); }
    void HoldBack(float seconds)
    {
        back->held = true;
        game->StepSeconds(seconds);
        back->held = false;
        // These frames let the poll see the release, so a following HoldBack counts as a new
        // press.
        game->StepFrames(2);
    }

    std::unique_ptr<test::HeadlessGame> game;
    BackButton* back = nullptr;
};

TEST_F(HelpInDrive, F1ShowsTheHelpOverAPausedGameAndEveryWayOutClosesIt)
{
    EXPECT_FALSE(shown());
    // The lambdas below capture nothing, so they convert to plain function pointers and get the
    // game as an argument.
    struct Way { const char* name; void (*close)(test::HeadlessGame&); };
    const Way ways[] = {
        {"F1 again", [](test::HeadlessGame& g) { g.KeyTap(Key::F1); }},
        {"Escape", [](test::HeadlessGame& g) { g.KeyTap(Key::Escape); }},
        {"the close button", [](test::HeadlessGame& g) { g.Tap("helpClose"); }},
    };
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        game->KeyTap(Key::F1);
        game->StepFrames(2);
        EXPECT_TRUE(shown());
        EXPECT_EQ(Time::timeScale(), 0.0f) << "opening the help pauses a running game";
        way.close(*game);
        game->StepFrames(2);
        EXPECT_FALSE(shown());
        EXPECT_EQ(Time::timeScale(), 0.0f) << "closing the help leaves the pause to the player";
        // This also leaves the game running for the next round, whose check that F1 pauses would
        // otherwise prove nothing.
        game->KeyTap(Key::Escape);  // the back key resumes, as before
        game->StepFrames(2);
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
    EXPECT_EQ(game->inputFailures(), 0);
}

TEST_F(HelpInDrive, TheHelpTakesTheTapsMeantForTheControlsBelow)
{
    game->Tap("help");
    game->StepFrames(2);
    ASSERT_TRUE(shown());
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the HUD's help button pauses, as F1 does";
    game->Tap("pause");  // under the help's backdrop
    game->StepFrames(2);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the pause button below did not resume";
    EXPECT_TRUE(shown());
}

TEST_F(HelpInDrive, BackHeldShowsTheHelpAndAShortPressStaysTheBackKey)
{
    HoldBack(0.2f);
    EXPECT_FALSE(shown());
    EXPECT_EQ(Time::timeScale(), 0.0f) << "a short press of Back pauses the drive, as before";
    // The second short press resumes, so the long hold below starts from a running game.
    HoldBack(0.2f);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    HoldBack(0.8f);
    EXPECT_TRUE(shown()) << "held past 0.6 s of unscaled time, though its press paused the game";
    // The press closes the help at once, and the remaining hold again lasts longer than 0.6 s,
    // which must not reopen it.
    HoldBack(0.8f);
    EXPECT_FALSE(shown()) << "the press that closes the help does not open it again when held";
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(HelpInALevel, ThePausePanelsHelpButtonShowsItAndTheBackKeyReturnsToThePanel)
{
    test::HeadlessGame game(test::FreshIndustrialOptions(
        fs::path(testing::TempDir()) / ("kerbside-help-" + std::to_string(::getpid())), 1, true));
    ASSERT_TRUE(game.ok()) << game.bootError();
    game.StepSeconds(0.5f);
    game.Tap("pause");
    game.StepFrames(2);
    game.Tap("pauseHelp");
    game.StepFrames(2);
    EXPECT_TRUE(game.State()["help"]["shown"].get<bool>());
    game.Tap("continueButton");  // under the help
    // Half a second gives a wrongly pressed continue button time to resume the game before the
    // checks.
    game.StepSeconds(0.5f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(game.State()["level"]["panels"]["pause"].get<bool>());

    game.KeyTap(Key::Escape);
    game.StepFrames(2);
    EXPECT_FALSE(game.State()["help"]["shown"].get<bool>());
    EXPECT_TRUE(game.State()["level"]["panels"]["pause"].get<bool>());
    game.Tap("continueButton");
    game.StepSeconds(0.5f);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    game.KeyTap(Key::F1);  // while driving: pauses the level through its own pause
    game.StepFrames(2);
    EXPECT_TRUE(game.State()["help"]["shown"].get<bool>());
    EXPECT_TRUE(game.State()["level"]["panels"]["pause"].get<bool>());
    EXPECT_EQ(game.inputFailures(), 0);
}

TEST(HelpInALevel, ARestartedLevelHasAWorkingHelpButton)
{
    test::HeadlessGame game(test::FreshIndustrialOptions(
        fs::path(testing::TempDir()) / ("kerbside-help-restart-" + std::to_string(::getpid())), 1, true));
    ASSERT_TRUE(game.ok()) << game.bootError();
    game.StepSeconds(0.5f);
    // The second round repeats the steps on the level that pauseRestart loaded at the end of the
    // first.
    for (const char* round : {"first run", "after a restart"})
    {
        SCOPED_TRACE(round);
        game.Tap("pause");
        game.StepFrames(2);
        game.Tap("pauseHelp");
        game.StepFrames(2);
        EXPECT_TRUE(game.State()["help"]["shown"].get<bool>());
        game.Tap("helpClose");
        game.StepFrames(2);
        EXPECT_FALSE(game.State()["help"]["shown"].get<bool>());
        game.Tap("pauseRestart");
        // The restarted level needs this time to be running before the next round taps pause.
        game.StepSeconds(0.5f);
    }
    EXPECT_EQ(game.inputFailures(), 0);
}

}  // namespace
}  // namespace kb
