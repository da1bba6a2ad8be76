#pragma once

namespace kb {

/// The menu camera's class-wide flag: when a level's garage button sets it, the menu opens on
/// the garage instead of the main buttons (the menu camera reads and clears it).
class CameraFly
{
public:
    static inline bool isOpenGarage = false;
};

}  // namespace kb
