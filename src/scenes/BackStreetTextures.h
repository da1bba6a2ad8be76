#pragma once

#include <cstdint>

#include "platform/render/Texture.h"

namespace kb::BackStreetTextures {

/// Square granite setts in staggered courses with dark joints: 16 courses across the texture,
/// so at one repeat per 4 m a sett is 25 cm.
TexturePtr Cobbles(int size = 256, std::uint32_t seed = 29);
/// Weathered render: a pale wash with soft blotches of grime, repeating seamlessly.
TexturePtr Render(int size = 128, std::uint32_t seed = 31);

}  // namespace kb::BackStreetTextures
