// The garage played headless in the menu scene: stepping through the display order, buying
// with coins and with videos, the chosen car while browsing, and the video button's listening.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/CoinFormat.h"
#include "data/SaveManager.h"
#include "data/SettingsKeys.h"
#include "menus/CarVideoButton.h"
#include "menus/Garage.h"
#include "menus/VosvosColor.h"
#include "platform/core/GameObject.h"
#include "platform/services/AdServices.h"
#include "platform/services/LocalAdProvider.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "services/AdsManager.h"
#include "support/HeadlessGame.h"

namespace kb {
namespace {

/// Counts the failure events raised while it lives (a video that could not be shown).
struct FailureCounter
{
    // Starts at zero for each counter, so a test sees the failures raised since it connected its
    // own.
    int failures = 0;
    void OnFailed() { ++failures; }
};

class GarageFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The menu tour is stored as done, so it does not stand between the tests and the garage.
        game = std::make_unique<test::HeadlessGame>(
            test::HeadlessGame::Options{.scene = "Menu", .storedSettings = test::MENU_TOUR_DONE});
        // A fatal failure in SetUp makes the framework skip the test body, which would otherwise
        // use a game that never started.
        ASSERT_TRUE(game->ok()) << game->bootError();
        game->StepSeconds(0.6f);
        // The attract flight is dismissed here so that a test's first tap reaches the menu.
        game->TapAwayAttractFlight();
    }
    /// The menu entered again after `prepare` changed the progress and settings.
    template <class Prepare>
    void ReenterMenu(Prepare prepare)
    {
        // The changes are made before the scene loads, because the menu settles the chosen car as
        // it is entered.
        prepare(*SaveManager::instance());
        game->engine().LoadSceneImmediate(game->engine().SceneIndexOf("Menu"));
        game->StepSeconds(0.6f);
    }
    void OpenGarage()
    {
        game->Tap("OpenGarage");
        game->StepSeconds(0.6f);
    }
    /// Taps NextCar until catalogue car `index` is on show.
    void BrowseTo(int index)
    {
        // One full round is the limit, so a car that never comes up ends the loop and fails the
        // check below instead of hanging.
        for (int i = 0; i < int(Garage::CAR_ORDER.size()) && garage()->carIndex != index; ++i)
        {
            game->Tap("NextCar");
            game->StepFrames(2);
        }
        ASSERT_EQ(garage()->carIndex, index);
    }
    /// The first car for sale in display order.
    int FirstLockedCar() const
    {
        // Walks the display order, so the result can differ from the locked car with the lowest
        // catalogue index.
        for (const int car : Garage::CAR_ORDER)
            if (!SaveManager::instance()->carData.carDataSlots[std::size_t(car)].isCarUnlocked)
                return car;
        // Reached when every car is owned. Callers must not use -1 as an index.
        return -1;
    }
    /// One step on from the chosen car (30 for a new player) to the car after it, for sale.
    int StepToLockedCar()
    {
        game->Tap("NextCar");
        game->StepFrames(2);
        const int shown = garage()->carIndex;
        // An ASSERT cannot be used in a function that returns a value, so a failure here is
        // recorded and the test goes on.
        EXPECT_FALSE(SaveManager::instance()->carData.carDataSlots[std::size_t(shown)].isCarUnlocked);
        return shown;
    }
    Garage* garage() const { return Garage::instance(); }
    nlohmann::json state() { return game->State()["garage"]; }
    CarVideoButton* videoButton() const
    {
        // The search includes inactive objects because the button is off while an owned car is on
        // show. The result is null if the object or its component is missing.
        GameObject* object = game->engine().activeScene().FindIncludingInactive("CarVideoButton");
        return object != nullptr ? object->GetComponent<CarVideoButton>() : nullptr;
    }

    std::unique_ptr<test::HeadlessGame> game;
};

