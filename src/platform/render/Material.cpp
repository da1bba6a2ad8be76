/*
 * Creates shared materials and maps two property names onto the colour fields. Setting an unknown
 * name changes nothing, while reading one gives the base colour.
 */
#include "platform/render/Material.h"

namespace kb {

std::shared_ptr<Material> Material::Make(Color color, std::string name)
{
    return std::make_shared<Material>(color, std::move(name));
}

void Material::SetColor(std::string_view property, const Color& value)
{
    if (property == "_Color")
        color = value;
    else if (property == "_EmissionColor")
        emission = value;
}

Color Material::GetColor(std::string_view property) const
{
    if (property == "_EmissionColor")
        return emission;
    return color;
}

}  // namespace kb
