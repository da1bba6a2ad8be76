/*
 * Turns the wheel angle shared by all instances into a steering fraction.
 */
#include "controls/UISteering.h"

#include "controls/SteeringWheelMath.h"

namespace kb {

float UISteering::GetSteeringWheelInput() const
{
    return SteeringWheelMath::RoundedInput(wheelAngle(), maximumSteeringAngle());
}

}  // namespace kb
