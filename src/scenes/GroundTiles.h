#pragma once

#include <memory>

#include "platform/render/Material.h"

namespace kb {

class PhysicMaterial;
class Scene;

/// Static flat ground with its top face at y = `top` over [x0, x1] x [z0, z1]: boxes 1 m deep
/// with the surface material (the car's surface table keys on it) and a drawn plane, as tiles
/// of at most `tileSize` metres so no single box is kilometres long.
void TiledGround(Scene& scene, const char* name, float x0, float x1, float z0, float z1, float top,
                 const std::shared_ptr<PhysicMaterial>& surface, const MaterialPtr& look, float tileSize = 40.0f);

}  // namespace kb
