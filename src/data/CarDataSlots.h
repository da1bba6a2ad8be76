#pragma once

#include <string>

namespace kb {

/// One car of the catalogue, as the garage shows it.
struct CarDataSlots
{
    std::string carName = "car_0";  ///< name shown in the garage
    int carPrice = 0;               ///< coins, >= 0
    bool isCarUnlocked = false;     ///< owned; the asset's value is a new player's state
    int carPower = 0;               ///< rating bar, 0..100
    int carHandling = 0;            ///< rating bar, 0..100
    int carBraking = 0;             ///< rating bar, 0..100
};

}  // namespace kb
