#pragma once

#include "platform/core/Component.h"

namespace kb {

class GameObject;
class RectTransform;

/// A simpler layout switcher for a control group: each time it becomes active it reads the
/// stored "control" scheme, shows the matching group of three and moves a brake pedal.
class SetControlButtons : public Component
{
public:
    GameObject* arrow = nullptr;        ///< shown in the arrow scheme; may be null
    GameObject* steering = nullptr;     ///< shown in the steering-wheel scheme; may be null
    GameObject* tilt = nullptr;         ///< shown in the tilt scheme; may be null
    RectTransform* brakeRect = nullptr; ///< moved to the scheme's corner; may be null

    void Tilt();
    void Steering();
    void Arrow();

protected:
    void OnEnable() override;

private:
    void Show(bool showArrow, bool showSteering, bool showTilt);
    void PlaceBrake(bool bottomLeft, float x);
};

}  // namespace kb
