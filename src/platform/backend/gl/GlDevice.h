#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/AntiAliasing.h"
#include "platform/render/RenderDevice.h"

namespace kb {

/// What one kind of pass asked of the driver in the last frame (benchmarks, tests).
struct GlPassCounts
{
    int drawCalls = 0;
    std::int64_t triangles = 0;
    std::int64_t vertices = 0;   ///< vertices of the buffers the draws read from
    int stateChanges = 0;        ///< program, vertex array, texture, frame buffer and capability switches
    int uniformUploads = 0;
    double cpuMs = 0.0;          ///< this thread's CPU time inside the device's calls (timing on), ms
};

/// The last frame's work, split by pass.
struct GlFrameCounts
{
    GlPassCounts shadow;     ///< the shadow map (high quality)
    GlPassCounts screen;     ///< screen cameras
    GlPassCounts textures;   ///< texture cameras (the rear mirror)
    GlPassCounts overlay;    ///< the 2D overlay
    GlPassCounts frame;      ///< frame targets, the final copy and the swap
    GlPassCounts Total() const;
};

/// The OpenGL RenderDevice, on a desktop 3.3 core or an ES 3.0 context (the shaders compile as
/// either dialect). Needs a current GL context when it is made and used.
/// Each frame draws into an offscreen picture (multisampled and scaled by the quality level),
/// resolves it, draws the 2D overlay on top at full size and copies the result to the window.
/// On a software rasteriser a level that wishes for multisampling gets a single-sample picture
/// drawn through the edge filter onto the window instead (AntiAliasing.h); KB_ANTI_ALIASING
/// set to multisample, edges or off picks a path by hand.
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
    void Prepare(Texture& texture) override;
    void ReleaseTexture(Texture& texture) override;
    void ReleaseMesh(Mesh& mesh) override;

    /// Picks the smoothing path by hand from the next frame (benchmarks; KB_ANTI_ALIASING at start).
    void ForceAntiAliasing(ForcedAntiAliasing path);
    /// Runs the edge filter the high level uses on a software rasteriser over a picture (RGBA8,
    /// width x height, rows bottom-up) and reads the result back into `filtered` (tests).
    Status FilterEdges(std::span<const std::uint8_t> rgba, int width, int height, std::vector<std::uint8_t>& filtered);
    /// Waits for the GPU to finish the frame (benchmarks separate CPU from GPU time).
    void Finish();
    /// Draw calls of the last frame.
    int drawCalls() const { return m_drawCalls; }
    /// What the last frame asked of the driver, pass by pass.
    const GlFrameCounts& frameCounts() const { return m_counts; }
    /// Measures this thread's CPU time in each call (two clock reads a call; off by default).
    void SetCpuTiming(bool on) { m_isTimingCpu = on; }

private:
    struct Impl;
    Impl* m_impl;
    std::function<Vector2()> m_drawableSize;
    std::function<void()> m_present;
    int m_drawCalls = 0;
    GlFrameCounts m_counts;
    bool m_isTimingCpu = false;
};

}  // namespace kb
