#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Batch2D.h"
#include "platform/tween/TweenTarget.h"

namespace kb {

class Canvas;

/// Where a rectangle sits on screen: its rectangle in its own units (x, y relative to its pivot)
/// and the matrix from those units to screen pixels (origin bottom-left, y up).
struct RectLayout
{
    Rect rect{};
    Matrix4 toScreen{1.0f};

    /// A point of the rectangle's own space in screen pixels.
    Vector2 ToScreen(Vector2 local) const;
    /// Screen pixels back to the rectangle's own space (false for a flattened rectangle).
    bool ToLocal(Vector2 screen, Vector2& local) const;
    /// The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    void Corners(Vector2 out[4]) const;
};

/// The layout rectangle of a UI object. Its anchors pick a sub-rectangle of the parent's
/// rectangle (fractions 0..1 from its bottom-left); the pivot (fractions of its own size) is the
/// point placed at `anchoredPosition` from the anchors' reference point and the point it scales
/// and turns about. Size = anchor span + `sizeDelta`. Scale and rotation are the object's
/// Transform local scale and rotation. A rectangle on a Canvas object fills the screen.
/// Positions and sizes are interface units: screen pixels divided by the canvas scale.
class RectTransform : public Component, public TweenTarget
{
public:
    Vector2 anchorMin{0.5f, 0.5f};       ///< 0..1 of the parent rectangle, bottom-left
    Vector2 anchorMax{0.5f, 0.5f};       ///< 0..1 of the parent rectangle, top-right
    Vector2 pivot{0.5f, 0.5f};           ///< 0..1 of its own size
    Vector2 anchoredPosition{0.0f};      ///< pivot offset from the anchor reference point, units
    Vector2 sizeDelta{100.0f, 100.0f};   ///< size beyond the anchor span, units

    /// Both anchors at one point.
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }
    /// Anchors, pivot, position and size in one call (the scene builders' shorthand).
    RectTransform& Place(Vector2 anchorMinimum, Vector2 anchorMaximum, Vector2 pivotPoint, Vector2 position,
                         Vector2 size);
    /// Stretches over the whole parent with the given insets (units).
    RectTransform& Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

    Vector3 localScale() const;
    void SetLocalScale(const Vector3& scale);
    Quaternion localRotation() const;
    void SetLocalRotation(const Quaternion& rotation);
    /// Degrees, applied z, then x, then y.
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    /// Its rectangle in its own units, relative to the pivot.
    Rect rect() const { return ComputeLayout().rect; }
    /// Layout from the canvas down to this rectangle.
    RectLayout ComputeLayout() const;
    /// Layout given the parent's layout (the renderer and the pointer pass walk down with it).
    RectLayout ComputeLayout(const RectLayout& parent) const;
    /// Corners in screen pixels (z = 0): bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    /// The middle of the rectangle in screen pixels.
    Vector2 screenCenter() const;
    /// The pivot's position in screen pixels; setting it moves anchoredPosition.
    Vector2 position() const;
    void SetPosition(Vector2 screenPixels);
    bool ContainsScreenPoint(Vector2 screenPixels) const;

    /// The nearest RectTransform above this one; null at a canvas or at the top.
    RectTransform* parentRect() const;
    /// The canvas this rectangle is drawn on (nearest above or on its own object).
    Canvas* canvas() const;

    // TweenTarget: anchored position, scale, rotation; alpha and colour of the object's
    // canvas group (alpha) or graphic.
    GameObject* tweenObject() const override;
    bool GetTweenValue(TweenProperty property, Vector4& value) const override;
    void SetTweenValue(TweenProperty property, const Vector4& value) override;
};

}  // namespace kb
