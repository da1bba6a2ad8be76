#pragma once

#include <nlohmann/json.hpp>

#include "support/HeadlessGame.h"

namespace kb::test {

/// The menu tour's state section (`State()["tutorialMenu"]`; null when no tour runs).
inline nlohmann::json MenuTourState(HeadlessGame& game) { return game.State()["tutorialMenu"]; }

/// Plays the menu tour of a first visit on to `step` (1..7) as a new player does: waits for
/// each prompt, taps the greeting away, then taps the button the spotlight marks once it has
/// arrived (the garage, the garage's next button, Industrial) and holds a finger down after
/// the closing line. The game must be in the menu with the tour running. False, with the
/// step reached in `reached`, when a step did not come in its time.
bool PlayMenuTourTo(HeadlessGame& game, int step, int* reached = nullptr);

}  // namespace kb::test
