#pragma once

#include "data/Enums.h"

namespace kb {

/// The menu's mode choice. Its class-wide current map survives scene changes, so level scenes
/// read it to know their map (Industrial when the program starts).
class GameMode
{
public:
    static inline Enums::GameModes gameModes = Enums::GameModes::Industrial;
};

}  // namespace kb
