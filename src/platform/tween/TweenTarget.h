#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace kb {

class GameObject;

/// A property a tween animates. Every value travels as a Vector4; unused channels are ignored.
enum class TweenProperty : std::uint8_t
{
    AnchoredPosition,  ///< widget position within its parent (x, y, z), interface units
    LocalPosition,     ///< position relative to the parent (x, y, z), metres
    Position,          ///< world position (x, y, z), metres
    Rotation,          ///< rotation relative to the parent as a quaternion (x, y, z, w)
    Scale,             ///< scale relative to the parent (x, y, z)
    Alpha,             ///< opacity in x, 0 (clear) .. 1 (opaque)
    Color,             ///< colour (r, g, b, a), each 0..1
};

/// Anything a tween can move: UI widgets and scene objects implement the properties they have.
/// The tween reads the current value when it begins (after its delay) and writes the new value
/// every frame. A target that is destroyed while tweens still aim at it cancels them itself.
class TweenTarget
{
public:
    /// The scene object the target belongs to (may be null): cancelling or destroying that
    /// object ends the target's tweens.
    virtual GameObject* tweenObject() const = 0;
    /// Reads a property; false when the target has no such property.
    virtual bool GetTweenValue(TweenProperty property, Vector4& value) const = 0;
    /// Writes a property that GetTweenValue reported as present.
    virtual void SetTweenValue(TweenProperty property, const Vector4& value) = 0;

protected:
    TweenTarget() = default;
    // A copy is a new target: the tweens of the original do not follow it.
    TweenTarget(const TweenTarget&) {}
    TweenTarget& operator=(const TweenTarget&) { return *this; }
    ~TweenTarget();

private:
    friend class TweenSystem;
    int m_tweenCount = 0;  // live tweens aimed at this target, kept by the TweenSystem
};

}  // namespace kb
