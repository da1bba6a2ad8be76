#include "platform/render/RenderSettings.h"

namespace kb {

RenderSettings::Values& RenderSettings::current()
{
    static Values values;
    return values;
}

void RenderSettings::Reset() { current() = Values{}; }

}  // namespace kb
