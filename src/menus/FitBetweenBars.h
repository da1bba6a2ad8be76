#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class Canvas;
class RectTransform;

/// Keeps a centred panel inside the band the menu's top and bottom bars leave free. Wide phone
/// screens give the canvas fewer units of height than the panel was laid out for; there the
/// panel is scaled down evenly and centred in the band. It works through scale and pivot only,
/// because the menu's slides move the anchored position.
class FitBetweenBars : public Component
{
public:
    float topMargin = 0.0f;     ///< units kept free under the canvas's top edge
    float bottomMargin = 0.0f;  ///< units kept free over the canvas's bottom edge

    /// Scale and pivot that fit a panel of `height` units with authored pivot height `pivotY`
    /// into a canvas `canvasHeight` units tall, between the margins.
    struct Fit
    {
        float scale = 1.0f;
        float pivotY = 0.5f;
    };
    static Fit For(float canvasHeight, float height, float pivotY, float topMargin, float bottomMargin);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Apply(float canvasHeight);

    RectTransform* m_rect = nullptr;
    const Canvas* m_canvas = nullptr;  ///< the panel stays on its canvas; found once
    float m_authoredHeight = 0.0f;
    float m_authoredPivotY = 0.5f;
    float m_fittedCanvasHeight = -1.0f;
};

}  // namespace kb
