#include "support/MenuTour.h"

#include <string>

namespace kb::test {
namespace {

int StepOf(HeadlessGame& game)
{
    const nlohmann::json tour = MenuTourState(game);
    return tour.is_object() ? tour.value("step", 0) : 0;
}

bool IsWatching(HeadlessGame& game)
{
    const nlohmann::json tour = MenuTourState(game);
    return tour.is_object() && tour.value("watching", false);
}

/// seconds: the longest any one step takes to come (typing the closing line at 0.1 s a letter).
constexpr float STEP_TIMEOUT = 12.0f;

}  // namespace

bool PlayMenuTourTo(HeadlessGame& game, int step, int* reached)
{
    // What brings on each step: the control pressed once the tour watches for it.
    const char* const taps[] = {nullptr, nullptr, "backgroundImage", "OpenGarage", nullptr, "GarageNext", "ModeIndustrial"};
    bool ok = game.StepUntil([&] { return StepOf(game) >= 1; }, STEP_TIMEOUT);
    for (int next = 2; ok && next <= step; ++next)
    {
        if (StepOf(game) >= next)
            continue;
        ok = game.StepUntil([&] { return IsWatching(game); }, STEP_TIMEOUT);
        if (!ok)
            break;
        if (next == 7)
        {
            game.Press("backgroundImage");
            ok = game.StepUntil([&] { return StepOf(game) >= 7; }, 1.0f);
            game.Release("backgroundImage");
            game.StepFrames(1);
        }
        else
        {
            if (taps[next] != nullptr)
                game.Tap(taps[next]);
            ok = game.StepUntil([&] { return StepOf(game) >= next; }, STEP_TIMEOUT);
        }
    }
    if (reached != nullptr)
        *reached = StepOf(game);
    return ok && StepOf(game) >= step;
}

}  // namespace kb::test
