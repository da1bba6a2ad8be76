/*
 * Draws the active canvases as an overlay of the render system. DrawCanvases starts DrawTree at
 * each canvas with full opacity and no clip, and the recursion passes layout, opacity and clip
 * down by parameter, so a subtree cannot affect its siblings. The batch's clip is the one state
 * they share, and ApplyClip sets it right before a graphic draws.
 */
#include "platform/ui/UiRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/Batch2D.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/RectTransform.h"

namespace kb {
namespace {

struct Clip
{
    bool active = false;
    Rect rect{};
};

void ApplyClip(Batch2D& batch, const Clip& clip)
{
    if (clip.active)
    {
        if (!batch.hasClipRect() || !(batch.clipRect() == clip.rect))
            batch.SetClipRect(clip.rect);
    }
    else if (batch.hasClipRect())
        batch.ClearClipRect();
}

void DrawTree(Batch2D& batch, GameObject& object, const RectLayout& layout, float alpha, const Clip& clip)
{
    if (!object.activeInHierarchy() || object.isDestroyed())
        return;
    // Runs ahead of the drawing loop, so a group also fades its own object's graphics wherever it
    // stands among the components. Nested groups multiply: 0.5 inside 0.5 gives 0.25.
    for (const auto& c : object.components())
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group != nullptr && group->enabled())
            alpha *= group->alpha;
    if (alpha <= 0.0f)
        return;
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g != nullptr && g->isActiveAndEnabled())
        {
            ApplyClip(batch, clip);
            g->Draw(batch, layout, alpha);
        }
    // The object's own graphics are already drawn, so its RectClip limits its children alone.
    Clip childClip = clip;
    if (auto* rc = object.GetComponent<RectClip>(); rc != nullptr && rc->enabled())
    {
        Vector2 c[4];
        layout.Corners(c);
        // A clip is an upright rectangle, so a turned node clips to the box around its four
        // corners.
        Vector2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
        Vector2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
        Rect b{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        childClip.rect = clip.active ? Rect::Intersect(clip.rect, b) : b;
        childClip.active = true;
    }
    for (Transform* child : object.transform().children())
    {
        GameObject& go = child->gameObject();
        // A nested canvas is left to the loop in DrawCanvases; going into it here as well would
        // draw it twice.
        if (go.GetComponent<Canvas>() != nullptr)
            continue;
        const RectTransform* rt = go.GetComponent<RectTransform>();
        DrawTree(batch, go, rt != nullptr ? rt->ComputeLayout(layout) : layout, alpha, childClip);
    }
}

}  // namespace

// Keeps a reference for the destructor's RemoveOverlay, so the render system must outlive this
// object.
UiRenderer::UiRenderer(RenderSystem& render, int order) : m_render(render) { m_render.AddOverlay(*this, order); }

UiRenderer::~UiRenderer() { m_render.RemoveOverlay(*this); }

void UiRenderer::DrawOverlay(Batch2D& batch) { DrawCanvases(batch); }

void UiRenderer::DrawCanvases(Batch2D& batch)
{
    FontAtlas::Shared().StartFrame();
    for (Canvas* canvas : Canvas::all())
    {
        const RectTransform* rt = canvas->GetComponent<RectTransform>();
        if (rt == nullptr || !canvas->isActiveAndEnabled())
            continue;
        DrawTree(batch, canvas->gameObject(), rt->ComputeLayout(), 1.0f, Clip{});
    }
    // The last graphic drawn may leave its clip set, which would cut off whatever uses the batch
    // next.
    if (batch.hasClipRect())
        batch.ClearClipRect();
}

}  // namespace kb
