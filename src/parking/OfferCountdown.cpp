/*
 * Runs an offer's timer as a draining fill image, with the remaining state held by the caller in
 * `seconds`.
 */
#include "parking/OfferCountdown.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kb {

Image* OfferCountdown::FindFill(GameObject& panel, Image* img)
{
    if (img != nullptr)
        return img;
    std::vector<Image*> images;
    panel.GetComponentsInChildren<Image>(images);
    // Relies on the panel's child order: the fifth image found is the fill.
    return images.size() >= 5 ? images[4] : nullptr;
}

// Returns true once, on the frame the fill empties; zeroing `seconds` then disarms it. At 5
// seconds, a 0.1 s frame drains 0.02.
bool OfferCountdown::Drain(Image* img, float& seconds, float deltaTime)
{
    if (img == nullptr || seconds <= 0.0f)
        return false;
    img->fillAmount += -(1.0f / seconds) * deltaTime;
    if (img->fillAmount > 0.0f)
        return false;
    seconds = 0.0f;
    return true;
}

void OfferCountdown::Rearm(GameObject& panel, Image* img, float& seconds, float defaultSeconds)
{
    if (img != nullptr)
        img->fillAmount = 1.0f;
    seconds = defaultSeconds;
    if (auto* rect = panel.GetComponent<RectTransform>())
        rect->SetLocalScale(Vector3(1.0f, 0.0f, 1.0f));
    else
        panel.transform().SetLocalScale(Vector3(1.0f, 0.0f, 1.0f));
}

}  // namespace kb
