#pragma once

namespace kb {

class Batch2D;

/// Something that draws in the 2D pass after the 3D cameras (the UI canvases). Register it
/// with RenderSystem::AddOverlay; overlays draw in ascending `order`, ties in the order added.
class OverlayRenderer
{
public:
    virtual ~OverlayRenderer() = default;
    /// Records this frame's 2D draws. Called once per rendered frame, after all 3D drawing.
    virtual void DrawOverlay(Batch2D& batch) = 0;
};

}  // namespace kb
