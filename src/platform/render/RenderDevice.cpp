/*
 * Holds the current device as a plain pointer, without owning it.
 */
#include "platform/render/RenderDevice.h"

namespace kb {
namespace {
RenderDevice* g_device = nullptr;
}

RenderDevice* RenderDevice::Current() { return g_device; }
void RenderDevice::SetCurrent(RenderDevice* device) { g_device = device; }

}  // namespace kb
