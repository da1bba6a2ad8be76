/*
 * Turns a curve choice and a progress value into an eased progress value, and turns curve names in
 * text into that choice. EaseValue settles the ends of the range itself and hands what lies
 * between to tweeny's formulas, with Linear computed directly. TryParseEase searches a constant
 * table that is separate from EaseValue's switch, so a new curve needs an entry in both. Nothing
 * here keeps state between calls.
 */
#include "platform/tween/Ease.h"

#include <cstdint>  // tweeny's headers use the fixed-width types without including this
#include <tweeny/easing.h>

#include <array>

namespace kb {
namespace {

// Runs a curve from 0 to 1, so the result is a fraction the caller can scale to its own range:
// InQuad at t = 0.5 gives 0.25. The float end points matter, as the curve computes its result in
// their type and integers would lose the fraction.
template <class Curve>
float Run(const Curve& curve, float t)
{
    return curve.run(t, 0.0f, 1.0f);
}

struct EaseName
{
    Ease ease;
    std::string_view name;
};

// The size must match the number of entries: with a larger one, the spare elements would have
// empty names and TryParseEase would accept an empty string.
constexpr std::array<EaseName, 31> EASE_NAMES{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"}, {Ease::OutSine, "OutSine"}, {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"}, {Ease::OutQuad, "OutQuad"}, {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"}, {Ease::OutCubic, "OutCubic"}, {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"}, {Ease::OutQuart, "OutQuart"}, {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"}, {Ease::OutQuint, "OutQuint"}, {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"}, {Ease::OutExpo, "OutExpo"}, {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"}, {Ease::OutCirc, "OutCirc"}, {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"}, {Ease::OutBack, "OutBack"}, {Ease::InOutBack, "InOutBack"},
    {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"}, {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"}, {Ease::OutBounce, "OutBounce"}, {Ease::InOutBounce, "InOutBounce"},
}};

}  // namespace

// Progress outside 0..1 is clamped, so -0.5 gives 0 and 1.7 gives 1. The result is not clamped:
// between the ends, the Back and Elastic curves go below 0 or above 1. The negated first test also
// catches NaN, which compares false with everything, and returns 0 for it.
float EaseValue(Ease ease, float t)
{
    // The ends are exact for every curve: the exponential and elastic formulas only come
    // close to them, and a tween must land on its target value.
    if (!(t > 0.0f))
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    using E = tweeny::easing;
    switch (ease)
    {
    case Ease::Linear: return t;
    case Ease::InSine: return Run(E::sinusoidalIn, t);
    case Ease::OutSine: return Run(E::sinusoidalOut, t);
    case Ease::InOutSine: return Run(E::sinusoidalInOut, t);
    case Ease::InQuad: return Run(E::quadraticIn, t);
    case Ease::OutQuad: return Run(E::quadraticOut, t);
    case Ease::InOutQuad: return Run(E::quadraticInOut, t);
    case Ease::InCubic: return Run(E::cubicIn, t);
    case Ease::OutCubic: return Run(E::cubicOut, t);
    case Ease::InOutCubic: return Run(E::cubicInOut, t);
    case Ease::InQuart: return Run(E::quarticIn, t);
    case Ease::OutQuart: return Run(E::quarticOut, t);
    case Ease::InOutQuart: return Run(E::quarticInOut, t);
    case Ease::InQuint: return Run(E::quinticIn, t);
    case Ease::OutQuint: return Run(E::quinticOut, t);
    case Ease::InOutQuint: return Run(E::quinticInOut, t);
    case Ease::InExpo: return Run(E::exponentialIn, t);
    case Ease::OutExpo: return Run(E::exponentialOut, t);
    case Ease::InOutExpo: return Run(E::exponentialInOut, t);
    case Ease::InCirc: return Run(E::circularIn, t);
    case Ease::OutCirc: return Run(E::circularOut, t);
    case Ease::InOutCirc: return Run(E::circularInOut, t);
    case Ease::InBack: return Run(E::backIn, t);
    case Ease::OutBack: return Run(E::backOut, t);
    case Ease::InOutBack: return Run(E::backInOut, t);
    case Ease::InElastic: return Run(E::elasticIn, t);
    case Ease::OutElastic: return Run(E::elasticOut, t);
    case Ease::InOutElastic: return Run(E::elasticInOut, t);
    case Ease::InBounce: return Run(E::bounceIn, t);
    case Ease::OutBounce: return Run(E::bounceOut, t);
    case Ease::InOutBounce: return Run(E::bounceInOut, t);
    }
    // Reached only by a value that matches no case, such as a number cast to Ease; it then moves
    // linearly.
    return t;
}

// The match is exact and case-sensitive: "OutQuad" is found, "outquad" is not. On failure `ease`
// keeps its value, so a caller can set a default in it beforehand.
bool TryParseEase(std::string_view name, Ease& ease)
{
    for (const EaseName& entry : EASE_NAMES)
    {
        if (entry.name == name)
        {
            ease = entry.ease;
            return true;
        }
    }
    return false;
}

}  // namespace kb
