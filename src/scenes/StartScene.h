#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace kb {

class AsyncOperation;
class Image;
class Scene;

/// Until the menu exists, the start scene shows the game's name with a loading bar and goes
/// on to the Industrial map (the level stored as selected).
class StartSceneFlow : public Component
{
public:
    Image* loadingBar = nullptr;   ///< horizontal fill showing the load's progress
    float logoSeconds = 1.2f;      ///< seconds the name shows at least; the next scene loads meanwhile
    static constexpr const char* NEXT_SCENE = "Industrial";

protected:
    void Start() override;

private:
    Sequence Run();
    std::shared_ptr<AsyncOperation> m_load;
};

/// "Start" (build position 0): the long-lived services, the name and the loading bar.
void BuildStartScene(Scene& scene);

}  // namespace kb
