#pragma once

#include <cstdint>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace kb {

/// Tiling surface pictures made in code (no image files needed), mipmapped and repeating.
/// Multiply them with a material colour; they are mostly grey so one picture serves many
/// colours.
namespace ProceduralTextures {
/// Asphalt grain: fine speckles over soft blotches, around mid grey.
TexturePtr Asphalt(int size = 256, std::uint32_t seed = 7);
/// Concrete slabs: smoother grain and joints every `slabs` tiles.
TexturePtr Concrete(int size = 256, int slabs = 2, std::uint32_t seed = 11);
/// Brick courses in mortar (walls of the back street).
TexturePtr Bricks(int size = 256, std::uint32_t seed = 13);
/// Corrugated metal cladding: vertical ribs (warehouse walls).
TexturePtr Cladding(int size = 128, std::uint32_t seed = 19);
/// Soft dark blob for contact shadows: alpha falls off from a rounded rectangle's middle.
TexturePtr ShadowBlob(int size = 64);
/// Grass: green-neutral blades pattern.
TexturePtr Grass(int size = 256, std::uint32_t seed = 17);
}  // namespace ProceduralTextures

}  // namespace kb
