#include "app/SceneList.h"

#include "platform/core/Engine.h"
#include "scenes/CoreTestScene.h"
#include "scenes/TestTrackScene.h"

namespace kb {

void RegisterScenes(Engine& engine)
{
    engine.AddScene("CoreTest", BuildCoreTestScene);
    engine.AddScene("TestTrack", BuildTestTrackScene);
}

}  // namespace kb
