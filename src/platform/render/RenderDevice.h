#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/render/Color.h"
#include "platform/render/RenderSettings.h"

namespace kb {

class Batch2D;
class Material;
class Mesh;
class ParticleSystem;
class RenderTexture;
class Texture;

/// One mesh part to draw.
struct DrawItem
{
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    Matrix4 model{1.0f};
    float viewDepth = 0.0f;   ///< distance along the camera's forward (sorting)
    bool receiveShadows = true;
};

/// A point light as the shaders use it.
struct PointLightData
{
    Vector3 position{0.0f};
    Color color{};
    float range = 10.0f;
};

/// Light, shadow and atmosphere of one view.
struct LightingData
{
    bool hasSun = false;
    Vector3 sunDirection{0.0f, -1.0f, 0.0f};   ///< direction the light travels
    Color sunColor{};                           ///< colour times intensity
    bool hasShadows = false;
    float shadowStrength = 0.8f;
    Matrix4 shadowMatrix{1.0f};                 ///< world to light clip space
    std::vector<PointLightData> pointLights;    ///< at most 8
    RenderSettings::Values settings;
};

/// One camera's view as the device draws it.
struct ViewData
{
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 position{0.0f};
    int clearMode = 0;                ///< Camera::ClearMode
    Color clearColor{};
    RenderTexture* target = nullptr;  ///< null: the screen
    int viewport[4] = {0, 0, 0, 0};   ///< pixels in the target
    bool frontFaceFlipped = false;    ///< mirrored projection
};

/// What the renderer needs from a graphics backend (OpenGL here). RenderSystem does the
/// scene walk, culling and sorting; the device only draws what it is given.
class RenderDevice
{
public:
    virtual ~RenderDevice() = default;

    /// The device that GPU resources are released to (null: none, headless).
    static RenderDevice* Current();
    static void SetCurrent(RenderDevice* device);

    /// Drawable size of the window in pixels.
    virtual Vector2 screenSize() const = 0;
    /// Starts a frame at the current quality level.
    virtual void BeginFrame() = 0;
    virtual void RenderShadowMap(const Matrix4& lightViewProjection, const std::vector<DrawItem>& casters) = 0;
    virtual void RenderView(const ViewData& view, const LightingData& lighting, const std::vector<DrawItem>& opaque,
                            const std::vector<DrawItem>& transparent,
                            const std::vector<const ParticleSystem*>& particles) = 0;
    virtual void RenderOverlay(const Batch2D& batch) = 0;
    /// Finishes the frame: the picture goes to the window (the platform swaps buffers).
    virtual void EndFrame() = 0;
    /// RGBA8 pixels of the last finished frame, rows bottom-up.
    virtual Status ReadLastFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;

    /// Makes the GPU copy of a texture now rather than at its first draw, so a texture that
    /// lets its CPU copy go (Texture::KeepPixelsOnlyUntilUploaded) frees it before a scene's
    /// own loading and first frame add theirs. Nothing on a device that keeps no textures.
    virtual void Prepare(Texture& texture) { (void)texture; }
    virtual void ReleaseTexture(Texture& texture) = 0;
    virtual void ReleaseMesh(Mesh& mesh) = 0;
};

}  // namespace kb
