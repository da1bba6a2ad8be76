/*
 * Starts the wheel picture centred, with the shared maximum angle.
 */
#include "controls/Steering.h"

#include "controls/SteeringWheelMath.h"

namespace kb {

float Steering::maximumSteeringAngle = SteeringWheelMath::MAXIMUM_ANGLE;
float Steering::wheelAngle = 0.0f;

}  // namespace kb
