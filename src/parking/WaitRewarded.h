#pragma once

#include "platform/core/Component.h"

namespace kb {

class Image;

/// The double-coins offer's countdown: a radial fill drains in `time` seconds; then the offer
/// simply hides itself. Hidden for any reason, it rearms (full fill, 5 s, scale (1, 0, 1)).
class WaitRewarded : public Component
{
public:
    static constexpr float DEFAULT_TIME = 5.0f;

    Image* img = nullptr;
    float time = DEFAULT_TIME;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace kb
