#pragma once

namespace kb {

/// The success panel's coin count-up and the stars that pop in step with it: the earned coins
/// count from 0 to the prize over SECONDS, and star k (1..STAR_COUNT) pops as the count passes
/// k thirds of the prize, the last one as the count reaches the prize.
struct SuccessCountUp
{
    static constexpr float SECONDS = 0.75f;  ///< length of the count-up
    static constexpr int STAR_COUNT = 3;

    /// Coins shown `seconds` after the count-up began: 0 before it, the prize from SECONDS on.
    static long long CoinsAt(float seconds, long long prize);
    /// Stars popped once `coins` of `prize` are shown; with nothing to count, all of them.
    static int StarsAt(long long coins, long long prize);
};

}  // namespace kb
