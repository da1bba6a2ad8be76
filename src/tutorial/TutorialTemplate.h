#pragma once

#include "platform/core/Math.h"
#include "platform/core/ObjectTemplate.h"

namespace kb {

/// The driving tutorial as the Industrial level manager places it (at the origin) on a fresh
/// install: a root carrying TutorialGame, an overlay canvas with the message panel at the top
/// of the screen, the pulsing arrow and its three placements, and the brake point on the
/// straight run of the tutorial layout. Object names (input scripts, tests): "TutorialGame",
/// "TutorialCanvas", "tutorialPanel", "tutorialText", "tutorialClose", "tutorialArrow",
/// "arrowPlaceBrake", "arrowPlaceGear", "arrowPlaceSteer", "TutorialBrakePoint".
struct TutorialTemplate
{
    static constexpr const char* ROOT_NAME = "TutorialGame";
    /// Drawn above the driving controls (0) and below the level's panels (10).
    static constexpr int SORTING_ORDER = 5;
    /// metres: the brake point, on the straight run of the tutorial layout (start at z = -30,
    /// first place at z = 6), far enough ahead of the place for a car at speed to stop in it.
    static inline const Vector3 BRAKE_POINT_POSITION{0.0f, 0.0f, -7.2f};
    /// metres: its trigger volume, across the lane (x), high (y) and along it (z).
    static inline const Vector3 BRAKE_POINT_SIZE{6.4f, 2.5f, 1.0f};

    static ObjectTemplate Make();
    /// Fills `root` with the tutorial (call inside a build scope; Instantiate opens one).
    static void Build(GameObject& root);
};

}  // namespace kb
