#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace kb {

class AsyncOperation;
class Image;
class Scene;
class Text;

/// Until the menu exists, the start scene shows the game's name with a loading bar and goes
/// on to the Industrial map (the level stored as selected). When the map's last build gave up
/// (its level could not be built), it says so on screen and stays, rather than sending the
/// player back into the same failure.
class StartSceneFlow : public Component
{
public:
    Image* loadingBar = nullptr;   ///< horizontal fill showing the load's progress
    Text* problemText = nullptr;   ///< inactive until a level could not be built
    float logoSeconds = 1.2f;      ///< how long the name shows before loading starts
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
