#pragma once

#include "platform/core/Component.h"

namespace kb {

/// Greys the classic round-roofed car's paint by the scene it stands in, so its pale body
/// sits in each scene's light: on the model root, it multiplies the body's paint colour once
/// before the first frame by the grey ForBuildIndex gives.
class VosvosColor : public Component
{
public:
    /// Grey level 0..1 for a scene's build position: 0 gives 1.0, 1 and 3 give 220/255,
    /// any other 160/255.
    static float ForBuildIndex(int buildIndex);

protected:
    void Start() override;
};

}  // namespace kb
