#pragma once

#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/render/Batch2D.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/StaticBatches.h"

namespace kb {

class Camera;
class OverlayRenderer;

/// The engine system that draws each frame in the Render stage: texture cameras (the mirror)
/// first, then screen cameras by depth, each with frustum culling, opaque front to back and
/// transparent back to front, particles last; then the 2D overlays (the UI) in order.
/// Headless runs have no RenderSystem.
class RenderSystem : public EngineSystem
{
public:
    explicit RenderSystem(RenderDevice& device);
    ~RenderSystem() override;

    /// Adds a 2D pass; lower `order` draws first. The overlay must outlive its registration.
    void AddOverlay(OverlayRenderer& overlay, int order = 0);
    void RemoveOverlay(OverlayRenderer& overlay);

    RenderDevice& device() { return m_device; }
    /// The merged static scenery (made again as its members change).
    const StaticBatches& staticBatches() const { return m_staticBatches; }
    /// Counts of the last frame, for tests and the benchmark.
    struct FrameStats
    {
        int cameras = 0;
        int drawn = 0;    ///< mesh parts drawn (all cameras)
        int culled = 0;   ///< mesh parts outside a camera's frustum
        int shadowCasters = 0;
        int particles = 0;
        int staticBatches = 0;   ///< static batches drawn whole (all cameras), each counted in `drawn`
        int coarserParts = 0;    ///< mesh parts drawn as a coarser stand-in (all cameras and the shadow map)
    };
    const FrameStats& stats() const { return m_stats; }

    void Render() override;
    void OnSceneLoaded(Scene& scene) override;

    /// Draws one frame now (tests and screenshots outside the frame loop).
    void RenderFrame();

private:
    void RenderCamera(Camera& camera, LightingData& lighting);
    void CollectLighting(const Camera* mainCamera, LightingData& lighting);

    struct OverlayEntry
    {
        OverlayRenderer* overlay;
        int order;
    };

    RenderDevice& m_device;
    RenderDevice* m_previousDevice;
    std::vector<OverlayEntry> m_overlays;
    std::vector<Camera*> m_cameraOrder;
    std::vector<DrawItem> m_opaque;
    std::vector<DrawItem> m_transparent;
    std::vector<DrawItem> m_casters;
    std::vector<const ParticleSystem*> m_particles;
    LightingData m_lighting;
    StaticBatches m_staticBatches;
    Batch2D m_batch;
    FrameStats m_stats;
};

}  // namespace kb
