#pragma once

#include <cstdint>
#include <string_view>

namespace kb {

/// Easing curves of tweens (the standard Penner equations). Each maps progress 0..1 to
/// 0..1 at the ends; back and elastic overshoot in between.
enum class Ease : std::uint8_t
{
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

/// Eased progress for `t` in 0..1 (clamped): 0 at t = 0 and 1 at t = 1 for every curve.
float EaseValue(Ease ease, float t);

/// The curve named like the enumerator ("InOutBack"); false when no curve has that name.
bool TryParseEase(std::string_view name, Ease& ease);

}  // namespace kb