TEST(GarageOrder, EveryCatalogueCarHasOneDisplayPosition)
{
    // One counter for each catalogue index. A car listed twice would leave a 2, and a car left out
    // would leave a 0.
    std::array<int, 32> seen{};
    for (const int car : Garage::CAR_ORDER)
        ++seen[std::size_t(car)];
    for (std::size_t car = 0; car < seen.size(); ++car)
        EXPECT_EQ(seen[car], 1) << "car " << car;
}

// The unlocked counter may run one past the last level once the map is won: 26 of 25 is shown as
// 25/25.
struct ProgressCase { const char* name; int unlocked; int levelCount; const char* expected; };
const ProgressCase PROGRESS_CASES[] = {
    {"fresh map", 1, 25, "1/25"},
    {"last level open", 25, 25, "25/25"},
    {"all won: the counter passed the count", 26, 25, "25/25"},
    {"BackStreet at its 20", 20, 20, "20/20"},
    {"BackStreet all won", 21, 20, "20/20"},
    {"BackStreet midway", 7, 20, "7/20"},
};

TEST(GarageOrder, MapProgressShowsTheCounterUpToTheLevelCount)
{
    for (const ProgressCase& c : PROGRESS_CASES)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Garage::MapProgressText(c.unlocked, c.levelCount), c.expected);
    }
}

// The build position picks one of three greys: position 0 gives 1.0, positions 1 and 3 give about
// 0.86, and the other positions tried give about 0.63.
struct TintCase { const char* name; int buildIndex; float grey; };
const TintCase TINT_CASES[] = {
    {"first scene", 0, 1.0f}, {"menu", 1, 220.0f / 255.0f}, {"fourth scene", 3, 220.0f / 255.0f},
    {"third scene", 2, 160.0f / 255.0f}, {"a later scene", 7, 160.0f / 255.0f},
};

TEST(GarageOrder, ClassicCarTintFollowsTheScenesBuildPosition)
{
    for (const TintCase& c : TINT_CASES)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(VosvosColor::ForBuildIndex(c.buildIndex), c.grey);
    }
}

TEST_F(GarageFlow, StartingOnCar28ShowsPosition14AndBothArrowsWrap)
{
    // The car has to be unlocked as well as chosen, because a chosen car that is still for sale is
    // replaced when the menu is entered.
    ReenterMenu([](SaveManager& save) {
        save.carData.carDataSlots[28].isCarUnlocked = true;
        save.ownedCarIndex = 28;
    });
    OpenGarage();
    EXPECT_EQ(state()["carIndex"], 28);
    EXPECT_EQ(state()["carOrderIndex"], 14);
    game->Tap("NextCar");
    game->StepFrames(2);
    // Here 14 is a catalogue index. The car with that index stands at position 15, one after car
    // 28 at position 14.
    EXPECT_EQ(state()["carIndex"], 14);

    ReenterMenu([](SaveManager& save) {
        save.carData.carDataSlots[0].isCarUnlocked = true;
        save.ownedCarIndex = 0;
    });
    OpenGarage();
    // The wrap is tested only if browsing starts at the first position, so anything else ends the
    // test.
    ASSERT_EQ(state()["carOrderIndex"], 0);
    game->Tap("PreviousCar");
    game->StepFrames(2);
    EXPECT_EQ(state()["carIndex"], 27) << "below the first position wraps to the last";
    // With 32 cars the positions run from 0 to 31.
    EXPECT_EQ(state()["carOrderIndex"], 31);
    game->Tap("NextCar");
    game->StepFrames(2);
    EXPECT_EQ(state()["carIndex"], 0) << "past the last position wraps to the first";
    EXPECT_EQ(game->inputFailures(), 0);
}

