// The promotion of another game, booted headless with remote configuration served from a file:
// when the letter shows, what opening it stores, the close button's delay, the download link,
// and remote ids the game refuses.

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "data/CarCatalogue.h"
#include "data/SettingsKeys.h"
#include "menus/CrossUIManager.h"
#include "platform/core/GameObject.h"
#include "platform/storage/StoredSettings.h"
#include "services/CrossConfigManager.h"
#include "RebootableGame.h"

namespace kb {
namespace {

// Boots the game with stored settings and a remote answer, steps it by simulated time, then reads
// the promotion back from the state the game reports. Both inputs go in before Boot, because the
// menu acts on the remote answer soon after it starts. Taps drive the letter, the panel and its
// buttons. What they leave behind is checked in the stored settings, the opened links and the
// analytics log. The promoted game's id doubles as the settings key that records the letter as
// opened.
class CrossPromotion : public test::RebootableGame
{
protected:
    // The state is built anew at every call, so a value kept from before a tap or a reboot would
    // be stale.
    nlohmann::json promo() { return game->State()["crossPromo"]; }
    /// Boots the menu and waits for the remote answer.
    void BootMenuWithRemote(const std::string& settings, const std::string& remote)
    {
        StoreBeforeBoot(settings, remote);
        Boot();
        game->StepSeconds(0.6f);
    }
    // Reads the whole log as one text. A missing file gives an empty string, so a search in it
    // fails the expectation instead of crashing.
    std::string analytics()
    {
        std::ifstream file(base + "/data/analytics.jsonl");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

constexpr const char* PROMOTION_ON = R"({"id": "com.kerbside.harbour", "isOn": true})";

TEST_F(CrossPromotion, RemoteValuesArrivingWhileALevelIsPlayedAreIgnoredForTheRun)
{
    StoreBeforeBoot(R"({"tutorial_game": 1})", PROMOTION_ON);
    Boot("Industrial", 1);
    game->StepSeconds(1.0f);
    // Fatal, because the next line goes through the pointer.
    ASSERT_NE(CrossConfigManager::instance(), nullptr);
    EXPECT_FALSE(CrossConfigManager::instance()->fetchCompleted);
    // The scene is changed without a reboot, so the menu opens within the same run that ignored
    // the remote answer.
    game->engine().LoadSceneImmediate(game->engine().SceneIndexOf("Menu"));
    game->StepSeconds(0.6f);
    EXPECT_FALSE(promo()["letterShown"].get<bool>());
}

TEST_F(CrossPromotion, TheLetterShowsUntilOpenedOnceAndANewIdShowsItAgain)
{
    BootMenuWithRemote("{}", PROMOTION_ON);
    EXPECT_TRUE(promo()["letterShown"].get<bool>());
    game->Tap("letterButton");
    game->StepFrames(2);
    // The promoted id is itself the key, and 1 marks its letter as opened.
    EXPECT_EQ(StoredSettings::GetInt("com.kerbside.harbour"), 1);
    EXPECT_FALSE(promo()["letterShown"].get<bool>());
    game->engine().LoadSceneImmediate(game->engine().SceneIndexOf("Menu"));
    game->StepSeconds(0.2f);
    EXPECT_FALSE(promo()["letterShown"].get<bool>()) << "later menu visits of the run reuse the values";

    // A new boot with the id already stored stands for a later run. The same id stays hidden,
    // while the ferry id below has no stored entry and shows.
    BootMenuWithRemote(R"({"com.kerbside.harbour": 1})", PROMOTION_ON);
    EXPECT_FALSE(promo()["letterShown"].get<bool>());
    BootMenuWithRemote(R"({"com.kerbside.harbour": 1})", R"({"id": "com.kerbside.ferry", "isOn": true})");
    EXPECT_TRUE(promo()["letterShown"].get<bool>());
    EXPECT_EQ(promo()["gameId"], "com.kerbside.ferry");
}

TEST_F(CrossPromotion, AMenuVisitLaterInTheRunShowsAPromotionNotYetOpened)
{
    BootMenuWithRemote("{}", PROMOTION_ON);
    game->engine().LoadSceneImmediate(game->engine().SceneIndexOf("Menu"));
    game->StepSeconds(0.2f);
    EXPECT_TRUE(promo()["letterShown"].get<bool>());
}

TEST_F(CrossPromotion, CachedOrDefaultValuesShowNoPromotion)
{
    BootMenuWithRemote("{}", PROMOTION_ON);
    // Without a letter in the first run, its absence in the second would prove nothing.
    ASSERT_TRUE(promo()["letterShown"].get<bool>());
    // The next run finds no server: the values remembered from the last one are "cached".
    StoreBeforeBoot("{}");
    Boot();
    game->StepSeconds(0.6f);
    EXPECT_FALSE(CrossConfigManager::instance()->fetchCompleted);
    EXPECT_FALSE(promo()["letterShown"].get<bool>());
}

TEST_F(CrossPromotion, TheCloseButtonAppearsTwoSecondsAfterThePanelOpens)
{
    BootMenuWithRemote("{}", PROMOTION_ON);
    game->Tap("letterButton");
    // The two checks bracket the delay: at 1.9 s the button is still hidden, at 2.1 s it is there.
    game->StepSeconds(1.9f);
    EXPECT_TRUE(promo()["panelShown"].get<bool>());
    EXPECT_FALSE(promo()["closeShown"].get<bool>());
    game->StepSeconds(0.2f);
    EXPECT_TRUE(promo()["closeShown"].get<bool>());
    game->Tap("closeButton");
    game->StepSeconds(0.6f);
    EXPECT_FALSE(promo()["panelShown"].get<bool>());
    // The picture's number is read from the state rather than written here, since this remote
    // answer does not fix it.
    EXPECT_NE(analytics().find("ClickLetter_" + std::to_string(promo()["imgIndex"].get<int>())), std::string::npos);
}

TEST_F(CrossPromotion, DownloadOpensTheStorePageOfThePromotedGameWithTheLastPictureWhenAsked)
{
    BootMenuWithRemote("{}", R"({"id": "com.kerbside.ferry", "isOn": true, "overrideLastImg": true})");
    // The override settles the picture on index 3, which is why the log entry at the end can be
    // spelled out as ClickDownload_3.
    EXPECT_EQ(promo()["imgIndex"], 3);
    game->Tap("letterButton");
    game->StepSeconds(0.6f);
    game->Tap("downloadButton");
    game->StepSeconds(0.6f);
    const CrossUIManager* cross = CrossUIManager::instance();
    // This id holds nothing that needs percent-encoding, so plain joining gives the expected link.
    EXPECT_EQ(game->State()["links"].back(), cross->singleMarketUrl + "com.kerbside.ferry");
    EXPECT_FALSE(promo()["panelShown"].get<bool>());
    EXPECT_NE(analytics().find("ClickDownload_3"), std::string::npos);
}

TEST_F(CrossPromotion, ADuplicateServiceLeavesTheLiveOnesFetchHandler)
{
    StoreBeforeBoot("{}", PROMOTION_ON);
    Boot();
    CrossConfigManager* live = CrossConfigManager::instance();
    // The second service is created before time is stepped, while the first one's fetch is still
    // to complete.
    GameObject::Create("CrossConfigManager").AddComponent<CrossConfigManager>();
    game->StepSeconds(0.6f);
    EXPECT_EQ(CrossConfigManager::instance(), live);
    EXPECT_TRUE(live->fetchCompleted);
    EXPECT_TRUE(promo()["letterShown"].get<bool>());
}

struct BadIdCase
{
    const char* name;
    std::string id;
};

TEST_F(CrossPromotion, RemoteIdsTheGameCannotKeepShowNoPromotionAndTouchNoSetting)
{
    StoreBeforeBoot("{}");
    Boot();
    const std::string carKey = CarCatalogue::Shared().carVideoData.carInfos.at(0).carName;
    // Ids that equal a settings key or a car's name matter because opening a letter writes 1 under
    // its id. The length case is one past the bound, and the bound itself is accepted at the end
    // of the test.
    const BadIdCase cases[] = {
        {"empty", ""},
        {"a stored setting", SettingsKeys::FX},
        {"another stored setting", SettingsKeys::CONTROL},
        {"a car's video counter", carKey},
        {"a path", "com.kerbside/../store"},
        {"a space", "com kerbside"},
        {"an encoded character", "com%2Fkerbside"},
        {"a query", "com.kerbside?x=1"},
        {"beyond the length bound", std::string(CrossConfigManager::MAX_GAME_ID_LENGTH + 1, 'a')},
        {"a letter outside ASCII", "com.k\xC3\xA9rbside"},
    };
    for (const BadIdCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CrossConfigManager::IsValidGameId(c.id));
        // Building the answer through the JSON library escapes each id properly, so a refusal
        // comes from the id and not from broken JSON.
        BootMenuWithRemote(R"({"fx": 0.25})", nlohmann::json{{"id", c.id}, {"isOn", true}}.dump());
        EXPECT_FALSE(promo()["letterShown"].get<bool>());
        // For the case whose id is the sound key, an accepted promotion could overwrite this 0.25.
        EXPECT_FLOAT_EQ(StoredSettings::GetFloat(SettingsKeys::FX), 0.25f);
    }
    EXPECT_TRUE(CrossConfigManager::IsValidGameId("com.kerbside.harbour"));
    // Capitals, digits and underscores are accepted, and a dot is not required.
    EXPECT_TRUE(CrossConfigManager::IsValidGameId("Harbour_2"));
    EXPECT_TRUE(CrossConfigManager::IsValidGameId(std::string(CrossConfigManager::MAX_GAME_ID_LENGTH, 'a')));
}

TEST(CrossPromotionLink, TheIdIsPercentEncodedWhereItIsAppended)
{
    EXPECT_EQ(CrossUIManager::UrlEncode("com.kerbside_harbour-2~"), "com.kerbside_harbour-2~");
    // A space becomes %20 and not a plus sign, and the separators / ? = & lose their meaning
    // within the link.
    EXPECT_EQ(CrossUIManager::UrlEncode("a/b?c=d&e f"), "a%2Fb%3Fc%3Dd%26e%20f");
}

}  // namespace
}  // namespace kb
