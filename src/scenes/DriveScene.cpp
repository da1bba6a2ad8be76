/*
 * Turns the test track into a playable scene by replacing its key driver and camera with the
 * control panel and the driving camera rig, then puts a HUD component on the panel. The HUD's
 * buttons and the back key all go through one pause flag, which drives both the global time scale
 * and the audio pause.
 */
#include "scenes/DriveScene.h"

#include "cameras/DrivingCameraRig.h"
#include "controls/ControlPanelTemplate.h"
#include "controls/HelpOverlay.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiBuilder.h"
#include "scenes/TestTrackScene.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltView.h"

namespace kb {
namespace {

/// The HUD's help button, beside the panel's pause and reset buttons and drawn as they are.
void AddHelpButton(GameObject& panel, DriveSceneHud& hud)
{
    constexpr Color PLATE{0.05f, 0.06f, 0.08f, 0.55f};
    UiBuilder(panel)
        .Node("help", UiPlace::At(UiAnchor::TOP_LEFT, {170.0f, -14.0f}, {66.0f, 66.0f}))
        .Plate("button_round", PLATE)
        .Button(Color(0.7f, 0.7f, 0.7f, 1.0f))
        .ListenClick<&DriveSceneHud::ShowHelp>(hud)
        .Children([](UiBuilder& plate) {
            plate.Node("Icon", UiPlace::Stretch(12.0f)).IconOrColor("help", Color(1.0f, 1.0f, 1.0f, 0.9f));
        });
}

}  // namespace

// Listening waits until Start because BuildDriveScene fills in the button pointers only after
// adding the component. A button left null is simply not wired.
void DriveSceneHud::Start()
{
    if (pauseButton != nullptr)
        Listen<&DriveSceneHud::TogglePause>(pauseButton->onClick);
    if (resetButton != nullptr)
        Listen<&DriveSceneHud::ResetCar>(resetButton->onClick);
}

void DriveSceneHud::Update()
{
    // While the help shows, the back key closes it and leaves the pause as it is.
    if (Input::backPressed() && !HelpOverlay::isShown())
        TogglePause();
}

void DriveSceneHud::OnDestroy()
{
    // Time scale and audio pause are global and outlast this object, so leaving while paused would
    // otherwise freeze and mute whatever comes next.
    if (m_isPaused)
    {
        Time::SetTimeScale(1.0f);
        AudioListener::SetPause(false);
    }
}

void DriveSceneHud::TogglePause()
{
    m_isPaused = !m_isPaused;
    Time::SetTimeScale(m_isPaused ? 0.0f : 1.0f);
    AudioListener::SetPause(m_isPaused);
}

void DriveSceneHud::ShowHelp()
{
    // TogglePause would resume a game that is already paused, so it is called only from the
    // running state. Nothing here resumes when the help closes; that takes the pause button or the
    // back key.
    if (!m_isPaused)
        TogglePause();
    HelpOverlay::Ensure().Show();
}

void DriveSceneHud::ResetCar()
{
    if (car != nullptr)
        car->ResetVehicle();
}

void BuildDriveScene(Scene& scene)
{
    BuildTestTrackSceneWithCar(scene, TestTrack::DEFAULT_CAR);

    // The track's own key driver and follow camera give way to the panel and the chase camera.
    if (auto* driver = scene.FindObjectOfType<TestTrackKeyDriver>(true))
    {
        // Switched off before being destroyed, so it cannot steer against the panel whenever the
        // removal takes effect.
        driver->enabledKeys = false;
        scene.Destroy(*driver);
    }
    if (GameObject* trackCamera = scene.FindIncludingInactive("MainCamera"))
    {
        // Deactivated first for the same reason: two cameras must not be live together.
        trackCamera->SetActive(false);
        scene.Destroy(*trackCamera);
    }

    // A missing car is logged but does not stop the build; ResetCar checks for null.
    auto* car = scene.FindObjectOfType<RaveltPhysics::RaveltController>(true);
    if (car == nullptr)
        Log::Error("drive", "the test track has no car; the panel has nothing to drive");
    else if (auto* view = car->GetComponent<RaveltPhysics::RaveltView>(); view != nullptr && view->mirrorView != nullptr)
        view->mirrorView->SetLocalRotation(Quat::AngleAxis(180.0f, Vec::up));  // the mirror looks back

    GameObject& panel = Instantiate(ControlPanelTemplate::Make());
    DrivingCameraRig::Create();

    DriveSceneHud& hud = panel.AddComponent<DriveSceneHud>();
    // The names must match those the panel template gives its buttons.
    hud.pauseButton = ControlPanelTemplate::FindButton(panel, "pause");
    hud.resetButton = ControlPanelTemplate::FindButton(panel, "reset");
    hud.car = car;
    AddHelpButton(panel, hud);
}

}  // namespace kb
