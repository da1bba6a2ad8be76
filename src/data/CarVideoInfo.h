#pragma once

#include <string>

namespace kb {

/// Videos needed to earn one car.
struct CarVideoInfo
{
    std::string carName;    ///< stored-settings key holding the videos watched toward this car
    int carVideoCount = 0;  ///< rewarded videos that unlock the car, >= 1
};

}  // namespace kb
