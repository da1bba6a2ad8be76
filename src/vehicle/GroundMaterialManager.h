#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "vehicle/GroundMaterial.h"

namespace kb::RaveltPhysics {

/// The scene's surface table. Cars find the first one in the scene when they become active.
class GroundMaterialManager : public Component
{
public:
    std::vector<GroundMaterial> groundMaterials;  ///< rows, searched from index 0

    /// First row whose physicMaterial is `physicMaterial` (null matches null); null if none.
    GroundMaterial* GetGroundMaterial(const PhysicMaterial* physicMaterial);
};

}  // namespace kb::RaveltPhysics
