/*
 * Moves the listed controls to the opposite side of the panel when the setting is on, by mirroring
 * their rectangles once at start.
 */
#include "controls/LeftHandedLayout.h"

#include "data/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/RectTransform.h"

namespace kb {

bool LeftHandedLayout::IsSwitchedOn()
{
    return StoredSettings::GetInt(SettingsKeys::LEFT_HANDED, SettingsKeys::LEFT_HANDED_DEFAULT) != 0;
}

void LeftHandedLayout::Mirror(RectTransform& rect)
{
    // Copies are needed because each new anchor comes from the other old one, which keeps min left
    // of max. A rect anchored at 1 with pivot 1 and x -84 ends at anchor 0, pivot 0 and x 84.
    const Vector2 min = rect.anchorMin;
    const Vector2 max = rect.anchorMax;
    rect.anchorMin = Vector2(1.0f - max.x, min.y);
    rect.anchorMax = Vector2(1.0f - min.x, max.y);
    rect.pivot.x = 1.0f - rect.pivot.x;
    rect.anchoredPosition.x = -rect.anchoredPosition.x;
}

void LeftHandedLayout::Start()
{
    if (IsSwitchedOn())
        Apply();
}

void LeftHandedLayout::Apply()
{
    // Mirroring twice would put everything back.
    if (isApplied)
        return;
    isApplied = true;
    for (const char* name : SWAPPED)
        if (GameObject* object = gameObject().FindInChildren(name))
            if (RectTransform* rect = object->GetComponent<RectTransform>())
                Mirror(*rect);
    // Mirrored, the arrows would swap order: put each where the other now is.
    GameObject* left = gameObject().FindInChildren("leftArrow");
    GameObject* right = gameObject().FindInChildren("rightArrow");
    RectTransform* leftRect = left != nullptr ? left->GetComponent<RectTransform>() : nullptr;
    RectTransform* rightRect = right != nullptr ? right->GetComponent<RectTransform>() : nullptr;
    if (leftRect != nullptr && rightRect != nullptr)
    {
        // Arrows built at x 100 and 220 are now at -100 and -220; the swap puts the left one at
        // -220. Only positions are exchanged, so both need equal anchors and pivots.
        const Vector2 at = leftRect->anchoredPosition;
        leftRect->anchoredPosition = rightRect->anchoredPosition;
        rightRect->anchoredPosition = at;
    }
}

}  // namespace kb
