#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Color.h"

namespace kb {

/// A light source. The first enabled directional light is the sun (or moon): it lights every
/// lit surface along the object's forward and casts the shadow map on quality levels with
/// shadows. Point lights (street lamps, headlights) light what lies within `range`; the
/// nearest eight to the camera are used.
class Light : public Component
{
public:
    enum class Type : std::uint8_t { Directional, Point };

    Type type = Type::Directional;
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;        ///< multiplier on colour, 0..8
    float range = 10.0f;           ///< point lights: metres to zero light
    bool shadows = true;           ///< directional: casts the shadow map where quality allows
    float shadowStrength = 0.8f;   ///< 0 = no darkening .. 1 = full shadow

    /// Every enabled light on an active object.
    static const std::vector<Light*>& all();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kb
