#pragma once

#include <string>

#include "parking/LayoutFile.h"
#include "platform/core/ObjectTemplate.h"

namespace kb {

/// Builds the objects of a layout read by LayoutFile: markers for the start pose, the places
/// and the parked cars, and the props, arrows and gates with their looks and colliders.
class LayoutTemplate
{
public:
    /// The template that builds `layout` under a root named `name`.
    static ObjectTemplate Make(Layout layout, std::string name);
};

}  // namespace kb
