#pragma once

#include <string>

namespace kb {

/// Coin amounts as shown on screen: thousands separators, no decimals ("4,000", "-1,250").
std::string FormatCoins(long long amount);

}  // namespace kb
