/*
 * Shows one car at a time in the menu and handles browsing and buying. carIndex is the car on
 * display, while ownedCarIndex trails it and moves only when the displayed car is owned. Ownership
 * and prices live in the SaveManager's car data, which is changed in place, and models are built
 * the first time they are shown. Awake sizes the lists from that data, so the SaveManager must be
 * available by then; Start then picks a valid car and displays it.
 */
#include "menus/Garage.h"

#include <nlohmann/json.hpp>

#include "data/CarCatalogue.h"
#include "data/CoinFormat.h"
#include "data/SaveManager.h"
#include "menus/SoundManager.h"
#include "menus/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StateReport.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kb {
namespace {

/// Rating bars run 0..1 for ratings 0..100.
constexpr float BAR_PER_RATING = 0.01f;

void SetText(Text* text, std::string value)
{
    if (text != nullptr)
        text->text = std::move(value);
}

void SetShown(GameObject* object, bool shown)
{
    if (object != nullptr)
        object->SetActive(shown);
}

}  // namespace

Garage* Garage::instance() { return SingleInstanceSlot<Garage>(); }

void Garage::Awake()
{
    // A duplicate leaves before it fills any list or registers a state section.
    if (!ClaimSingleInstance(SingleInstanceSlot<Garage>(), *this, false))
        return;
    carVideoData = CarCatalogue::Shared().carVideoData;
    const int count = CarCount();
    carOrder.clear();
    for (const int entry : CAR_ORDER)
        if (entry < count)
            carOrder.push_back(entry);
    // Cars beyond the fixed order are appended by index: with 5 ordered entries and 7 cars, 5 and
    // 6 follow. This relies on CAR_ORDER holding each index below its own size once; otherwise a
    // car would be missing or appear twice.
    for (int extra = int(CAR_ORDER.size()); extra < count; ++extra)
        carOrder.push_back(extra);
    cars.assign(std::size_t(count), nullptr);
    StateReport::AddSection(this, "garage", [this](nlohmann::json& out) { out = StateJson(); });
}

void Garage::Start()
{
    SaveManager* save = SaveManager::instance();
    // The stored choice may point at a missing or locked car, so it is checked and written back
    // before anything is shown.
    const int chosen = ValidChosenCar(save != nullptr ? save->ownedCarIndex : 0);
    if (save != nullptr)
        save->ownedCarIndex = chosen;
    ownedCarIndex = chosen;
    carIndex = chosen;
    carOrderIndex = SetOrderIndex(carIndex);
    // A model the scene built before the garage existed is put away for the one shown here.
    for (int i = 0; i < int(cars.size()); ++i)
        if (i != carIndex)
            HideCar(i);
    ShowCar(carIndex);
    UpdateCarUI(carIndex);

    if (UIManager* ui = UIManager::instance(); ui != nullptr && save != nullptr)
        for (const ParkingMap& map : ParkingMaps::ALL)
            SetText(ui->processTexts[map.index()], MapProgressText(save->maps[map.index()].unlocked, map.levelCount));
}

void Garage::OnDestroy()
{
    // The section's callback captures this object, so it must be gone before the object is.
    StateReport::RemoveSections(this);
    ReleaseSingleInstance(SingleInstanceSlot<Garage>(), *this);
}

// Points into the live save record, so an unlock written through it is what the next Save stores.
// Null without a SaveManager, which callers must check.
CarData* Garage::catalogue() const
{
    SaveManager* save = SaveManager::instance();
    return save != nullptr ? &save->carData : nullptr;
}

int Garage::CarCount() const
{
    const CarData* data = catalogue();
    return data != nullptr ? int(data->carDataSlots.size()) : 0;
}

bool Garage::IsOwned(int i) const
{
    const CarData* data = catalogue();
    return data != nullptr && i >= 0 && i < int(data->carDataSlots.size()) && data->carDataSlots[std::size_t(i)].isCarUnlocked;
}

int Garage::ValidChosenCar(int chosen) const
{
    if (IsOwned(chosen))
        return chosen;
    const SaveManager* save = SaveManager::instance();
    const int fallback = save != nullptr ? save->FirstOwnedCar() : 0;
    // Never a car for sale: the player would drive a car they have not bought.
    Log::Warning("garage", "the chosen car " + std::to_string(chosen) + " is not an owned car of the " +
                               std::to_string(CarCount()) + "; showing car " + std::to_string(fallback) +
                               ", the first the player owns");
    return fallback;
}

