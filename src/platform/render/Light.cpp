/*
 * Enters a light in the shared Registry when it is enabled and removes it when disabled.
 */
#include "platform/render/Light.h"

#include "platform/render/Registry.h"

namespace kb {

const std::vector<Light*>& Light::all() { return Registry<Light>::list(); }
void Light::OnEnable() { Registry<Light>::Add(this); }
void Light::OnDisable() { Registry<Light>::Remove(this); }

}  // namespace kb
