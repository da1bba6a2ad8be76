#include "app/SceneList.h"

#include "platform/core/Engine.h"
#include "scenes/CoreTestScene.h"
#include "scenes/DriveScene.h"
#include "scenes/TestTrackScene.h"

namespace kb {

void RegisterScenes(Engine& engine)
{
    engine.AddScene("CoreTest", BuildCoreTestScene);
    engine.AddScene("TestTrack", BuildTestTrackScene);
    engine.AddScene("Drive", BuildDriveScene);
}

}  // namespace kb
