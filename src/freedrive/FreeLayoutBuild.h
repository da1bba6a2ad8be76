#pragma once

#include "freedrive/FreeLayouts.h"

namespace kb {

class GameManagerFree;

/// Turns the free-drive layouts into what the run manager plays: the marker holder and the
/// area templates, the blast layouts and checkpoint courses (marker objects in the scene), the
/// stunt track templates, and the barrel and checkpoint templates.
struct FreeLayoutBuild
{
    static void Apply(const FreeLayouts& layouts, GameManagerFree& manager);
};

}  // namespace kb
