#include "app/SceneList.h"

#include "data/ParkingMaps.h"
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
    // The game's scenes in build order: the start scene must be build position 0. A parking
    // map's scene is registered under its ParkingMaps name, which the menu loads it by.
    engine.AddScene("Start", BuildStartScene);
    engine.AddScene(ParkingMaps::Of(Enums::GameModes::Industrial).sceneName, BuildIndustrialScene);
    // Test and demo scenes.
    engine.AddScene("CoreTest", BuildCoreTestScene);
    engine.AddScene("TestTrack", BuildTestTrackScene);
    engine.AddScene("Drive", BuildDriveScene);
    engine.AddScene("UiTest", BuildUiTestScene);
    engine.AddScene("RenderTest", BuildRenderTestScene);
    engine.AddScene("RenderTestNight", BuildRenderTestNightScene);
}

}  // namespace kb
