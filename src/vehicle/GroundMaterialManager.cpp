/*
 * Finds a surface's row by comparing pointers; the returned pointer dangles once the table's
 * vector reallocates.
 */
#include "vehicle/GroundMaterialManager.h"

namespace kb::RaveltPhysics {

GroundMaterial* GroundMaterialManager::GetGroundMaterial(const PhysicMaterial* physicMaterial)
{
    for (GroundMaterial& row : groundMaterials)
        if (row.physicMaterial == physicMaterial)
            return &row;
    return nullptr;
}

}  // namespace kb::RaveltPhysics
