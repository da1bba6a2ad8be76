#include "parking/ParkArrowView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace kb {

void ParkArrowView::LateUpdate()
{
    Transform& looks = transform();
    const Transform* bob = looks.parent();
    const Camera* camera = Camera::main();
    if (bob == nullptr || camera == nullptr)
        return;
    const Vector3 anchor = bob->position();
    const float viewHeight = std::max(camera->pixelSize().y, 1.0f);
    const float tanHalfFov = std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad);

    // The arrow's height on screen is its size over twice its distance times tan(fov/2).
    const float distance = std::max(camera->WorldToScreenPoint(anchor).z, 0.01f);
    const float fits = MAX_VIEW_SHARE * 2.0f * distance * tanHalfFov / (BELOW + ABOVE);
    const float scale = std::clamp(fits, MIN_SCALE, 1.0f);

    // Lower the arrow while its top would sit in (or above) the margin at the top of the view.
    float drop = 0.0f;
    const Vector3 top = anchor + Vec::up * (ABOVE * scale);
    const Vector3 onScreen = camera->WorldToScreenPoint(top);
    if (onScreen.z > camera->nearClipPlane)
    {
        const float limit = viewHeight * (1.0f - TOP_MARGIN);
        const float perMetre = onScreen.y - camera->WorldToScreenPoint(top - Vec::up).y;
        if (onScreen.y > limit && perMetre > 1.0f)
        {
            const float tipHeight = bob->localPosition().y - BELOW * scale;
            drop = std::clamp((onScreen.y - limit) / perMetre, 0.0f, std::max(tipHeight - LOWEST_TIP, 0.0f));
        }
    }
    looks.SetLocalScale(Vector3(scale));
    looks.SetLocalPosition(Vector3(0.0f, -drop, 0.0f));
}

}  // namespace kb
