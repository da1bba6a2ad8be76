#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

/// Turns and bobs the sign above a challenge area, so it reads as something to drive to.
class FloatingIcon : public Component
{
public:
    float degreesPerSecond = 60.0f;
    float bobHeight = 0.35f;   ///< metres up and down
    float bobSeconds = 2.0f;   ///< one bob up and down

protected:
    void Start() override { m_base = transform().localPosition(); }
    void Update() override;

private:
    Vector3 m_base{0.0f};
    float m_time = 0.0f;
};

}  // namespace kb
