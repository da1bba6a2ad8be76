#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/RenderDevice.h"

namespace kb {

/// The OpenGL RenderDevice, on a desktop 3.3 core or an ES 3.0 context (the shaders compile as
/// either dialect). Needs a current GL context when it is made and used.
/// Each frame draws into an offscreen picture (multisampled and scaled by the quality level),
/// resolves it, draws the 2D overlay on top at full size and copies the result to the window.
/// A scaled picture without multisampling is stretched, and a multisampled one resolved,
/// straight onto the window instead and the overlay drawn there (one full-screen copy fewer;
/// a driver that refuses the resolve onto the window gets the first way). Either way ReadLastFrame gives the
/// last frame's picture at any time until the next frame.
class GlDevice : public RenderDevice
{
public:
    /// drawableSize: the window's size in pixels; present: swaps the window's buffers (may
    /// be empty for tests that only read pixels).
    GlDevice(std::function<Vector2()> drawableSize, std::function<void()> present);
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    /// Checks the context (GL 3.3 core or ES 3.0, or newer) and builds the shader programs.
    Status Initialize();
    /// "OpenGL 4.5 (Core Profile) Mesa ..." or "OpenGL ES 3.2 Mesa ..." and the renderer name.
    std::string description() const;

    Vector2 screenSize() const override;
    void BeginFrame() override;
    void RenderShadowMap(const Matrix4& lightViewProjection, const std::vector<DrawItem>& casters) override;
    void RenderView(const ViewData& view, const LightingData& lighting, const std::vector<DrawItem>& opaque,
                    const std::vector<DrawItem>& transparent,
                    const std::vector<const ParticleSystem*>& particles) override;
    void RenderOverlay(const Batch2D& batch) override;
    void EndFrame() override;
    Status ReadLastFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    void ReleaseTexture(Texture& texture) override;
    void ReleaseMesh(Mesh& mesh) override;

    /// Waits for the GPU to finish the frame (benchmarks separate CPU from GPU time).
    void Finish();
    /// Draw calls of the last frame.
    int drawCalls() const { return m_drawCalls; }

private:
    struct Impl;
    Impl* m_impl;
    std::function<Vector2()> m_drawableSize;
    std::function<void()> m_present;
    int m_drawCalls = 0;
};

}  // namespace kb
