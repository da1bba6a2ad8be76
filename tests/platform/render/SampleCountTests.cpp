/*
 * Runs ChooseSampleCount over a table of wishes and offered counts: the smallest offered count
 * that reaches the wish wins, the largest one when none does, and 0 means no multisampling.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/SampleCount.h"

namespace kb {
namespace {

struct SampleCase
{
    const char* name;
    int asked;
    std::vector<int> offered;
    // Zero when the wish is below 2 or no offered count is above 1.
    int chosen;
};

TEST(ChooseSampleCount, TakesTheSmallestOfferedCountThatMeetsTheWish)
{
    const SampleCase cases[] = {
        {"off", 0, {8, 4, 2}, 0},
        {"one sample is no multisampling", 1, {8, 4, 2}, 0},
        {"exact", 2, {8, 4, 2}, 2},
        {"rounded up to what the driver has", 2, {4}, 4},
        {"rounded up past a gap", 3, {16, 8, 4, 2}, 4},
        {"offered in any order", 4, {2, 16, 8}, 8},
        {"above the largest: the largest", 8, {4, 2}, 4},
        {"nothing offered", 4, {}, 0},
        {"only single-sample counts", 4, {1, 0}, 0},
    };
    for (const SampleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseSampleCount(c.asked, c.offered), c.chosen);
    }
}

}  // namespace
}  // namespace kb
