#pragma once

#include "vehicle/GroundMaterial.h"

namespace kb {
class Scene;
class PhysicMaterial;
}  // namespace kb

namespace kb::RaveltPhysics {

class GroundMaterialManager;

/// The surface rows every driving scene shares, with the effect objects they point at:
/// asphalt with dark skid marks and white tire smoke, a gravel or dirt surface with no marks
/// and brown dust, and a soft verge (soft for impacts, scrapes and the skid sound; no marks,
/// no dust). A scene makes one set, then adds the rows (and may point rows of its own, such
/// as concrete, at the same marks and smoke).
struct StandardGroundMaterials
{
    TireMarksRenderer* skidMarks = nullptr;   ///< dark marks, object "TireMarks"
    TireParticleEmitter* smoke = nullptr;     ///< white smoke, object "TireSmoke"
    TireParticleEmitter* dust = nullptr;      ///< brown dust, object "TireDust"
    GroundMaterial asphalt;                   ///< grip 1, no rolling drag, marks and smoke, hard
    GroundMaterial gravel;                    ///< grip 0.75, drag 0.05, dust, hard
    GroundMaterial verge;                     ///< grip 0.6, drag 0.3, soft

    /// Creates the effect objects in `scene` (under one "TireEffects" object) and the rows for
    /// the three surface materials (any may be null: its row then matches ground without one).
    static StandardGroundMaterials Create(Scene& scene, const PhysicMaterial* asphaltMaterial,
                                          const PhysicMaterial* gravelMaterial, const PhysicMaterial* vergeMaterial);
    /// Appends the asphalt, gravel and verge rows to the table.
    void AddTo(GroundMaterialManager& table) const;
};

}  // namespace kb::RaveltPhysics
