/*
 * Holds one shared set of look values for the whole process and builds ready-made sets for the
 * maps. Preset() returns a copy and changes nothing by itself: it takes effect once assigned to
 * current(), which RenderSystem copies when it gathers a frame's lighting. SunColor() and
 * SunIntensity() are meant for a Light, not for these values.
 */
#include "platform/render/RenderSettings.h"

namespace kb {

RenderSettings::Values& RenderSettings::current()
{
    static Values values;
    return values;
}

void RenderSettings::Reset() { current() = Values{}; }

// Starts from the defaults, so a look names only what differs: DayYard keeps fog off and the
// default skyGround, and shadowDistance stays 60 m in all three.
RenderSettings::Values RenderSettings::Preset(Look look)
{
    Values v;
    switch (look)
    {
    case Look::DayYard:
        v.skyZenith = Color(0.22f, 0.45f, 0.80f);
        v.skyHorizon = Color(0.75f, 0.85f, 0.94f);
        v.ambientSky = Color(0.46f, 0.52f, 0.62f);
        v.ambientGround = Color(0.28f, 0.26f, 0.24f);
        break;
    case Look::NightCity:
        v.skyZenith = Color(0.01f, 0.02f, 0.06f);
        v.skyHorizon = Color(0.10f, 0.09f, 0.16f);
        v.skyGround = Color(0.03f, 0.03f, 0.04f);
        v.ambientSky = Color(0.10f, 0.12f, 0.20f);
        v.ambientGround = Color(0.05f, 0.05f, 0.06f);
        v.fog = true;
        v.fogColor = Color(0.07f, 0.07f, 0.11f);
        v.fogStart = 25.0f;
        v.fogEnd = 140.0f;
        break;
    case Look::BackStreet:
        v.skyZenith = Color(0.42f, 0.50f, 0.62f);
        v.skyHorizon = Color(0.86f, 0.74f, 0.60f);
        v.skyGround = Color(0.35f, 0.32f, 0.30f);
        v.ambientSky = Color(0.50f, 0.48f, 0.50f);
        v.ambientGround = Color(0.30f, 0.25f, 0.22f);
        v.fog = true;
        v.fogColor = Color(0.78f, 0.70f, 0.62f);
        v.fogStart = 40.0f;
        v.fogEnd = 220.0f;
        break;
    }
    return v;
}

// DayYard shares the final return with any value outside the enum.
Color RenderSettings::SunColor(Look look)
{
    switch (look)
    {
    case Look::NightCity: return Color(0.55f, 0.62f, 0.85f);
    case Look::BackStreet: return Color(1.0f, 0.82f, 0.62f);
    case Look::DayYard: break;
    }
    return Color(1.0f, 0.95f, 0.86f);
}

float RenderSettings::SunIntensity(Look look)
{
    switch (look)
    {
    case Look::NightCity: return 0.25f;
    case Look::BackStreet: return 0.9f;
    case Look::DayYard: break;
    }
    return 1.05f;
}

}  // namespace kb
