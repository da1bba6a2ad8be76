#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace kb {
namespace {

struct Registry
{
    std::vector<Canvas*> canvases;  // in activation order
    std::vector<Canvas*> sorted;
};

Registry& R()
{
    static Registry registry;
    return registry;
}

}  // namespace

float Canvas::ScaleFor(Vector2 screen, Vector2 reference, float match)
{
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    // Blend in log space so that doubling one side and halving the other cancels out.
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    return std::exp2(Mathf::Lerp(logW, logH, Mathf::Clamp01(match)));
}

float Canvas::scaleFactor() const { return ScaleFor(screenSize(), referenceResolution, matchWidthOrHeight); }

Vector2 Canvas::screenSize()
{
    Vector2 s = Input::screenSize();
    return (s.x > 0.0f && s.y > 0.0f) ? s : Vector2(1280.0f, 720.0f);
}

const std::vector<Canvas*>& Canvas::all()
{
    Registry& r = R();
    r.sorted.assign(r.canvases.begin(), r.canvases.end());
    // Insertion sort: stable, and unlike std::stable_sort it needs no scratch buffer (this
    // runs for every pointer hit and every drawn frame). There are only a few canvases.
    for (std::size_t i = 1; i < r.sorted.size(); ++i)
    {
        Canvas* c = r.sorted[i];
        std::size_t j = i;
        for (; j > 0 && r.sorted[j - 1]->sortingOrder > c->sortingOrder; --j)
            r.sorted[j] = r.sorted[j - 1];
        r.sorted[j] = c;
    }
    return r.sorted;
}

void Canvas::Awake()
{
    if (GetComponent<RectTransform>() == nullptr)
        gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() { R().canvases.push_back(this); }

void Canvas::OnDisable() { std::erase(R().canvases, this); }

}  // namespace kb
