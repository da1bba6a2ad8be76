#pragma once

#include <functional>

#include "platform/render/Color.h"

namespace kb {

class Scene;
class ParkingLevelManager;

/// How a parking map looks: sky, ambient light, sun, fog.
struct ParkingMapLook
{
    Color skyZenith;
    Color skyHorizon;
    Color skyGround;
    Color ambientSky;
    Color ambientGround;
    Color sunColor;
    float sunIntensity = 1.0f;
    float sunPitch = 50.0f;  ///< degrees above the horizon
    float sunYaw = 30.0f;    ///< degrees
    bool sunShadows = true;
    bool fog = false;
    Color fogColor;
    float fogStart = 60.0f;
    float fogEnd = 260.0f;
};

/// Sets the sky, ambient light and fog of `look` and places its sun.
void ApplyMapLook(Scene& scene, const ParkingMapLook& look);

/// Everything a parking map's scene holds besides its own scenery: sky and light, the level
/// catalogue of the map, the control panel, the driving camera, the level manager and its
/// panels. `environment` adds the map's ground (with its surface table) and scenery.
void BuildParkingScene(Scene& scene, const ParkingMapLook& look, ParkingLevelManager& manager,
                       const std::function<void(Scene&)>& environment);

}  // namespace kb
