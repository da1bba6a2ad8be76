#pragma once

#include "platform/render/Color.h"

namespace kb {

/// Scene-wide look: ambient light, sky gradient and fog. Each scene builder sets its own
/// (day yard, night city, back street); Reset() restores the defaults on scene load.
class RenderSettings
{
public:
    struct Values
    {
        Color ambientSky{0.55f, 0.62f, 0.72f, 1.0f};      ///< ambient from above
        Color ambientGround{0.30f, 0.28f, 0.25f, 1.0f};   ///< ambient from below
        Color skyZenith{0.25f, 0.48f, 0.82f, 1.0f};
        Color skyHorizon{0.72f, 0.83f, 0.93f, 1.0f};
        Color skyGround{0.42f, 0.43f, 0.45f, 1.0f};       ///< below the horizon
        bool fog = false;
        Color fogColor{0.5f, 0.55f, 0.6f, 1.0f};
        float fogStart = 40.0f;    ///< metres from the camera
        float fogEnd = 250.0f;     ///< metres; full fog
        float shadowDistance = 60.0f;  ///< metres from the camera covered by the shadow map
    };

    static Values& current();
    static void Reset();

    /// Looks of the game's maps.
    enum class Look { DayYard, NightCity, BackStreet };
    /// Ambient, sky and fog of a look (the sun or moon is the scene's Light).
    static Values Preset(Look look);
    /// Light colour and intensity that go with a look's sky.
    static Color SunColor(Look look);
    static float SunIntensity(Look look);
};

}  // namespace kb
