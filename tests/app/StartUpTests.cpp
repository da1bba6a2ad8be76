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

TEST(StartUp, ALevelThatCannotBeBuiltIsReportedOnceAndThePlayerStaysOnTheStartScene)
{
    ErrorLines levelErrors("level");
    // Past the catalogue: the harness skips the command line's range check, as damaged level
    // data would.
    test::HeadlessGame game({.scene = "Industrial", .level = 26});
    ASSERT_TRUE(game.ok()) << game.bootError();
    game.StepSeconds(8.0f);  // several times the name's 1.2 s and a load

    EXPECT_EQ(game.engine().activeScene().name(), "Start");
    EXPECT_EQ(levelErrors.lines.size(), 1u) << "the start scene does not send the player back into it";
    GameObject* problem = game.Find("LevelProblem");
    ASSERT_NE(problem, nullptr) << "the start scene says what happened";
    std::string shown = problem->GetComponent<Text>()->text;
    EXPECT_NE(shown.find("Industrial level 26"), std::string::npos) << shown;
}

namespace fs = std::filesystem;

/// A copy of the game's assets whose Industrial catalogue is changed by `edit`; the other
/// folders are links to the real ones.
class EditedCatalogueAssets
{
public:
    template <class Edit>
    explicit EditedCatalogueAssets(const std::string& name, Edit edit)
        : m_root(fs::path(testing::TempDir()) / (name + "-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_root);
        const fs::path real = AssetDirectory::Path();
        fs::create_directories(m_root / "levels");
        for (const fs::directory_entry& entry : fs::directory_iterator(real))
            if (entry.path().filename() != "levels")
                fs::create_directory_symlink(entry.path(), m_root / entry.path().filename());
        fs::copy(real / "levels" / "industrial", m_root / "levels" / "industrial", fs::copy_options::recursive);
        const fs::path catalogue = m_root / "levels" / "industrial" / "catalogue.json";
        nlohmann::json record = nlohmann::json::parse(std::ifstream(catalogue));
        edit(record, m_root / "levels" / "industrial");
        std::ofstream(catalogue) << record.dump(2);
    }
    ~EditedCatalogueAssets()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    const fs::path& root() const { return m_root; }

private:
    fs::path m_root;
};

TEST(StartUp, ALayoutErrorIsReportedAsOneLineNamingTheFileAndTheField)
{
    EditedCatalogueAssets assets("kerbside-bad-layout", [](nlohmann::json&, const fs::path& folder) {
        std::ofstream(folder / "level03.json") << R"({"objects": [{"type": "bay", "pos": [0, "up", 0]}]})";
    });
    AssetDirectory::SetPath(assets.root());
    ErrorLines levelErrors("level");
    {
        test::HeadlessGame game({.scene = "Industrial", .level = 3});
        ASSERT_TRUE(game.ok()) << game.bootError();
        game.StepSeconds(3.0f);
        EXPECT_EQ(game.engine().activeScene().name(), "Start");
    }
    AssetDirectory::SetPath({});
    ASSERT_EQ(levelErrors.lines.size(), 1u) << levelErrors.lines.back();
    const std::string& line = levelErrors.lines[0];
    EXPECT_NE(line.find("catalogue.json: levels[3].layout: "), std::string::npos) << line;
    EXPECT_NE(line.find("level03.json: objects[0].pos: expected three numbers"), std::string::npos) << line;
    EXPECT_NE(line.find("back to the start scene"), std::string::npos) << line;
}

TEST(StartUp, ACatalogueFieldOfTheWrongTypeIsNamedAndTheGameRunsOn)
{
    EditedCatalogueAssets assets("kerbside-bad-catalogue",
                                 [](nlohmann::json& catalogue, const fs::path&) { catalogue["levels"][3]["name"] = 5; });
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

TEST(StartUp, TheStartSceneGoesOnToTheMapAfterANormalReturn)
{
    test::HeadlessGame game({.scene = "Start", .level = 3});
    ASSERT_TRUE(game.ok()) << game.bootError();
    EXPECT_TRUE(game.StepUntil([&] { return game.engine().activeScene().name() == "Industrial"; }, 5.0f));
    EXPECT_EQ(game.Find("LevelProblem"), nullptr);
}

}  // namespace
}  // namespace kb
