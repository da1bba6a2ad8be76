#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/render/OverlayRenderer.h"

namespace kb {

class Batch2D;
class RenderSystem;

/// Draws the active canvases into the renderer's 2D pass (after the 3D cameras), bottom
/// canvas first; within a canvas parents before children, siblings in order, each graphic
/// faded by the canvas groups above it and cut by the RectClips above it. Exists only when a
/// window does: layout and pointers never need it.
class UiRenderer : public EngineSystem, public OverlayRenderer
{
public:
    /// Registers with the render system as an overlay of the given order.
    explicit UiRenderer(RenderSystem& render, int order = 100);
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void DrawOverlay(Batch2D& batch) override;
    /// Records every active canvas into a batch (also usable without a render system).
    static void DrawCanvases(Batch2D& batch);

private:
    RenderSystem& m_render;
};

}  // namespace kb
