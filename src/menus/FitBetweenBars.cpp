/*
 * Fits a panel into the free band by scale and pivot. Start records the authored height and pivot
 * once, LateUpdate watches the canvas height in canvas units, and Apply runs the pure calculation
 * in For whenever that height has moved.
 */
#include "menus/FitBetweenBars.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace kb {
namespace {

/// Fractions of a unit are not worth a relayout.
constexpr float CANVAS_HEIGHT_TOLERANCE = 0.5f;

}  // namespace

// Canvas 600, height 500, pivot 0.5, margins 150 top and 50 bottom: the band is 50..450, so scale
// is 0.8 and the pivot 0.5 + 50 / 400 = 0.625, putting the edges exactly at 50 and 450. A panel
// that is short enough but off the band keeps scale 1 and is only recentred.
FitBetweenBars::Fit FitBetweenBars::For(float canvasHeight, float height, float pivotY, float topMargin, float bottomMargin)
{
    if (height <= 0.0f || canvasHeight <= 0.0f)
        return {1.0f, pivotY};
    // The panel's pivot sits at the canvas centre when the panel is shown.
    const float centre = canvasHeight * 0.5f;
    const float bandBottom = bottomMargin;
    const float bandTop = canvasHeight - topMargin;
    const bool fitsAsAuthored = centre - pivotY * height >= bandBottom && centre + (1.0f - pivotY) * height <= bandTop;
    if (fitsAsAuthored || bandTop <= bandBottom)
        return {1.0f, pivotY};
    const float scale = std::min(1.0f, (bandTop - bandBottom) / height);
    const float bandMiddle = (bandBottom + bandTop) * 0.5f;
    return {scale, 0.5f - (bandMiddle - centre) / (height * scale)};
}

void FitBetweenBars::Start()
{
    m_rect = GetComponent<RectTransform>();
    if (m_rect == nullptr)
        return;
    m_authoredHeight = m_rect->sizeDelta.y;
    m_authoredPivotY = m_rect->pivot.y;
    m_canvas = gameObject().GetComponentInParent<Canvas>();
}

void FitBetweenBars::LateUpdate()
{
    if (m_rect == nullptr || m_canvas == nullptr || m_canvas->scaleFactor() <= 0.0f)
        return;
    const float canvasHeight = Canvas::screenSize().y / m_canvas->scaleFactor();
    if (std::abs(canvasHeight - m_fittedCanvasHeight) > CANVAS_HEIGHT_TOLERANCE)
        Apply(canvasHeight);
}

void FitBetweenBars::Apply(float canvasHeight)
{
    m_fittedCanvasHeight = canvasHeight;
    // Fitting from the authored values, not the current ones, keeps repeated refits from
    // compounding.
    const Fit fit = For(canvasHeight, m_authoredHeight, m_authoredPivotY, topMargin, bottomMargin);
    m_rect->SetLocalScale(Vector3(fit.scale, fit.scale, 1.0f));
    m_rect->pivot.y = fit.pivotY;
}

}  // namespace kb
