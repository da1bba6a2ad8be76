#pragma once

#include "platform/core/Session.h"

namespace kb {

/// The menu camera's class-wide flag: when a level's garage button sets it, the menu opens on
/// the garage instead of the main buttons (the menu camera reads and clears it). It lasts the
/// engine run across scene changes and is false when the run starts.
class CameraFly
{
public:
    static bool& isOpenGarage() { return Session::Get<OpenGarage>().isSet; }

private:
    struct OpenGarage
    {
        bool isSet = false;
    };
};

}  // namespace kb
