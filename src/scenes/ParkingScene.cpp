/*
 * Builds what a parking map needs around its own scenery. The look comes first, then the map's
 * environment, then static marking, then level and car data are handed to the manager, and last
 * come the control panel, camera, level panels and autopilot demo. Sky and fog are global
 * RenderSettings values, while the sun is an object in the scene. A catalogue that fails to load
 * does not stop the build.
 */
#include "scenes/ParkingScene.h"

#include "autopilot/AutopilotDemo.h"
#include "cameras/DrivingCameraRig.h"
#include "controls/ControlPanelTemplate.h"
#include "data/CarCatalogue.h"
#include "parking/GameManagers.h"
#include "parking/LevelCatalogue.h"
#include "parking/LevelPanels.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "scenes/SceneryParts.h"

namespace kb {

void ApplyMapLook(Scene& scene, const ParkingMapLook& look)
{
    // Reset first, so a setting that ParkingMapLook does not carry falls back to its default
    // instead of keeping the previous scene's value.
    RenderSettings::Reset();
    RenderSettings::Values& sky = RenderSettings::current();
    sky.skyZenith = look.skyZenith;
    sky.skyHorizon = look.skyHorizon;
    sky.skyGround = look.skyGround;
    sky.ambientSky = look.ambientSky;
    sky.ambientGround = look.ambientGround;
    sky.fog = look.fog;
    sky.fogColor = look.fogColor;
    sky.fogStart = look.fogStart;
    sky.fogEnd = look.fogEnd;

    GameObject& sun = scene.CreateObject("Sun");
    sun.transform().SetRotation(Quat::Euler(look.sunPitch, look.sunYaw, 0.0f));
    Light& light = sun.AddComponent<Light>();
    light.color = look.sunColor;
    light.intensity = look.sunIntensity;
    light.shadows = look.sunShadows;
}

void BuildParkingScene(Scene& scene, const ParkingMapLook& look, ParkingLevelManager& manager,
                       const std::function<void(Scene&)>& environment)
{
    ApplyMapLook(scene, look);
    environment(scene);
    // Must follow `environment`, since it marks just the renderers that exist now. The panel and
    // camera made below are left unmarked.
    MarkStaticScenery(scene);

    Result<MapCatalogue> catalogue = LevelCatalogue::Load(manager.map());
    if (catalogue)
    {
        manager.levelData = catalogue.value().levelData;
        manager.levelCarsData = catalogue.value().levelCars;
    }
    else
    {
        // The manager reports it, once, as it sends the player back to the menu.
        manager.catalogueProblem = catalogue.error();
    }
    manager.playerCars = CarCatalogue::Shared().playerCars;

    GameObject& panel = Instantiate(ControlPanelTemplate::Make());
    DrivingCameraRig::Create();
    LevelPanels::Build(manager, panel);
    scene.CreateObject("AutopilotDemo").AddComponent<AutopilotDemo>().manager = &manager;
}

}  // namespace kb
