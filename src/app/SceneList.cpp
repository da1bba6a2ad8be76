#include "app/SceneList.h"

#include "platform/core/Engine.h"
#include "scenes/CoreTestScene.h"

namespace kb {

void RegisterScenes(Engine& engine)
{
    engine.AddScene("CoreTest", BuildCoreTestScene);
}

}  // namespace kb
