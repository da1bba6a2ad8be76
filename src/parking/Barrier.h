#pragma once

#include "platform/core/Component.h"

namespace kb {

class Transform;

/// A gate's trigger: the boom lifts (turns to -80 degrees about its x axis over 2 s) when the
/// car comes in, and comes down again (to 0 over 2 s) when the car leaves.
class Barrier : public Component
{
public:
    Transform* barrierObject = nullptr;  ///< the boom that turns
    static constexpr float OPEN_ANGLE = -80.0f;
    static constexpr float SECONDS = 2.0f;

protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void TurnTo(float degrees);
};

}  // namespace kb
