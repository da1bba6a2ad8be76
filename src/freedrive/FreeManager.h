#pragma once

#include "platform/core/Component.h"

namespace kb {

/// Sets the master volume of the free-drive map from the stored "fx" setting on its first
/// frame. The scene's single instance.
class FreeManager : public Component
{
public:
    static FreeManager* instance();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool m_hasInstance = false;
};

}  // namespace kb
