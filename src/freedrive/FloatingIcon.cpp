/*
 * Works out the sign's pose each frame from the running time and the position stored at start, so
 * the bob never adds to itself.
 */
#include "freedrive/FloatingIcon.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace kb {

void FloatingIcon::Update()
{
    m_time += Time::deltaTime();
    const float phase = 2.0f * 3.14159265f * m_time / bobSeconds;
    transform().SetLocalPosition(m_base + Vector3(0.0f, bobHeight * std::sin(phase), 0.0f));
    transform().SetLocalRotation(Quat::Euler(0.0f, std::fmod(m_time * degreesPerSecond, 360.0f), 0.0f));
}

}  // namespace kb
