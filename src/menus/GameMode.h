#pragma once

#include "data/Enums.h"
#include "platform/core/Session.h"

namespace kb {

/// The menu's mode choice. Its class-wide current map lasts the engine run across scene
/// changes, so level scenes read it to know their map (Industrial when the run starts).
class GameMode
{
public:
    static Enums::GameModes& gameModes() { return Session::Get<CurrentMap>().map; }

private:
    struct CurrentMap
    {
        Enums::GameModes map = Enums::GameModes::Industrial;
    };
};

}  // namespace kb
