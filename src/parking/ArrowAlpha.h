#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace kb {

class MeshRenderer;

/// A fading ground arrow: its opacity pulses to 0.3 and back (1 s each way, for ever) and it
/// is removed once the car drives over it.
class ArrowAlpha : public Component
{
public:
    static constexpr float LOW_ALPHA = 0.3f;

protected:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void SetAlpha(float alpha);

    std::vector<MeshRenderer*> m_renderers;
};

}  // namespace kb
