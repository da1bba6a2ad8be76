#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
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

TEST(StartUp, ALevelThatCannotBeBuiltIsReportedOnceAndThePlayerLandsInTheMenu)
{
    ErrorLines levelErrors("level");
    // Past the catalogue: the harness skips the command line's range check, as damaged level
    // data would.
    test::HeadlessGame game({.scene = "Industrial", .level = 26});
    ASSERT_TRUE(game.ok()) << game.bootError();
    EXPECT_TRUE(game.StepUntil([&] { return game.engine().activeScene().name() == "Menu"; }, 15.0f));
    game.StepSeconds(3.0f);

    EXPECT_EQ(game.engine().activeScene().name(), "Menu") << "nothing sends the player back into it";
    EXPECT_EQ(levelErrors.lines.size(), 1u);
    GameObject* problem = game.Find("LevelProblem");
    ASSERT_NE(problem, nullptr);
    EXPECT_TRUE(problem->activeInHierarchy()) << "the menu says what happened";
    std::string shown = problem->FindInChildren("Text")->GetComponent<Text>()->text;
    EXPECT_NE(shown.find("Industrial level 26"), std::string::npos) << shown;
}

TEST(StartUp, TheMenuShowsNoProblemAfterANormalStart)
{
    test::HeadlessGame game({.scene = "Start", .level = 3});
    ASSERT_TRUE(game.ok()) << game.bootError();
    EXPECT_TRUE(game.StepUntil([&] { return game.engine().activeScene().name() == "Menu"; }, 15.0f));
    game.StepSeconds(1.0f);
    GameObject* notice = game.Find("MenuNotice");
    ASSERT_NE(notice, nullptr);
    GameObject* problem = notice->FindInChildren("LevelProblem");
    ASSERT_NE(problem, nullptr);
    EXPECT_FALSE(problem->activeInHierarchy());
}

}  // namespace
}  // namespace kb
