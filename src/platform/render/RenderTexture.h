#pragma once

#include <memory>

#include "platform/render/Texture.h"

namespace kb {

/// A texture a Camera draws into (the rear mirror): colour plus depth, sized in pixels.
/// Show it on screen with a Batch2D quad (the UI's picture widget does this).
class RenderTexture : public Texture
{
public:
    /// width, height: 1..4096 pixels (clamped).
    static std::shared_ptr<RenderTexture> Create(int width, int height);
    bool isRenderTarget() const override { return true; }

    /// Backend framebuffer and depth buffer for this target (0 = not made yet).
    std::uint32_t backendFramebuffer = 0;
    std::uint32_t backendDepth = 0;
    /// Frame number of the last time a camera drew into it (-1 = never).
    int lastRenderedFrame = -1;

private:
    RenderTexture(int width, int height);
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace kb
