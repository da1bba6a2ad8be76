/*
 * Starts the game on damaged or healthy assets and checks what reaches the log, the menu and the
 * state snapshot. Some tests step a HeadlessGame in this process and listen through ErrorLines;
 * others start the game as its own process and judge its exit status and output. EditedAssets
 * supplies the damaged folders, which the in-process game gets through AssetDirectory::SetPath and
 * the separate one through KB_ASSETS_DIR. The listener and the folder are set up before the game,
 * so that errors from its start are caught too.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameProcess.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetDirectory.h"
#include "platform/ui/Text.h"
#include "support/HeadlessGame.h"

namespace kb {
namespace {

/// Collects the error lines of one category while it lives.
class ErrorLines
{
public:
    explicit ErrorLines(std::string category) : m_category(std::move(category))
    {
        // The sink keeps a pointer to this object, so the object must stay where it is until the
        // destructor removes the sink. The message arrives as a view and is copied into a string
        // that outlives the call.
        m_sink = Log::AddSink([this](Log::Level level, std::string_view category, std::string_view message) {
            if (level == Log::Level::Error && category == m_category)
                lines.emplace_back(message);
        });
    }
    ~ErrorLines() { Log::RemoveSink(m_sink); }
    std::vector<std::string> lines;

private:
    std::string m_category;
    int m_sink = 0;
};

TEST(StartUp, ALevelThatCannotBeBuiltIsReportedOnceAndThePlayerLandsInTheMenu)
{
    ErrorLines levelErrors("level");
    // Past the catalogue: the harness skips the command line's range check, as damaged level
    // data would.
    test::HeadlessGame game({.scene = "Industrial", .level = 26});
    ASSERT_TRUE(game.ok()) << game.bootError();
    EXPECT_TRUE(game.StepUntil([&] { return game.engine().activeScene().name() == "Menu"; }, 15.0f));
    // Extra time for a second report or a jump out of the menu to show up; checking at once would
    // prove neither the single error nor that the menu stays.
    game.StepSeconds(3.0f);

    EXPECT_EQ(game.engine().activeScene().name(), "Menu") << "nothing sends the player back into it";
    EXPECT_EQ(levelErrors.lines.size(), 1u);
    GameObject* problem = game.Find("LevelProblem");
    ASSERT_NE(problem, nullptr);
    EXPECT_TRUE(problem->activeInHierarchy()) << "the menu says what happened";
    std::string shown = problem->FindInChildren("Text")->GetComponent<Text>()->text;
    EXPECT_NE(shown.find("Industrial level 26"), std::string::npos) << shown;
}

namespace fs = std::filesystem;

/// The game's assets with one folder copied (`copied`, "levels/industrial") and changed by
/// `edit`, which gets the copy's path; the other folders are links to the real ones.
class EditedAssets
{
public:
    // The folder name carries the process id, so test processes running side by side do not delete
    // each other's copy. The path in `copied` is relative to the assets folder and has one or two
    // parts: siblings are linked at those two depths and no deeper.
    template <class Edit>
    EditedAssets(const std::string& name, const fs::path& copied, Edit edit)
        : m_root(fs::path(testing::TempDir()) / (name + "-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_root);
        const fs::path real = AssetDirectory::Path();
        fs::create_directories(m_root);
        const fs::path top = *copied.begin();
        // For "levels/industrial" this links everything but "levels"; for "Localization" it links
        // everything but that folder itself.
        for (const fs::directory_entry& entry : fs::directory_iterator(real))
            if (entry.path().filename() != top)
                fs::create_directory_symlink(entry.path(), m_root / entry.path().filename());
        // A path of two parts needs a real "levels" folder, because a link there would place the
        // copy inside the real assets.
        if (top != copied)
        {
            fs::create_directories(m_root / top);
            for (const fs::directory_entry& entry : fs::directory_iterator(real / top))
                if (entry.path().filename() != copied.filename())
                    fs::create_directory_symlink(entry.path(), m_root / top / entry.path().filename());
        }
        fs::create_directories(m_root / copied);
        // These must be real files: an edit written through a link would change the assets of
        // every other test.
        fs::copy(real / copied, m_root / copied, fs::copy_options::recursive);
        edit(m_root / copied);
    }
    ~EditedAssets()
    {
        // Removing the tree deletes the links and not what they point to. The error code keeps a
        // failed removal from throwing out of a destructor.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    const fs::path& root() const { return m_root; }

private:
    fs::path m_root;
};

/// Changes the Industrial catalogue of a copied folder.
template <class Edit>
auto EditCatalogue(Edit edit)
{
    return [edit](const fs::path& folder) {
        const fs::path file = folder / "catalogue.json";
        // The temporary reader is closed at the end of this statement, before the same file is
        // opened for writing below.
        nlohmann::json catalogue = nlohmann::json::parse(std::ifstream(file));
        edit(catalogue);
        // The temporary writer is flushed and closed here, so the game finds a complete file.
        std::ofstream(file) << catalogue.dump(2);
    };
}

TEST(StartUp, ALayoutErrorIsReportedAsOneLineNamingTheFileAndTheField)
{
    EditedAssets assets("kerbside-bad-layout", "levels/industrial", [](const fs::path& folder) {
        // The whole layout is replaced by a single bay whose second coordinate is text, so there
        // is exactly one field to complain about.
        std::ofstream(folder / "level03.json") << R"({"objects": [{"type": "bay", "pos": [0, "up", 0]}]})";
    });
    // The path is shared by the whole process. The inner block ends the game before the path is
    // cleared, while the edited folder still exists.
    AssetDirectory::SetPath(assets.root());
    ErrorLines levelErrors("level");
    {
        test::HeadlessGame game({.scene = "Industrial", .level = 3});
        ASSERT_TRUE(game.ok()) << game.bootError();
        EXPECT_TRUE(game.StepUntil([&] { return game.engine().activeScene().name() == "Menu"; }, 15.0f));
    }
    AssetDirectory::SetPath({});
    ASSERT_EQ(levelErrors.lines.size(), 1u) << levelErrors.lines.back();
    const std::string& line = levelErrors.lines[0];
    // The three searches follow one message from the outside in: the catalogue entry that refers
    // to the layout, the field inside the layout file, then the consequence for the player.
    EXPECT_NE(line.find("catalogue.json: levels[3].layout: "), std::string::npos) << line;
    EXPECT_NE(line.find("level03.json: objects[0].pos: expected three numbers"), std::string::npos) << line;
    EXPECT_NE(line.find("back to the menu"), std::string::npos) << line;
}

TEST(StartUp, ACatalogueFieldOfTheWrongTypeIsNamedAndTheGameRunsOn)
{
    EditedAssets assets("kerbside-bad-catalogue", "levels/industrial",
                        EditCatalogue([](nlohmann::json& catalogue) { catalogue["levels"][3]["name"] = 5; }));
    // The empty string passes no scene, so the bad entry must be named even when its level is not
    // the one asked for.
    for (const char* start : {"--scene Industrial --level 3", ""})
    {
        SCOPED_TRACE(*start ? start : "the start scene");
        test::GameProcessResult run = test::RunGameProcess(std::string("--headless --seconds 4 --log-level warning ") + start,
                                                           "KB_ASSETS_DIR=" + assets.root().string(), true);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("catalogue.json: levels[3].name: is number, expected text"), std::string::npos)
            << run.out;
    }
}

TEST(StartUp, TextsThatAreNotUtf8LeaveTheStateSnapshotReadable)
{
    // A byte that starts no UTF-8 character at the front of every English text.
    EditedAssets assets("kerbside-bad-texts", "Localization", [](const fs::path& folder) {
        const fs::path file = folder / "English.csv";
        std::ifstream in(file, std::ios::binary);
        std::string text, line;
        for (bool isHeader = true; std::getline(in, line); isHeader = false)
        {
            // Only the first line counts as the header and stays as it is. A row "key,Hello"
            // becomes "key,\xffHello", so the key can still be found and just its text is damaged.
            if (const std::size_t comma = line.find(','); !isHeader && comma != std::string::npos)
                line.insert(comma + 1, "\xff");
            text += line + "\n";
        }
        // All rows are already in memory, so truncating the file loses nothing.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    });
    // A fresh install: the driving tutorial shows its first text.
    const std::string folders = "kerbside-bad-texts-" + std::to_string(::getpid());
    fs::remove_all(testing::TempDir() + folders + "-config");
    test::GameProcessResult run =
        test::RunGameProcess("--headless --scene Industrial --level 1 --frames 30 --state-json - --log-level off",
                             "KB_ASSETS_DIR=" + assets.root().string(), false, folders);
    fs::remove_all(testing::TempDir() + folders + "-config");
    fs::remove_all(testing::TempDir() + folders + "-data");
    ASSERT_EQ(run.status, 0) << run.out;
    // With exceptions turned off a bad snapshot gives a discarded value, and the next check can
    // print the raw output. Logging is off in this run to keep other lines out of the JSON.
    nlohmann::json state = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << run.out;
    EXPECT_EQ(state["scene"]["name"], "Industrial");
}

TEST(StartUp, TheMenuShowsNoProblemAfterANormalStart)
{
    test::HeadlessGame game({.scene = "Start", .level = 3});
    ASSERT_TRUE(game.ok()) << game.bootError();
    EXPECT_TRUE(game.StepUntil([&] { return game.engine().activeScene().name() == "Menu"; }, 15.0f));
    game.StepSeconds(1.0f);
    GameObject* notice = game.Find("MenuNotice");
    ASSERT_NE(notice, nullptr);
    // Asserting that the object exists keeps a renamed or missing one from passing as hidden.
    GameObject* problem = notice->FindInChildren("LevelProblem");
    ASSERT_NE(problem, nullptr);
    EXPECT_FALSE(problem->activeInHierarchy());
}

}  // namespace
}  // namespace kb
