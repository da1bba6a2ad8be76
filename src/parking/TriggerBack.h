#pragma once

#include "platform/core/Component.h"

namespace kb {

/// The back trigger of the finish marker; the same rule as TriggerFront with its own flag.
class TriggerBack : public Component
{
public:
    static inline bool isColliding = false;

protected:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace kb
