#pragma once

#include "platform/core/Component.h"

namespace kb {

/// Layout markers: components without data or behaviour; only their object's name and world
/// pose are read by the level build, and only active markers count.

/// A parked car: the object's name is the decimal index of the parked-car template ("0",
/// "3", ...); a name that does not parse selects template 0. The marker stays in the scene.
class LevelCar : public Component
{
};

/// The start pose of the player's car (one per layout).
class CarPosition : public Component
{
};

/// A parking place; places are taken in order of their sibling index (lowest first).
class FinishPosition : public Component
{
};

}  // namespace kb
