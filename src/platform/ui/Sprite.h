#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Texture.h"

namespace kb {

/// A picture for an Image: a part of a texture (an icon of the atlas, or a whole texture such
/// as the rear mirror's render texture).
struct Sprite
{
    TexturePtr texture;                         ///< null: no picture (plain colour)
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};            ///< part of the texture, 0..1, bottom-left origin
    Vector2 size{0.0f};                         ///< authored size in pixels (for preserve aspect)
    std::string name;                           ///< atlas name, for messages

    bool isValid() const { return texture != nullptr; }
    /// Width / height, 1 for an empty size.
    float aspect() const { return size.y > 0.0f ? size.x / size.y : 1.0f; }
    /// The whole texture as a sprite.
    static Sprite FromTexture(TexturePtr texture);
};

}  // namespace kb
