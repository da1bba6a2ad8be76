/*
 * Checks that coin amounts get a comma between groups of three digits, down to the smallest long
 * long, whose magnitude does not fit in the positive range of that type.
 */
#include <climits>

#include <gtest/gtest.h>

#include "data/CoinFormat.h"

namespace kb {
namespace {

TEST(CoinFormat, GroupsThousands)
{
    struct Case { long long amount; const char* text; };
    const Case cases[] = {
        {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {4000, "4,000"}, {12345, "12,345"},
        {100000, "100,000"}, {1234567, "1,234,567"}, {-1250, "-1,250"}, {-999, "-999"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(FormatCoins(c.amount), c.text);
    }
}

}  // namespace
}  // namespace kb