TEST_F(GarageFlow, ALockedCarShowsItsPriceAndVideosAndKeepsTheChosenCar)
{
    OpenGarage();
    // Taken before browsing, to show later that looking at another car does not change the choice.
    const int chosen = state()["ownedCarIndex"];
    const int locked = StepToLockedCar();
    const CarDataSlots& slot = SaveManager::instance()->carData.carDataSlots[std::size_t(locked)];
    EXPECT_TRUE(state()["lockShown"]);
    EXPECT_TRUE(state()["buyShown"]);
    EXPECT_FALSE(state()["nextPressable"]) << "no driving off in a car for sale";
    EXPECT_EQ(state()["priceText"], FormatCoins(slot.carPrice));
    // The number of videos needed belongs to the car on show, so it is asked of the garage after
    // the step.
    EXPECT_EQ(state()["videoText"], "0 / " + std::to_string(garage()->GetCarVideoCount()));
    EXPECT_EQ(SaveManager::instance()->ownedCarIndex, chosen);

    game->Tap("GarageBack");
    game->StepSeconds(0.6f);
    EXPECT_EQ(state()["carIndex"], chosen) << "leaving brings the chosen car back on show";
    EXPECT_FALSE(state()["lockShown"]);
}

TEST_F(GarageFlow, BuyingWithExactlyThePriceLeavesNoCoinsAndSaves)
{
    OpenGarage();
    const int locked = StepToLockedCar();
    SaveManager& save = *SaveManager::instance();
    const int price = save.carData.carDataSlots[std::size_t(locked)].carPrice;

    // One coin below the price and then exactly the price pin the comparison: equal is enough,
    // less is not.
    save.SetPlayerMoney(price - 1);
    game->Tap("BuyCar");
    game->StepFrames(2);
    EXPECT_EQ(save.PlayerMoney(), price - 1) << "one coin short buys nothing";
    EXPECT_TRUE(state()["lockShown"]);

    save.SetPlayerMoney(price);
    game->Tap("BuyCar");
    game->StepSeconds(0.6f);
    EXPECT_EQ(save.PlayerMoney(), 0);
    EXPECT_FALSE(state()["lockShown"]);
    EXPECT_TRUE(state()["nextPressable"]);
    EXPECT_EQ(state()["coinText"], "0");
    // What the file holds, not what memory holds.
    save.carData.carDataSlots[std::size_t(locked)].isCarUnlocked = false;
    // Memory is deliberately set wrong before loading. The expectations below can then hold only
    // if the purchase reached the file.
    save.ownedCarIndex = 0;
    save.Load();
    EXPECT_TRUE(save.carData.carDataSlots[std::size_t(locked)].isCarUnlocked);
    EXPECT_EQ(save.ownedCarIndex, locked);
    EXPECT_EQ(save.PlayerMoney(), 0);
}

TEST_F(GarageFlow, TheThirdOfThreeVideosGivesTheCar)
{
    // The tour flag makes the video button pressable, and the second flag keeps the hint from
    // popping up during the test. Both are set before the garage opens.
    StoredSettings::SetInt(SettingsKeys::TUTORIAL_MENU, 1);
    StoredSettings::SetInt(SettingsKeys::CAR_FREE_TUTORIAL, 1);
    OpenGarage();
    const int locked = StepToLockedCar();
    // Sets the price in videos on the garage's own data, so the test does not depend on the
    // catalogue's number for this car.
    garage()->carVideoData.carInfos[std::size_t(locked)].carVideoCount = 3;
    const char* expected[] = {"1 / 3", "2 / 3"};
    for (const char* text : expected)
    {
        SCOPED_TRACE(text);
        // The press makes the button listen, and the event raised next stands for a video watched
        // to its end. In the other order the reward would find no listener.
        videoButton()->CarVideoButtonPressed();
        AdsManager::OnRewardUserAction.Invoke();
        EXPECT_EQ(state()["videoText"], text);
        EXPECT_TRUE(state()["lockShown"]);
        // The scripted outcome stands for the local ad's: the next press waits until that ad
        // has gone and the next one is loaded, as a player's would.
        LocalAdProvider* ads = dynamic_cast<LocalAdProvider*>(AdServicesSystem::Sdk());
        // The condition needs the button enabled, no ad on screen and another one loaded. If that
        // does not come within 20 simulated seconds, the test stops.
        ASSERT_TRUE(game->StepUntil(
            [&] { return videoButton()->btn->interactable() && !ads->isShowing() && AdsManager::instance()->IsRewardedReady(); },
            20.0f));
    }
    // The third video is outside the loop because it ends in ownership, not in another count on a
    // car still locked.
    videoButton()->CarVideoButtonPressed();
    AdsManager::OnRewardUserAction.Invoke();
    EXPECT_FALSE(state()["lockShown"]);
    EXPECT_EQ(SaveManager::instance()->ownedCarIndex, locked);
    // The count is stored under the car's name, which is why that name must not be used as a
    // promotion id.
    EXPECT_EQ(StoredSettings::GetInt(garage()->GetCarName()), 3) << "the count is kept after the car is earned";
    // Locks the car in memory again, so that only the saved file can unlock it.
    SaveManager::instance()->carData.carDataSlots[std::size_t(locked)].isCarUnlocked = false;
    SaveManager::instance()->Load();
    EXPECT_TRUE(SaveManager::instance()->carData.carDataSlots[std::size_t(locked)].isCarUnlocked) << "saved";
}

