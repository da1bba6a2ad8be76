/*
 * Polls both bay halves each frame and recolours the fill only when the combined answer changes.
 */
#include "parking/BayGlow.h"

#include "parking/TriggerBack.h"
#include "parking/TriggerFront.h"

namespace kb {

// Painted directly, because Update sees no change while the bay is empty.
void BayGlow::Start() { Show(false); }

void BayGlow::Update()
{
    const bool isInside = TriggerFront::isColliding() && TriggerBack::isColliding();
    if (isInside != m_isCarInside)
        Show(isInside);
}

void BayGlow::Show(bool isCarInside)
{
    m_isCarInside = isCarInside;
    if (glow != nullptr)
        glow->color = isCarInside ? INSIDE : EMPTY;
}

}  // namespace kb
