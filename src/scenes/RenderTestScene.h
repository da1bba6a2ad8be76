#pragma once

namespace kb {

class Scene;

/// "RenderTest": a day-lit yard with painted parking bays, 50 boxes, containers, cones, lamp
/// posts, a barrier and a fence, a car body on wheels with parked cars around it, the sun
/// with shadows, tyre smoke and the rear-mirror picture at the top of the screen. Used by
/// the render tests, the render benchmark and scripts/screenshot.
void BuildRenderTestScene(Scene& scene);
/// "RenderTestNight": the same yard at night, with fog, lit street lamps and headlights.
void BuildRenderTestNightScene(Scene& scene);

/// Object names the render tests look up.
namespace RenderTestNames {
inline constexpr const char* PLAYER_CAR = "PlayerCar";
inline constexpr const char* MAIN_CAMERA = "MainCamera";
inline constexpr const char* MIRROR_CAMERA = "MirrorCamera";
inline constexpr const char* TARGET_BAY = "TargetBay";
inline constexpr const char* SHADOW_PROBE = "ShadowProbe";
/// Layer of the player's car, which the mirror camera does not draw.
inline constexpr int PLAYER_LAYER = 8;
}  // namespace RenderTestNames

}  // namespace kb