TEST_F(GarageFlow, AFailedVideoChangesNothingAndADoublePressStartsOneVideo)
{
    StoredSettings::SetInt(SettingsKeys::TUTORIAL_MENU, 1);
    StoredSettings::SetInt(SettingsKeys::CAR_FREE_TUTORIAL, 1);
    OpenGarage();
    StepToLockedCar();
    FailureCounter counter;
    // Declared after the counter and so destroyed before it, which keeps the handler's target
    // alive for as long as the connection exists.
    EventConnection failures = AdsManager::OnRewardedFailedAction.Connect<&FailureCounter::OnFailed>(&counter);
    LocalAdProvider* ads = dynamic_cast<LocalAdProvider*>(AdServicesSystem::Sdk());
    // The cast gives null if another ad provider is running, and the test reads this one's state
    // below.
    ASSERT_NE(ads, nullptr);
    game->Tap("CarVideoButton");
    game->StepFrames(2);
    game->Tap("CarVideoButton");
    game->StepFrames(2);
    // A started video is either still on screen, 0 + 1, or has already failed, 1 + 0. A second
    // start that also failed would bring the sum to 2.
    EXPECT_EQ(counter.failures + (ads->isShowing() ? 1 : 0), 1) << "one video, shown or failed";

    AdsManager::OnRewardedFailedAction.Invoke();
    EXPECT_EQ(state()["videoText"], "0 / " + std::to_string(garage()->GetCarVideoCount()));
    EXPECT_FALSE(videoButton()->IsWaitingForVideo());
    // After the failure the button has stopped waiting, so a reward raised now must not be counted
    // for this car.
    AdsManager::OnRewardUserAction.Invoke();
    EXPECT_EQ(StoredSettings::GetInt(garage()->GetCarName()), 0) << "a reward after the failure is not ours";
    game->StepSeconds(0.6f);
}

TEST_F(GarageFlow, TheVideoHintPopsOnceASecondAfterTheButtonShowsAndGoesAfterSixSeconds)
{
    // The hint needs both conditions: the tour done and the hint not yet seen.
    StoredSettings::SetInt(SettingsKeys::TUTORIAL_MENU, 1);
    StoredSettings::SetInt(SettingsKeys::CAR_FREE_TUTORIAL, 0);
    OpenGarage();
    StepToLockedCar();  // the buy controls, the video button among them, come on
    // With a delay of one second the checks fall at about 0.8 s and 1.2 s, on either side of the
    // moment the hint pops.
    game->StepSeconds(CarVideoButton::HINT_DELAY - 0.2f);
    EXPECT_FALSE(state()["videoHintShown"]) << "not before its second";
    EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::CAR_FREE_TUTORIAL), 0);
    game->StepSeconds(0.4f);
    EXPECT_TRUE(state()["videoHintShown"]);
    EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::CAR_FREE_TUTORIAL), 1) << "stored when it pops: once per install";
    // The hint popped at about 1.0 s and the clock stands near 1.2 s. Stepping 5.5 s makes it
    // about 5.7 s old, and the 0.7 s after that takes it to about 6.4 s.
    game->StepSeconds(CarVideoButton::HINT_SHOWN - 0.5f);
    EXPECT_TRUE(state()["videoHintShown"]) << "still up within its six seconds";
    game->StepSeconds(0.7f);
    EXPECT_FALSE(state()["videoHintShown"]) << "gone after six seconds";

    // Once stored, the hint stays away however often the button comes back.
    game->Tap("PreviousCar");
    // Going back to the owned car takes the buy controls away, so the next step shows the video
    // button afresh and gives the hint a new chance.
    game->StepFrames(2);
    StepToLockedCar();
    game->StepSeconds(CarVideoButton::HINT_DELAY + 0.5f);
    EXPECT_FALSE(state()["videoHintShown"]);
}

