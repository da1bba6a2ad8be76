#include "parking/SuccessCountUp.h"

#include <cmath>

namespace kb {

long long SuccessCountUp::CoinsAt(float seconds, long long prize)
{
    if (prize <= 0 || !(seconds > 0.0f))
        return 0;
    if (seconds >= SECONDS)
        return prize;
    return (long long)std::floor(double(prize) * double(seconds) / double(SECONDS));
}

int SuccessCountUp::StarsAt(long long coins, long long prize)
{
    if (prize <= 0)
        return STAR_COUNT;
    int stars = 0;
    // Whole numbers only, so the last star comes with the prize itself and no sooner.
    while (stars < STAR_COUNT && coins * STAR_COUNT >= (long long)(stars + 1) * prize)
        ++stars;
    return stars;
}

}  // namespace kb
