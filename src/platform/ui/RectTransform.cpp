/*
 * Works out where UI rectangles land on screen, from anchors, pivot, offsets and the object's
 * scale and rotation. Nothing is cached: the parameterless ComputeLayout climbs to the topmost
 * rectangle or a canvas, then applies the parent-based overload on the way back down, so each
 * query sees the current fields but costs a walk up the hierarchy. Position, corner and hit
 * queries all rest on that result, and tweens write to the same fields it reads.
 */
#include "platform/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace kb {

Vector2 RectLayout::ToScreen(Vector2 local) const
{
    Vector4 p = toScreen * Vector4(local.x, local.y, 0.0f, 1.0f);
    return Vector2(p.x, p.y);
}

bool RectLayout::ToLocal(Vector2 screen, Vector2& local) const
{
    // Invert the 2D part: screen = origin + u * ax + v * ay (the plane z = 0 seen straight on).
    Vector2 origin(toScreen[3].x, toScreen[3].y);
    Vector2 ax(toScreen[0].x, toScreen[0].y);
    Vector2 ay(toScreen[1].x, toScreen[1].y);
    // The determinant is the signed area that one square unit covers on screen. Near zero, as with
    // a scale of 0 on one axis, there is no way back to local units, and `local` stays untouched.
    float det = ax.x * ay.y - ax.y * ay.x;
    if (std::fabs(det) < 1e-12f)
        return false;
    Vector2 d = screen - origin;
    // Cramer's rule for the two unknowns. With both axes scaled by 2 and the origin at (100, 50),
    // the pixel (140, 90) gives an offset of (40, 40), a determinant of 4 and the local point (20,
    // 20).
    local.x = (d.x * ay.y - d.y * ay.x) / det;
    local.y = (ax.x * d.y - ax.y * d.x) / det;
    return true;
}

void RectLayout::Corners(Vector2 out[4]) const
{
    out[0] = ToScreen(Vector2(rect.x, rect.y));
    out[1] = ToScreen(Vector2(rect.x, rect.yMax()));
    out[2] = ToScreen(Vector2(rect.xMax(), rect.yMax()));
    out[3] = ToScreen(Vector2(rect.xMax(), rect.y));
}