TEST_F(GarageFlow, TheVideoHintStaysAwayOnceSeenAndBeforeTheMenuTour)
{
    // Each case blocks the hint for one reason alone, so neither condition can hide a fault in the
    // other.
    struct HintCase { const char* name; bool tourDone; int hintSeen; };
    const HintCase cases[] = {{"hint already seen", true, 1}, {"menu tour not done", false, 0}};
    for (const HintCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.tourDone)
            StoredSettings::SetInt(SettingsKeys::TUTORIAL_MENU, 1);
        else
            StoredSettings::DeleteKey(SettingsKeys::TUTORIAL_MENU);
        StoredSettings::SetInt(SettingsKeys::CAR_FREE_TUTORIAL, c.hintSeen);
        OpenGarage();
        StepToLockedCar();
        game->StepSeconds(CarVideoButton::HINT_DELAY + 0.5f);
        EXPECT_FALSE(state()["videoHintShown"]);
        // The stored value must stay as it was. With the tour not done, a 1 here would use up the
        // hint before the player could see it.
        EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::CAR_FREE_TUTORIAL), c.hintSeen);
        EXPECT_EQ(videoButton()->btn->interactable(), c.tourDone) << "videos for cars come after the menu tour";
        // Both cases share one game, so the garage is left to bring the chosen car back before the
        // next case opens it.
        game->Tap("GarageBack");
        game->StepSeconds(0.6f);
    }
}

TEST_F(GarageFlow, TheVideoButtonStopsListeningWhenTheMenuGoes)
{
    StoredSettings::SetInt(SettingsKeys::TUTORIAL_MENU, 1);
    OpenGarage();
    StepToLockedCar();
    // Other parts of the game may listen to this event too, so the checks compare with this count
    // and not with zero.
    const std::size_t before = AdsManager::OnRewardUserAction.size();
    videoButton()->CarVideoButtonPressed();
    videoButton()->CarVideoButtonPressed();
    // Two presses may add one handler at most. Two handlers would count a single video twice.
    EXPECT_LE(AdsManager::OnRewardUserAction.size(), before + 1) << "pressing again replaces its own handler";
    // Loading a level destroys the menu scene, and the garage with it, while a video is still
    // being waited for.
    game->engine().LoadSceneImmediate(game->engine().SceneIndexOf("Industrial"));
    game->StepFrames(2);
    EXPECT_LE(AdsManager::OnRewardUserAction.size(), before) << "no garage handler reaches a level's video";
    AdsManager::OnRewardUserAction.Invoke();  // a destroyed garage's handler would crash here
}

TEST_F(GarageFlow, AChosenCarForSaleFallsBackToTheFirstOwnedCar)
{
    const int locked = FirstLockedCar();
    // The locked car is made the chosen one directly in the save, a state that browsing alone does
    // not produce.
    ReenterMenu([&](SaveManager& save) { save.ownedCarIndex = locked; });
    EXPECT_EQ(state()["ownedCarIndex"], SaveManager::instance()->FirstOwnedCar());
    EXPECT_FALSE(state()["lockShown"]);
    // An index beyond the 32 cars must be caught before it is used to look up a slot.
    ReenterMenu([&](SaveManager& save) { save.ownedCarIndex = 99; });
    EXPECT_EQ(state()["ownedCarIndex"], SaveManager::instance()->FirstOwnedCar());
}

}  // namespace
}  // namespace kb
