#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class RectTransform;

/// The root of a UI tree drawn over the 3D picture. Its rectangle fills the screen; its scale
/// maps interface units to pixels so that a layout made for `referenceResolution` fits any
/// window: the scale is the geometric blend of width ratio and height ratio by
/// `matchWidthOrHeight` (0 = match width, 1 = match height, 0.5 = both equally).
/// Canvases draw and take pointers in ascending `sortingOrder` (higher on top); ties in the
/// order they became active.
class Canvas : public Component
{
public:
    Vector2 referenceResolution{1280.0f, 720.0f};  ///< pixels the layout is authored for
    float matchWidthOrHeight = 0.5f;                ///< 0..1
    int sortingOrder = 0;                           ///< higher draws on top

    /// Interface units to pixels, for the current screen size.
    float scaleFactor() const;
    /// Screen size in pixels (the input layer's window size; 1280x720 headless).
    static Vector2 screenSize();
    /// Scale for a given screen size (tests, and the text layout's pixel size).
    static float ScaleFor(Vector2 screen, Vector2 reference, float match);

    /// Active canvases, bottom-most first (sorted by sortingOrder, stable).
    static const std::vector<Canvas*>& all();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kb
