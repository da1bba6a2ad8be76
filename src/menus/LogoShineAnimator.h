#pragma once

#include "platform/core/Component.h"

namespace kb {

/// A shine that slides across the screen forever: once before its first frame its x (screen
/// pixels for a UI rectangle, metres otherwise) is set to `startX`; every frame while x is
/// below `endX` it moves by `speed` x frame time; once x reaches `endX` it waits `delay`
/// seconds and starts again from `startX`. y and z are kept.
class LogoShineAnimator : public Component
{
public:
    float startX = -200.0f;   ///< where each sweep starts
    float endX = 1500.0f;     ///< where it ends
    float speed = 800.0f;     ///< per second of game time
    float delay = 3.0f;       ///< seconds between sweeps

protected:
    void Start() override;
    void Update() override;

private:
    float X() const;
    void SetX(float x);

    float m_waitLeft = 0.0f;
    bool m_isWaiting = false;
};

}  // namespace kb
