// The Industrial map played headless from a fresh save: a recorded route per level (input
// scripts in tests/e2e/routes) parks the car a new player drives in every place of its level,
// and every layout, the tutorial's included, builds and stands for 5 s without touching anything.
#include <string>

#include <gtest/gtest.h>

#include "MapRouteRun.h"

namespace kb {
namespace {

class IndustrialMap : public test::MapRouteRun
{
public:
    IndustrialMap() : MapRouteRun(Enums::GameModes::Industrial) {}
};

/// Places per level: one, two from level 12, three in levels 20, 22, 24 and 25.
const int PLACES[26] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 2, 1, 3, 1, 3, 1, 3, 3};

class IndustrialRoute : public IndustrialMap, public ::testing::WithParamInterface<int>
{
};

TEST_P(IndustrialRoute, ParksTheNewPlayersCarInEveryPlace) { PlayRoute(GetParam(), PLACES[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Levels, IndustrialRoute, ::testing::Range(1, 26),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

TEST_F(IndustrialMap, EveryLayoutAndTheTutorialStandFiveSecondsUntouched)
{
    // Level 0 stands for a fresh install, which builds the tutorial layout whatever is selected.
    for (int n = 0; n <= 25; ++n)
    {
        SCOPED_TRACE("level " + std::to_string(n));
        StandsFiveSecondsUntouched(n == 0 ? 1 : n, n != 0, n);
    }
}

}  // namespace
}  // namespace kb
