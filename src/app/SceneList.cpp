#include "app/SceneList.h"

#include "platform/core/Engine.h"
#include "scenes/CoreTestScene.h"
#include "scenes/DriveScene.h"
#include "scenes/IndustrialScene.h"
#include "scenes/RenderTestScene.h"
#include "scenes/StartScene.h"
#include "scenes/TestTrackScene.h"
#include "scenes/UiTestScene.h"

namespace kb {

void RegisterScenes(Engine& engine)
{
    // The game's scenes in build order: the start scene must be build position 0.
    engine.AddScene("Start", BuildStartScene);
    engine.AddScene("Industrial", BuildIndustrialScene);
    // Test and demo scenes.
    engine.AddScene("CoreTest", BuildCoreTestScene);
    engine.AddScene("TestTrack", BuildTestTrackScene);
    engine.AddScene("Drive", BuildDriveScene);
    engine.AddScene("UiTest", BuildUiTestScene);
    engine.AddScene("RenderTest", BuildRenderTestScene);
    engine.AddScene("RenderTestNight", BuildRenderTestNightScene);
}

}  // namespace kb
