#pragma once

#include "platform/core/Component.h"

namespace kb {

/// Initialises analytics once, before its first frame (placed with the long-lived services).
class AnalyticsInit : public Component
{
protected:
    void Start() override;
};

}  // namespace kb
