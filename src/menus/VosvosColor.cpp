#include "menus/VosvosColor.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace kb {

float VosvosColor::ForBuildIndex(int buildIndex)
{
    switch (buildIndex)
    {
    case 0:
        return 1.0f;
    case 1:
    case 3:
        return 220.0f / 255.0f;
    default:
        return 160.0f / 255.0f;
    }
}

void VosvosColor::Start()
{
    GameObject* body = gameObject().FindInChildren("Body");
    MeshRenderer* renderer = body != nullptr ? body->GetComponent<MeshRenderer>() : GetComponent<MeshRenderer>();
    if (renderer == nullptr || renderer->materials.empty() || renderer->materials[0] == nullptr)
        return;
    const float grey = ForBuildIndex(gameObject().scene().buildIndex());
    // A tint over the template's own paint, as a colour over a texture would be; the paint is
    // this model's own material (CarBody builds one per model), so no other car changes.
    Color& paint = renderer->materials[0]->color;
    paint = Color(paint.r * grey, paint.g * grey, paint.b * grey, 1.0f);
}

}  // namespace kb
