#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/CarData.h"
#include "data/CarVideoData.h"
#include "platform/core/Component.h"

namespace kb {

class Button;
class GameObject;
class Image;
class RectTransform;
class Text;

/// The garage panel of the menu: steps through the cars in display order, shows one showroom
/// model at a time with its name, price and ratings, buys the car on show for coins or after
/// its videos, and makes any owned car on show the chosen car. Single in the menu scene;
/// writes the state snapshot's "garage" section while it lives.
class Garage : public Component
{
public:
    /// The menu's garage; null outside the menu scene.
    static Garage* instance();

    /// Display order of the authored 32-car catalogue: entry k is the catalogue index shown k-th.
    static constexpr std::array<int, 32> CAR_ORDER = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 28, 14,
                                                      29, 15, 30, 16, 17, 18, 19, 20, 31, 21, 22, 23, 24, 25, 26, 27};

    CarVideoData carVideoData;         ///< videos needed per car, catalogue order
    /// Display order used: CAR_ORDER without indices past the catalogue, then any cars the
    /// catalogue has beyond 32, so every car is reachable exactly once.
    std::vector<int> carOrder;
    /// Showroom models per catalogue index; null until first shown. Exactly one is active.
    std::vector<GameObject*> cars;
    /// Builds catalogue car i's showroom model (set by the menu scene); null builds none.
    std::function<GameObject*(int)> buildCar;

    int carIndex = 0;        ///< catalogue index of the car on show
    int carOrderIndex = 0;   ///< position of that car in carOrder
    int ownedCarIndex = 0;   ///< catalogue index of the chosen car (mirrors SaveManager's)

    // The garage's widgets (built by the menu scene).
    std::array<Text*, 5> garageTexts{};   ///< [0] name, [1] price, [2] power, [3] handling, [4] braking
    std::array<Image*, 3> carValues{};    ///< bars 0..1: power, handling, braking
    Text* carVideoText = nullptr;         ///< "watched / needed"
    GameObject* carLock = nullptr;        ///< lock sign over a car for sale
    GameObject* garageBuy = nullptr;      ///< the coin-price button and the video button
    Button* nextButton = nullptr;         ///< continue to the mode choice; only with an owned car
    RectTransform* carVideoTutorial = nullptr;  ///< hint bubble about earning cars with videos
    /// "Not enough coins" bubble over the buy buttons: a coin purchase the balance does not
    /// cover shows it for NOT_ENOUGH_COINS_SECONDS instead of doing nothing the player can see.
    GameObject* notEnoughCoins = nullptr;
    static constexpr float NOT_ENOUGH_COINS_SECONDS = 2.0f;

    void NextCar();
    void PreviousCar();
    /// Buys the car on show with coins when the balance covers its price.
    void BuyCar();
    /// Gives the car on show after its videos (called by CarVideoButton).
    void BuyCarFree();
    /// Makes the car on show owned and chosen, and saves.
    void BoughtCar();
    /// Shows catalogue car i's data; an owned car becomes the chosen car (not saved).
    void UpdateCarUI(int i);
    /// Called when the garage is left: puts the chosen car back on show.
    void UpdateCurrentCarAtMenu();
    /// The display position whose carOrder entry is catalogue index i; 0 if none.
    int SetOrderIndex(int i) const;

    /// Videos watched toward the car on show (stored setting under its key, default 0).
    int GetSetCarWatchedCount() const;
    void GetSetCarWatchedCount(int watched);
    /// Videos needed for the car on show.
    int GetCarVideoCount() const;
    /// The stored-settings key (and analytics name) of the car on show.
    std::string GetCarName() const;

    /// "watched / needed", as the video button shows it.
    static std::string VideoCountText(int watched, int needed);
    /// Map progress text: "u/n" while the counter is at most the map's n levels, else "n/n".
    static std::string MapProgressText(int unlocked, int levelCount);

    /// The "garage" section of the state snapshot.
    nlohmann::json StateJson() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    CarData* catalogue() const;
    int CarCount() const;
    bool IsOwned(int i) const;
    /// The chosen car if it is a valid owned car, else the first owned car.
    int ValidChosenCar(int chosen) const;
    void ShowCar(int i);
    void HideCar(int i);
    void StepCar(int step);
    void ShowOwnedState(bool owned);
    void ButtonSound();
    void ShowNotEnoughCoins();
    Sequence HideNotEnoughCoinsLater(int shownAs);

    int m_notEnoughCoinsShown = 0;  ///< counts the showings, so only the last one's timer hides it
};

}  // namespace kb
