// The garage played headless from a fresh install whose tutorials were both done: the player
// opens the garage, steps to the first car for sale the starting coins cover, buys it and
// leaves; the next start of the game reads the car back from the save as owned and chosen with
// the coins spent, and the level played after it is driven in that car. Only on-screen
// controls are pressed, by name, as a finger would.
#include <string>

#include <gtest/gtest.h>

#include "data/CarCatalogue.h"
#include "data/CoinFormat.h"
#include "data/SaveManager.h"
#include "menus/Garage.h"
#include "menus/SoundManager.h"
#include "parking/GameManagers.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "support/ToursDoneInstall.h"
#include "vehicle/RaveltController.h"

namespace kb {
namespace {

class GarageJourney : public test::ToursDoneInstall
{
public:
    GarageJourney() : ToursDoneInstall("garage-e2e") {}

    /// Boots at the logo and taps through the attract screen to the menu bar.
    void BootToTheMenuBar()
    {
        BootAtTheLogo();
        ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Menu"; }, 10.0f)) << "the logo leads to the menu";
        game->StepFrames(2);
        game->Tap("touchToStart");
        game->StepSeconds(1.8f);
        ASSERT_TRUE(shows("menuDown"));
    }
    nlohmann::json garage() { return game->State()["garage"]; }
    const CarDataSlots& slot(int car) const { return SaveManager::instance()->carData.carDataSlots[std::size_t(car)]; }
};

TEST_F(GarageJourney, ACarBoughtWithTheStartingCoinsIsSavedAndDrivenInTheNextLevel)
{
    BootToTheMenuBar();
    const int startingCoins = SaveManager::instance()->PlayerMoney();
    const int startingCar = SaveManager::instance()->ownedCarIndex;

    game->Tap("OpenGarage");
    game->StepSeconds(0.6f);
    ASSERT_TRUE(shows("garage"));
    ASSERT_EQ(garage()["carIndex"], startingCar) << "the garage opens on the chosen car";

    // Step on until a car for sale that the starting coins cover is on show.
    int bought = -1;
    for (std::size_t step = 0; step < Garage::CAR_ORDER.size() && bought < 0; ++step)
    {
        game->Tap("NextCar");
        game->StepFrames(2);
        const int shown = garage()["carIndex"];
        if (!slot(shown).isCarUnlocked && slot(shown).carPrice <= startingCoins)
            bought = shown;
    }
    ASSERT_GE(bought, 0) << "a fresh save's " << startingCoins << " coins buy some car";
    const int price = slot(bought).carPrice;
    EXPECT_TRUE(garage()["lockShown"].get<bool>());
    EXPECT_FALSE(garage()["nextPressable"].get<bool>());

    game->Tap("BuyCar");
    game->StepFrames(2);
    const SoundManager* sound = SoundManager::instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->sfxAudioSource->clip, sound->sounds[SoundManager::PURCHASE]) << "the purchase plays its own sound over the click";
    game->StepSeconds(1.5f);  // the coin counter runs down
    EXPECT_FALSE(garage()["lockShown"].get<bool>());
    EXPECT_EQ(garage()["ownedCarIndex"], bought);
    EXPECT_EQ(garage()["coinText"], FormatCoins(startingCoins - price));

    game->Tap("GarageBack");
    game->StepSeconds(0.7f);
    EXPECT_TRUE(shows("menuDown"));
    EXPECT_EQ(garage()["carIndex"], bought) << "the bought car stays on the turntable";

    // A new start of the game knows only what the save file holds.
    BootToTheMenuBar();
    const SaveManager& save = *SaveManager::instance();
    EXPECT_TRUE(slot(bought).isCarUnlocked) << "car " << bought << " is owned";
    EXPECT_EQ(save.ownedCarIndex, bought) << "and chosen";
    EXPECT_EQ(save.PlayerMoney(), startingCoins - price);

    game->Tap("Next");
    game->StepSeconds(0.7f);
    ASSERT_TRUE(shows("modeChoice"));
    game->Tap("ModeIndustrial");
    game->StepSeconds(1.0f);
    game->Tap("PlayLevel");
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Industrial"; }, 5.0f));
    game->StepSeconds(1.0f);
    GameManagerIndustrial* level = GameManagerIndustrial::instance();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->level.currentCar, nullptr);
    const std::string& boughtTemplate = CarCatalogue::Shared().playerCars.cars[std::size_t(bought)];
    EXPECT_EQ(level->level.currentCar->transform().root().gameObject().name, boughtTemplate)
        << "the level is driven in the bought car";
    EXPECT_TRUE(game->State()["level"]["updateControl"].get<bool>()) << "the level runs";
    EXPECT_EQ(game->inputFailures(), 0) << "every control pressed was on screen";
}

TEST_F(GarageJourney, ACarTheCoinsDoNotCoverSaysSoForAMomentAndIsNotBought)
{
    BootToTheMenuBar();
    const int startingCoins = SaveManager::instance()->PlayerMoney();
    game->Tap("OpenGarage");
    game->StepSeconds(0.6f);
    ASSERT_TRUE(shows("garage"));

    int tooDear = -1;
    for (std::size_t step = 0; step < Garage::CAR_ORDER.size() && tooDear < 0; ++step)
    {
        game->Tap("NextCar");
        game->StepFrames(2);
        const int shown = garage()["carIndex"];
        if (!slot(shown).isCarUnlocked && slot(shown).carPrice > startingCoins)
            tooDear = shown;
    }
    ASSERT_GE(tooDear, 0) << "some car costs more than a fresh save's " << startingCoins << " coins";
    EXPECT_FALSE(garage()["notEnoughCoinsShown"].get<bool>());

    game->Tap("BuyCar");
    game->StepFrames(3);
    EXPECT_TRUE(garage()["notEnoughCoinsShown"].get<bool>()) << "the tap is answered";
    const SoundManager* sound = SoundManager::instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->sfxAudioSource->clip, sound->sounds[SoundManager::BUTTON]) << "a tap, not a purchase";
    EXPECT_FALSE(garage()["videoHintShown"].get<bool>()) << "the video hint makes way for it";
    EXPECT_TRUE(garage()["lockShown"].get<bool>()) << "nothing was bought";
    EXPECT_EQ(SaveManager::instance()->PlayerMoney(), startingCoins);

    // A second tap a second later keeps it up for its own full time.
    game->StepSeconds(1.0f);
    game->Tap("BuyCar");
    game->StepSeconds(Garage::NOT_ENOUGH_COINS_SECONDS - 0.5f);
    EXPECT_TRUE(garage()["notEnoughCoinsShown"].get<bool>());
    game->StepSeconds(1.0f);
    EXPECT_FALSE(garage()["notEnoughCoinsShown"].get<bool>()) << "then it goes";

    // Stepping to another car takes it away at once.
    game->Tap("BuyCar");
    game->StepFrames(3);
    game->Tap("NextCar");
    game->StepFrames(2);
    EXPECT_FALSE(garage()["notEnoughCoinsShown"].get<bool>());
    EXPECT_EQ(game->inputFailures(), 0) << "every control pressed was on screen";
}

}  // namespace
}  // namespace kb