int Garage::SetOrderIndex(int i) const
{
    for (std::size_t p = 0; p < carOrder.size(); ++p)
        if (carOrder[p] == i)
            return int(p);
    // A car missing from the order counts as standing at the first place, so browsing goes on from
    // there.
    return 0;
}

void Garage::ShowCar(int i)
{
    if (i < 0 || i >= int(cars.size()))
        return;
    // The model is built on first show and kept, so coming back to a car only reactivates it. If
    // the builder gives null, the next show tries again.
    if (cars[std::size_t(i)] == nullptr && buildCar)
        cars[std::size_t(i)] = buildCar(i);
    SetShown(cars[std::size_t(i)], true);
}

void Garage::HideCar(int i)
{
    if (i >= 0 && i < int(cars.size()))
        SetShown(cars[std::size_t(i)], false);
}

void Garage::StepCar(int step)
{
    if (carOrder.empty())
        return;
    HideCar(carIndex);
    if (notEnoughCoins != nullptr)
        notEnoughCoins->SetActive(false);  // it spoke of the car put away
    const int count = int(carOrder.size());
    // The second addition handles C++'s negative remainders: with 5 cars, stepping -1 from 0 gives
    // -1, then 4, the last car. Stepping 1 from 4 gives 0.
    carOrderIndex = ((carOrderIndex + step) % count + count) % count;
    carIndex = carOrder[std::size_t(carOrderIndex)];
    ShowCar(carIndex);
    ButtonSound();
    UpdateCarUI(carIndex);
}

void Garage::NextCar() { StepCar(1); }

void Garage::PreviousCar() { StepCar(-1); }

// Callers set carIndex first and pass it as `i`. That matters because the ownership update and the
// video counts below read carIndex, not the argument.
void Garage::UpdateCarUI(int i)
{
    const CarData* data = catalogue();
    if (data == nullptr || i < 0 || i >= int(data->carDataSlots.size()))
        return;
    const CarDataSlots& car = data->carDataSlots[std::size_t(i)];
    SetText(garageTexts[0], car.carName);
    const int ratings[3] = {car.carPower, car.carHandling, car.carBraking};
    for (std::size_t r = 0; r < 3; ++r)
    {
        // Text 0 is the name and text 1 the price, so the three ratings take texts 2 to 4.
        SetText(garageTexts[r + 2], std::to_string(ratings[r]));
        if (carValues[r] != nullptr)
            carValues[r]->fillAmount = float(ratings[r]) * BAR_PER_RATING;
    }
    if (car.isCarUnlocked)
    {
        // Merely browsing to an owned car chooses it. Only the record in memory changes here; Save
        // is not called.
        ownedCarIndex = carIndex;
        if (SaveManager* save = SaveManager::instance())
            save->ownedCarIndex = carIndex;
        ShowOwnedState(true);
        return;
    }
    ShowOwnedState(false);
    SetText(garageTexts[1], FormatCoins(car.carPrice));
    SetText(carVideoText, VideoCountText(GetSetCarWatchedCount(), GetCarVideoCount()));
}

// The next button is disabled on a locked car, which keeps the player from going on with one they
// do not own.
void Garage::ShowOwnedState(bool owned)
{
    SetShown(carLock, !owned);
    SetShown(garageBuy, !owned);
    if (nextButton != nullptr)
        nextButton->SetInteractable(owned);
}

void Garage::BuyCar()
{
    ButtonSound();
    SaveManager* save = SaveManager::instance();
    const CarData* data = catalogue();
    if (save == nullptr || data == nullptr || carIndex < 0 || carIndex >= int(data->carDataSlots.size()))
        return;
    const CarDataSlots& car = data->carDataSlots[std::size_t(carIndex)];
    // Without this check a second tap on buy would charge for the same car again.
    if (car.isCarUnlocked)
        return;
    if (save->PlayerMoney() < car.carPrice)
    {
        ShowNotEnoughCoins();
        return;
    }
    // The price is taken before BoughtCar saves, so the payment and the unlock are both in the
    // record when it is stored. A balance equal to the price is enough.
    save->AddPlayerMoney(-car.carPrice);
    BoughtCar();
}

void Garage::ShowNotEnoughCoins()
{
    if (notEnoughCoins == nullptr)
        return;
    // The video hint sits where the bubble shows; the bubble tells what the tap did.
    if (carVideoTutorial != nullptr)
        carVideoTutorial->gameObject().SetActive(false);
    notEnoughCoins->SetActive(true);
    // Each showing takes a new number. If a second tap comes while the first wait runs, the first
    // wakes with 1 against a counter of 2 and leaves the bubble up, so the latest tap gets its
    // full time.
    StartSequence(HideNotEnoughCoinsLater(++m_notEnoughCoinsShown));
}

