#include "data/CoinFormat.h"

namespace kb {

std::string FormatCoins(long long amount)
{
    // Work on the magnitude as unsigned so the most negative value formats too.
    unsigned long long magnitude = amount < 0 ? 0ull - static_cast<unsigned long long>(amount)
                                              : static_cast<unsigned long long>(amount);
    std::string digits = std::to_string(magnitude);
    std::string out;
    int lead = int(digits.size() % 3);
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        if (i != 0 && (int(i) - lead) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return amount < 0 ? "-" + out : out;
}

}  // namespace kb
