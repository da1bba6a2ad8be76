#pragma once

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"

namespace kb {

/// The glowing fill of the target bay: amber while the car is not wholly inside, green once
/// both halves of the bay hold their corners (TriggerFront and TriggerBack both occupied), so
/// the player sees the moment the car stands where it must. `glow` is the fill's own material.
class BayGlow : public Component
{
public:
    static constexpr Color EMPTY{1.0f, 0.8f, 0.18f, 0.5f};     ///< unlit, alpha-blended
    static constexpr Color INSIDE{0.2f, 0.95f, 0.35f, 0.55f};  ///< unlit, alpha-blended

    MaterialPtr glow;  ///< the fill's material, made for this marker alone

    /// True when the car was wholly inside at the last frame.
    bool isCarInside() const { return m_isCarInside; }

protected:
    void Start() override;
    void Update() override;

private:
    void Show(bool isCarInside);

    bool m_isCarInside = false;
};

}  // namespace kb