Sequence Garage::HideNotEnoughCoinsLater(int shownAs)
{
    co_await Wait(NOT_ENOUGH_COINS_SECONDS);
    if (shownAs == m_notEnoughCoinsShown && notEnoughCoins != nullptr)
        notEnoughCoins->SetActive(false);
}

// Takes no coins and checks no condition; the caller decides when a car has been earned.
void Garage::BuyCarFree() { BoughtCar(); }

void Garage::BoughtCar()
{
    SaveManager* save = SaveManager::instance();
    CarData* data = catalogue();
    if (save == nullptr || data == nullptr || carIndex < 0 || carIndex >= int(data->carDataSlots.size()))
        return;
    ownedCarIndex = carIndex;
    save->ownedCarIndex = carIndex;
    data->carDataSlots[std::size_t(carIndex)].isCarUnlocked = true;
    ShowOwnedState(true);
    save->Save();
    // The purchase has a sound of its own over the button's click.
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayPurchaseSound();
}

// Puts away a locked car that was only being looked at and returns to the last owned one. The
// order index is found again as well, so the next step starts from the car now shown.
void Garage::UpdateCurrentCarAtMenu()
{
    if (carIndex == ownedCarIndex)
        return;
    HideCar(carIndex);
    carIndex = ownedCarIndex;
    carOrderIndex = SetOrderIndex(carIndex);
    ShowCar(carIndex);
    UpdateCarUI(carIndex);
}

int Garage::GetSetCarWatchedCount() const
{
    // The car's name is itself the storage key, so renaming a catalogue entry would start its
    // count from 0 again.
    const std::string key = GetCarName();
    return key.empty() ? 0 : StoredSettings::GetInt(key, 0);
}

void Garage::GetSetCarWatchedCount(int watched)
{
    const std::string key = GetCarName();
    if (!key.empty())
        StoredSettings::SetInt(key, watched);
}

int Garage::GetCarVideoCount() const
{
    // A car without a video entry asks for the maximum number of videos.
    if (carIndex < 0 || carIndex >= int(carVideoData.carInfos.size()))
        return CarVideoData::MAX_VIDEOS;
    return carVideoData.carInfos[std::size_t(carIndex)].carVideoCount;
}

std::string Garage::GetCarName() const
{
    if (carIndex < 0 || carIndex >= int(carVideoData.carInfos.size()))
        return {};
    return carVideoData.carInfos[std::size_t(carIndex)].carName;
}

std::string Garage::VideoCountText(int watched, int needed)
{
    return std::to_string(watched) + " / " + std::to_string(needed);
}

std::string Garage::MapProgressText(int unlocked, int levelCount)
{
    // The unlocked level can pass the last one; 21 of 20 is shown as "20/20".
    const int shown = unlocked <= levelCount ? unlocked : levelCount;
    return std::to_string(shown) + "/" + std::to_string(levelCount);
}

void Garage::ButtonSound()
{
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonSound();
}

nlohmann::json Garage::StateJson() const
{
    const UIManager* ui = UIManager::instance();
    // Shown flags use activeInHierarchy, so an object under an inactive parent reports as not
    // shown even if it is active itself.
    return {{"carIndex", carIndex},
            {"carOrderIndex", carOrderIndex},
            {"ownedCarIndex", ownedCarIndex},
            {"carName", garageTexts[0] != nullptr ? garageTexts[0]->text : ""},
            {"lockShown", carLock != nullptr && carLock->activeInHierarchy()},
            {"buyShown", garageBuy != nullptr && garageBuy->activeInHierarchy()},
            {"nextPressable", nextButton != nullptr && nextButton->interactable()},
            {"priceText", garageTexts[1] != nullptr ? garageTexts[1]->text : ""},
            {"videoText", carVideoText != nullptr ? carVideoText->text : ""},
            {"videoHintShown", carVideoTutorial != nullptr && carVideoTutorial->gameObject().activeInHierarchy()},
            {"notEnoughCoinsShown", notEnoughCoins != nullptr && notEnoughCoins->activeInHierarchy()},
            {"coinText", ui != nullptr && ui->moneyText != nullptr ? ui->moneyText->text : ""},
            {"carsBuilt", [this] {
                 // Counts the models held so far, hidden ones included, which makes the
                 // build-on-first-show behaviour visible in the report.
                 int built = 0;
                 for (const GameObject* car : cars)
                     built += car != nullptr ? 1 : 0;
                 return built;
             }()}};
}

}  // namespace kb