RectTransform& RectTransform::Place(Vector2 anchorMinimum, Vector2 anchorMaximum, Vector2 pivotPoint,
                                    Vector2 position, Vector2 size)
{
    anchorMin = anchorMinimum;
    anchorMax = anchorMaximum;
    pivot = pivotPoint;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

RectTransform& RectTransform::Stretch(float left, float bottom, float right, float top)
{
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    pivot = Vector2(0.5f);
    // The size is relative to the full parent, so insets shrink it, and the centred pivot shifts
    // by half their difference. Insets of 10 left and 20 right in a parent 800 wide give a width
    // of 770 and an offset of -5: the pivot lands at 395 and the edges at 10 and 780.
    sizeDelta = Vector2(-(left + right), -(bottom + top));
    anchoredPosition = Vector2((left - right) * 0.5f, (bottom - top) * 0.5f);
    return *this;
}

Vector3 RectTransform::localScale() const { return transform().localScale(); }
void RectTransform::SetLocalScale(const Vector3& scale) { transform().SetLocalScale(scale); }
Quaternion RectTransform::localRotation() const { return transform().localRotation(); }
void RectTransform::SetLocalRotation(const Quaternion& rotation) { transform().SetLocalRotation(rotation); }
Vector3 RectTransform::localEulerAngles() const { return transform().localEulerAngles(); }
void RectTransform::SetLocalEulerAngles(const Vector3& degrees) { transform().SetLocalEulerAngles(degrees); }

RectTransform* RectTransform::parentRect() const
{
    // A canvas starts its own layout, so rectangles above it are ignored.
    if (gameObject().GetComponent<Canvas>() != nullptr)
        return nullptr;
    // Ancestors without a RectTransform are skipped, and their scale and rotation play no part in
    // the layout.
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent())
        if (auto* rt = t->gameObject().GetComponent<RectTransform>())
            return rt;
    return nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

RectLayout RectTransform::ComputeLayout(const RectLayout& parent) const
{
    const Rect& p = parent.rect;
    Vector2 refMin(p.x + p.width * anchorMin.x, p.y + p.height * anchorMin.y);
    Vector2 refMax(p.x + p.width * anchorMax.x, p.y + p.height * anchorMax.y);
    // With both anchors at one point the span is zero and `sizeDelta` is the whole size; with
    // anchors apart it adds to the span.
    Vector2 size = refMax - refMin + sizeDelta;
    // The reference point lies between the anchors at the pivot's own fraction, so changing the
    // pivot also changes what `anchoredPosition` is measured from.
    Vector2 pivotAt = refMin + (refMax - refMin) * pivot + anchoredPosition;

    RectLayout out;
    // The pivot becomes the origin of the rectangle's own space: a pivot of (0.5, 0.5) and a size
    // of 100 x 40 give x from -50 to 50 and y from -20 to 20.
    out.rect = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    const Transform& t = transform();
    // Scale acts first, then rotation, then the move to the pivot's place, so the rectangle scales
    // and turns about its pivot.
    Matrix4 local = glm::translate(Matrix4(1.0f), Vector3(pivotAt, 0.0f)) * glm::mat4_cast(t.localRotation()) *
                    glm::scale(Matrix4(1.0f), t.localScale());
    out.toScreen = parent.toScreen * local;
    return out;
}

RectLayout RectTransform::ComputeLayout() const
{
    if (gameObject().GetComponent<Canvas>() != nullptr || parentRect() == nullptr)
    {
        // A canvas (or a rectangle with no canvas above) spans the screen, in units.
        const Canvas* c = gameObject().GetComponent<Canvas>();
        if (c == nullptr)
            c = canvas();
        float scale = c != nullptr ? c->scaleFactor() : 1.0f;
        Vector2 screen = Canvas::screenSize();
        RectLayout root;
        // Dividing by the scale here and multiplying in the matrix cancel out: 1920 x 1080 pixels
        // at scale 1.5 are 1280 x 720 units that still span the screen. The root's origin is its
        // bottom-left corner, not its pivot.
        root.rect = Rect{0.0f, 0.0f, screen.x / scale, screen.y / scale};
        root.toScreen = glm::scale(Matrix4(1.0f), Vector3(scale, scale, 1.0f));
        if (gameObject().GetComponent<Canvas>() != nullptr)
            return root;
        // A topmost rectangle without a canvas on its own object is laid out inside the
        // screen-sized root like any child.
        return ComputeLayout(root);
    }
    return ComputeLayout(parentRect()->ComputeLayout());
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const
{
    Vector2 c[4];
    ComputeLayout().Corners(c);
    for (int i = 0; i < 4; ++i)
        corners[i] = Vector3(c[i], 0.0f);
}

Vector2 RectTransform::screenCenter() const
{
    RectLayout layout = ComputeLayout();
    return layout.ToScreen(Vector2(layout.rect.x + layout.rect.width * 0.5f, layout.rect.y + layout.rect.height * 0.5f));
}

// Local (0, 0) is the pivot, except on a canvas object, where it is the screen's bottom-left
// corner.
Vector2 RectTransform::position() const { return ComputeLayout().ToScreen(Vector2(0.0f)); }

void RectTransform::SetPosition(Vector2 screenPixels)
{
    // Move the pivot by the screen offset expressed in the parent's units.
    RectLayout parent;
    if (RectTransform* pr = parentRect())
        parent = pr->ComputeLayout();
    else
    {
        RectLayout self = ComputeLayout();
        Vector2 now = self.ToScreen(Vector2(0.0f));
        const Canvas* c = canvas();
        float scale = c != nullptr ? c->scaleFactor() : 1.0f;
        // With no parent rectangle the root layout only scales, so a pixel offset becomes units by
        // one division.
        anchoredPosition += (screenPixels - now) / scale;
        return;
    }
    // Both points go through the parent's inverse, so the difference is right under a turned or
    // scaled parent. If the parent is flattened, the position stays as it is.
    Vector2 targetLocal, nowLocal;
    if (!parent.ToLocal(screenPixels, targetLocal) || !parent.ToLocal(position(), nowLocal))
        return;
    anchoredPosition += targetLocal - nowLocal;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPixels) const
{
    RectLayout layout = ComputeLayout();
    Vector2 local;
    if (!layout.ToLocal(screenPixels, local))
        return false;
    const Rect& r = layout.rect;
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

GameObject* RectTransform::tweenObject() const { return &gameObject(); }

bool RectTransform::GetTweenValue(TweenProperty property, Vector4& value) const
{
    switch (property)
    {
    case TweenProperty::AnchoredPosition:
        value = Vector4(anchoredPosition, 0.0f, 0.0f);
        return true;
    case TweenProperty::Scale:
        value = Vector4(transform().localScale(), 0.0f);
        return true;
    case TweenProperty::Rotation: {
        Quaternion q = transform().localRotation();
        value = Vector4(q.x, q.y, q.z, q.w);
        return true;
    }
    case TweenProperty::Alpha:
        // A canvas group takes precedence over a graphic on the same object; SetTweenValue must
        // choose in the same order, or a tween would read one alpha and write another.
        if (auto* group = GetComponent<CanvasGroup>())
            return group->GetTweenValue(property, value);
        if (auto* graphic = GetComponent<Graphic>())
            return graphic->GetTweenValue(property, value);
        return false;
    case TweenProperty::Color:
        if (auto* graphic = GetComponent<Graphic>())
            return graphic->GetTweenValue(property, value);
        return false;
    default:
        return false;
    }
}

void RectTransform::SetTweenValue(TweenProperty property, const Vector4& value)
{
    switch (property)
    {
    case TweenProperty::AnchoredPosition:
        anchoredPosition = Vector2(value.x, value.y);
        break;
    case TweenProperty::Scale:
        transform().SetLocalScale(Vector3(value));
        break;
    case TweenProperty::Rotation:
        // The value holds x, y, z, w while the quaternion's constructor takes w first. Blending
        // components does not keep unit length, so the result is normalized before it is used as a
        // rotation.
        transform().SetLocalRotation(Quat::Normalized(Quaternion(value.w, value.x, value.y, value.z)));
        break;
    case TweenProperty::Alpha:
        if (auto* group = GetComponent<CanvasGroup>())
            group->SetTweenValue(property, value);
        else if (auto* graphic = GetComponent<Graphic>())
            graphic->SetTweenValue(property, value);
        break;
    case TweenProperty::Color:
        if (auto* graphic = GetComponent<Graphic>())
            graphic->SetTweenValue(property, value);
        break;
    default:
        break;
    }
}

}  // namespace kb
