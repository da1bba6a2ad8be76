#pragma once

#include <array>

#include "platform/core/ObjectTemplate.h"

namespace kb {

class RectTransform;

/// The guided tour of the menu as the main menu creates it on a first visit: a root with its
/// own canvas over the menu's, carrying TutorialMenu, the dimmed background, the spotlight
/// with its shade, the spotlight's placements, the four touch blockers, and the guide with
/// the speech panel (slid in from the right). Object names (input scripts, tests):
/// "TutorialMenu", "backgroundImage", "spotlight", "menRect", "menText", "touchToContinue",
/// "outerMask0".."outerMask3".
struct TutorialMenuTemplate
{
    static constexpr const char* ROOT_NAME = "TutorialMenu";
    /// Over the menu's canvas (0).
    static constexpr int SORTING_ORDER = 20;

    /// The menu's buttons the spotlight leads to, in the order it visits them.
    struct Targets
    {
        RectTransform* garageButton = nullptr;  ///< the bottom bar's garage button
        RectTransform* nextCar = nullptr;       ///< the garage's next-car arrow
        RectTransform* garageNext = nullptr;    ///< the garage's button on to the mode choice
        RectTransform* industrial = nullptr;    ///< the mode choice's Industrial card
        RectTransform* playLevel = nullptr;     ///< the level list's play button
    };

    static ObjectTemplate Make(const Targets& targets);
    /// Fills `root` with the tour (call inside a build scope; Instantiate opens one).
    static void Build(GameObject& root, const Targets& targets);
};

}  // namespace kb
