/*
 * Wraps a whole texture as a sprite, reading its size before moving the pointer.
 */
#include "platform/ui/Sprite.h"

namespace kb {

Sprite Sprite::FromTexture(TexturePtr texture)
{
    Sprite s;
    if (texture != nullptr)
        s.size = Vector2(float(texture->width()), float(texture->height()));
    s.texture = std::move(texture);
    return s;
}

}  // namespace kb
