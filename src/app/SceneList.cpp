#include "app/SceneList.h"

#include "data/ParkingMaps.h"
#include "menus/GameMode.h"
#include "platform/core/Engine.h"
#include "scenes/CoreTestScene.h"
#include "scenes/DriveScene.h"
#include "scenes/FreeScene.h"
#include "scenes/IndustrialScene.h"
#include "scenes/MenuScene.h"
#include "scenes/NightCityScene.h"
#include "scenes/PendingMapScene.h"
#include "scenes/RenderTestScene.h"
#include "scenes/StartScene.h"
#include "scenes/TestTrackScene.h"
#include "scenes/UiTestScene.h"

namespace kb {

void RegisterScenes(Engine& engine)
{
    // The game's scenes in build order. The start scene is build position 0 (every level's
    // menu and garage buttons load it) and the menu 1 (the logo loads it); the maps follow in
    // ParkingMaps order at 2, 3, 4, then free drive at 5. The car colours of the garage key on
    // these positions, so a new scene goes after them. A parking map is registered under its
    // ParkingMaps name, which the menu loads it by.
    engine.AddScene("Start", BuildStartScene);
    engine.AddScene("Menu", BuildMenuScene);
    engine.AddScene(ParkingMaps::Of(Enums::GameModes::Industrial).sceneName, BuildIndustrialScene);
    engine.AddScene(ParkingMaps::Of(Enums::GameModes::NightCity).sceneName, BuildNightCityScene);
    engine.AddScene(ParkingMaps::Of(Enums::GameModes::BackStreet).sceneName, BuildPendingMapScene);
    engine.AddScene(GameMode::FREE_SCENE, BuildFreeScene);
    // Test and demo scenes.
    engine.AddScene("CoreTest", BuildCoreTestScene);
    engine.AddScene("TestTrack", BuildTestTrackScene);
    engine.AddScene("Drive", BuildDriveScene);
    engine.AddScene("UiTest", BuildUiTestScene);
    engine.AddScene("RenderTest", BuildRenderTestScene);
    engine.AddScene("RenderTestNight", BuildRenderTestNightScene);
}

}  // namespace kb
