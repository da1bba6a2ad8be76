// The gift panel's social rewards and the rating reward, booted headless: each pays once per
// installation, is saved at the tap, opens its link on every tap, and shows its tick after the
// delay and after a restart.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/SaveManager.h"
#include "data/SettingsKeys.h"
#include "menus/Gift.h"
#include "menus/MainMenu.h"
#include "platform/core/GameObject.h"
#include "platform/services/LinkServices.h"
#include "platform/storage/StoredSettings.h"
#include "services/CrossConfigManager.h"
#include "support/MenuPanels.h"
#include "RebootableGame.h"

namespace kb {
namespace {

// Boots the game, opens a menu panel, taps its reward buttons and compares coins, ticks and opened
// links with their values before the taps. A second Boot on the same stored data stands for
// closing and restarting the game, which shows what was saved at the tap and what waited for the
// delay. The helpers look up the live objects at each call, so they stay valid across these
// reboots. Where a remote link matters, the fetch must have completed before the button is tapped.
class GiftAndRating : public test::RebootableGame
{
protected:
    int money() { return SaveManager::instance()->PlayerMoney(); }
    nlohmann::json ticks() { return game->State()["gifts"]["ticks"]; }
    std::vector<std::string> links() { return game->State()["links"].get<std::vector<std::string>>(); }
    // The panel has to exist in the loaded scene, as the result of the search is used without a
    // null check.
    const Gift& gift() { return *game->Find("GiftPanel")->GetComponent<Gift>(); }
};

// The entry is the button's place in the list of ticks, and the key is the setting that records
// its reward as paid.
struct SocialCase
{
    const char* name;
    const char* button;
    const char* key;
    int entry;
};
const SocialCase SOCIAL_CASES[] = {
    {"the first page", "Facebook", SettingsKeys::FACEBOOK, Gift::FACEBOOK},
    {"the second page", "Instagram", SettingsKeys::INSTAGRAM, Gift::INSTAGRAM},
    {"the video channel", "Youtube", SettingsKeys::YOUTUBE, Gift::YOUTUBE},
};

TEST_F(GiftAndRating, TwoTapsWithinTheDelayOpenTwiceAndPayOnceIntoTheSaveFileAtOnce)
{
    for (const SocialCase& c : SOCIAL_CASES)
    {
        SCOPED_TRACE(c.name);
        StoreBeforeBoot("{}");
        // Removes the data left by the case before, so each button starts from a new save and an
        // empty record.
        std::filesystem::remove_all(base + "/data");
        Boot();
        Open("Gift");
        const int before = money();
        game->Tap(c.button);
        // Half a second is inside the delay, so the second tap comes while the first reward's tick
        // is still pending.
        game->StepSeconds(0.5f);
        game->Tap(c.button);
        game->StepFrames(2);
        // The second tap opens the link again but adds no coins, because the key was stored at the
        // first.
        EXPECT_EQ(money(), before + Gift::SOCIAL_REWARD);
        EXPECT_EQ(StoredSettings::GetInt(c.key), 1);
        // Fatal, since the next line reads both entries.
        ASSERT_EQ(links().size(), 2u);
        EXPECT_EQ(links()[0], links()[1]);
        EXPECT_FALSE(ticks()[c.entry].get<bool>()) << "the tick waits for its delay";
        // Together with the 0.5 s before, this puts the check a little over 1.6 s after the first
        // tap.
        game->StepSeconds(1.1f);
        EXPECT_TRUE(ticks()[c.entry].get<bool>());
        EXPECT_EQ(money(), before + Gift::SOCIAL_REWARD);
        EXPECT_EQ(game->inputFailures(), 0);
    }
}

TEST_F(GiftAndRating, ClosingTheGameInsideTheDelayKeepsTheCoinsAndTheTickShowsAfterARestart)
{
    StoreBeforeBoot("{}");
    Boot();
    Open("Gift");
    const int before = money();
    game->Tap("Instagram");
    game->StepFrames(2);
    Boot();  // closed 2 frames after the tap
    EXPECT_EQ(money(), before + Gift::SOCIAL_REWARD);
    Open("Gift");
    // Only the middle entry, Instagram's, is ticked. The tick comes from the stored key, as the
    // earlier run ended before its delay was over.
    EXPECT_EQ(ticks(), nlohmann::json::array({false, true, false}));
    // The like picture is the counterpart of the tick: on while the reward is still to be had, off
    // once it is paid.
    EXPECT_TRUE(game->Find("Facebook")->FindInChildren("likeButtonImg")->activeSelf());
    EXPECT_FALSE(game->Find("Instagram")->FindInChildren("likeButtonImg")->activeSelf());
    game->Tap("Instagram");
    game->StepFrames(2);
    EXPECT_EQ(money(), before + Gift::SOCIAL_REWARD) << "paid once per installation";
}

TEST_F(GiftAndRating, RatingTwicePaysOnceOpensTheStorePageTwiceAndTheCoinsAreSavedAtOnce)
{
    StoreBeforeBoot("{}");
    Boot();
    Open("RateStar");
    const int before = money();
    game->Tap("RateAndGiveGold");
    game->StepSeconds(0.5f);
    game->Tap("RateAndGiveGold");
    game->StepFrames(2);
    EXPECT_EQ(money(), before + MainMenu::RATE_REWARD);
    // The expected link is read from the menu's own component, so a changed store address needs no
    // change here.
    const std::string store = game->Find("MenuManagers")->GetComponent<MainMenu>()->rate;
    EXPECT_EQ(links(), std::vector<std::string>({store, store}));
    // Still open about half a second after the first tap, because closing waits for the delay.
    EXPECT_TRUE(test::IsMenuPanelShown(game->State()["menu"], "rateUs"));
    game->StepSeconds(1.6f + 0.6f);  // the delay, then the slide
    EXPECT_FALSE(test::IsMenuPanelShown(game->State()["menu"], "rateUs"));

    Boot();
    EXPECT_EQ(money(), before + MainMenu::RATE_REWARD);
    Open("RateStar");
    game->Tap("RateAndGiveGold");
    game->Tap("Rate");
    // Longer than the 2.2 s after which the first rating had closed the panel, so a panel still
    // open now is not merely late.
    game->StepSeconds(2.5f);
    EXPECT_EQ(money(), before + MainMenu::RATE_REWARD);
    // The list starts empty at each boot, so these two entries are the two taps of this run, one
    // from either button.
    EXPECT_EQ(links(), std::vector<std::string>({store, store}));
    EXPECT_TRUE(test::IsMenuPanelShown(game->State()["menu"], "rateUs")) << "a paid rating leaves the panel open";
}

TEST_F(GiftAndRating, ARemoteVideoLinkIsOpenedAndStillPaysOnce)
{
    StoreBeforeBoot("{}", R"({"youtube": "https://kerbside.example/channel/new"})");
    Boot();
    game->StepSeconds(0.6f);  // the remote values arrive
    ASSERT_TRUE(CrossConfigManager::instance()->fetchCompleted);
    Open("Gift");
    const int before = money();
    game->Tap("Youtube");
    game->StepFrames(2);
    game->Tap("Youtube");
    game->StepFrames(2);
    EXPECT_EQ(links(), std::vector<std::string>({"https://kerbside.example/channel/new", "https://kerbside.example/channel/new"}));
    EXPECT_EQ(money(), before + Gift::SOCIAL_REWARD);
    game->Tap("Instagram");
    game->StepFrames(2);
    // A remote answer may name some of the links only. The ones it leaves out keep their built-in
    // address.
    EXPECT_EQ(links().back(), gift().instagram) << "no remote link: the built-in one";
}

struct BadLinkCase
{
    const char* name;
    const char* link;
};
// The host has to match as a whole. In the third link the allowed name comes before the @, so the
// host is elsewhere.example, and in the fourth it is just the start of a longer name.
const BadLinkCase BAD_LINK_CASES[] = {
    {"plain http", "http://kerbside.example/photos"},
    {"another host", "https://elsewhere.example/photos"},
    {"an allowed name as a user part", "https://kerbside.example@elsewhere.example/photos"},
    {"an allowed name as a prefix of another host", "https://kerbside.example.elsewhere.example/"},
    {"a script", "javascript:alert(1)"},
    {"no host", "https:///photos"},
};

TEST_F(GiftAndRating, ARemoteLinkThatIsNotHttpsToAnAllowedHostLeavesTheBuiltInLink)
{
    for (const BadLinkCase& c : BAD_LINK_CASES)
    {
        SCOPED_TRACE(c.name);
        // The link is pasted into the JSON text as it is, so a case with a quote or a backslash
        // would need escaping first.
        StoreBeforeBoot("{}", std::string(R"({"instagram": ")") + c.link + "\"}");
        Boot();
        game->StepSeconds(0.6f);
        // Shows that the answer did arrive, so the built-in link below means a refusal and not a
        // late fetch.
        ASSERT_TRUE(CrossConfigManager::instance()->fetchCompleted);
        EXPECT_EQ(CrossConfigManager::instance()->insta, "");
        Open("Gift");
        game->Tap("Instagram");
        game->StepFrames(2);
        EXPECT_EQ(links().back(), gift().instagram);
    }
}

TEST_F(GiftAndRating, TheStoredAllowListAdmitsItsHosts)
{
    // The list is split at commas, the space after one is ignored, and hosts match whatever their
    // case: Photos.Example passes as photos.example.
    StoreBeforeBoot(R"({"linkHosts": "kerbside.example, photos.example"})",
                    R"({"instagram": "https://Photos.Example/kerbside"})");
    Boot();
    game->StepSeconds(0.6f);
    Open("Gift");
    game->Tap("Instagram");
    game->StepFrames(2);
    // The link is opened as it was received, capitals included, so the comparison with the list
    // does not rewrite it.
    EXPECT_EQ(links().back(), "https://Photos.Example/kerbside");
}

}  // namespace
}  // namespace kb
