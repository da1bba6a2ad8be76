#include "controls/UISteering.h"

#include "controls/SteeringWheelMath.h"

namespace kb {

float UISteering::maximumSteeringAngle = SteeringWheelMath::MAXIMUM_ANGLE;
float UISteering::wheelAngle = 0.0f;

float UISteering::GetSteeringWheelInput() const
{
    return SteeringWheelMath::RoundedInput(wheelAngle, maximumSteeringAngle);
}

}  // namespace kb
