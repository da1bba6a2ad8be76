#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/RenderTexture.h"

namespace kb {

/// A ray: origin and unit direction.
struct Ray
{
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Renders the scene as seen from its object (looking along the object's forward, +z) into
/// the screen or into `targetTexture`. Cameras draw in ascending `depth`, texture cameras
/// (the rear mirror) before screen cameras.
class Camera : public Component
{
public:
    enum class ClearMode : std::uint8_t
    {
        Sky,        ///< gradient from RenderSettings (horizon to zenith), then depth
        SolidColor, ///< backgroundColor, then depth
        DepthOnly,  ///< keeps the picture drawn by earlier cameras
        Nothing,
    };

    bool orthographic = false;
    float fieldOfView = 60.0f;          ///< degrees, vertical, 1..179
    float orthographicSize = 5.0f;      ///< half the view height in metres (orthographic)
    float nearClipPlane = 0.3f;         ///< metres, > 0
    float farClipPlane = 1000.0f;       ///< metres, > near
    ClearMode clearMode = ClearMode::Sky;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;                 ///< draw order, ascending
    std::uint32_t cullingMask = 0xffffffffu;  ///< layers drawn (bit per layer)
    RenderTexturePtr targetTexture;     ///< null: the screen
    /// Part of the target drawn into: x, y, width, height in 0..1 (bottom-left origin).
    Vector4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
    /// Flip the picture left-right (a rear mirror shows the world mirrored).
    bool mirrorHorizontally = false;

    /// Width / height of what it draws into (screen or target), after the viewport.
    float aspect() const;
    /// Pixel size of what it draws into.
    Vector2 pixelSize() const;
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    /// World point to screen pixels (x, y from the bottom-left; z = distance along forward).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The ray from the camera through a screen pixel (bottom-left origin).
    Ray ScreenPointToRay(Vector2 screen) const;

    /// The first enabled camera tagged "MainCamera", else the first enabled screen camera.
    static Camera* main();
    /// Every enabled camera on an active object.
    static const std::vector<Camera*>& all();
    /// Screen size the cameras draw into (set by the platform each frame; 1280x720 headless).
    static Vector2 screenSize();
    static void SetScreenSize(Vector2 size);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kb
