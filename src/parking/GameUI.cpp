/*
 * Runs the in-level HUD for a level placed by InstantiateManager. Awake claims the single HUD
 * slot, then Start ties the signal icons, the car's input and the mirror camera to what the level
 * holds; a part missing at that moment is skipped and not looked for again. Panels are picked from
 * `gameEndUI` by position, with 0 used for pause and 3 for settings. Pause stops sound and time
 * together, and the routes to another scene restore both before loading.
 */
#include "parking/GameUI.h"

#include "cameras/CameraFly.h"
#include "data/ParkingMaps.h"
#include "data/SettingsKeys.h"
#include "menus/GameMode.h"
#include "parking/InstantiateManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Session.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltVisual.h"

namespace kb {
namespace {
void SetActive(GameObject* object, bool active)
{
    if (object != nullptr)
        object->SetActive(active);
}

struct HudSlot
{
    GameUI* instance = nullptr;
};
// Kept in the Session and returned by reference, so that Awake can claim the slot and OnDestroy
// can release it.
GameUI*& InstanceSlot() { return Session::Get<HudSlot>().instance; }

/// The second image of a button's hierarchy, inactive ones included: its icon.
Image* SecondImage(Button* button)
{
    if (button == nullptr)
        return nullptr;
    std::vector<Image*> images;
    button->gameObject().GetComponentsInChildren<Image>(images, true);
    // A button with fewer than two images gives null rather than its own background picture.
    return images.size() >= 2 ? images[1] : nullptr;
}
}  // namespace

GameUI* GameUI::instance() { return InstanceSlot(); }
void GameUI::Awake() { ClaimSingleInstance(InstanceSlot(), *this, false); }
void GameUI::OnDestroy() { ReleaseSingleInstance(InstanceSlot(), *this); }

void GameUI::Start()
{
    SetActive(controlCanvas, true);
    drive.gear = 0;
    signals.ClearToggles();
    mirrorOn = false;
    // Despite the name, true means a reset is allowed; ResetCar returns at once while it is false.
    resetCarWait = true;
    if (RaveltPhysics::RaveltVisual* visual = RaveltPhysics::RaveltVisual::instance())
    {
        signals.rightSignal = visual->signalRight;
        signals.leftSignal = visual->signalLeft;
    }
    InstantiateManager* spawn = InstantiateManager::instance();
    if (spawn != nullptr && spawn->level.currentCar != nullptr)
        drive.vehicleInput = spawn->level.currentCar->GetComponent<RaveltPhysics::RaveltStandardInput>();
    signals.signalRightImg = SecondImage(signalRightButton);
    signals.signalLeftImg = SecondImage(signalLeftButton);
    signals.signalAllImg = SecondImage(signalAllButton);
    // Hangs the camera on the car's mirror mount and clears its local pose, so it sits exactly on
    // the mount and moves with it.
    if (mirrorCam != nullptr && spawn != nullptr && spawn->level.mirrorCamTransform != nullptr)
    {
        mirrorCam->transform().SetParent(spawn->level.mirrorCamTransform, false);
        mirrorCam->transform().SetLocalPosition(Vec::zero);
        mirrorCam->transform().SetLocalRotation(Quat::identity);
    }
    // Placed only while the tutorial key is absent from the settings, on a map that has a tutorial
    // and with a template set.
    if (!StoredSettings::HasKey(SettingsKeys::TUTORIAL_GAME) && ParkingMaps::Of(GameMode::gameModes()).hasTutorial &&
        tutorialGame.valid())
        Instantiate(tutorialGame, Vec::zero, Quat::identity);
}

void GameUI::ShowTick()
{
    if (tick == nullptr)
        return;
    tick->SetActive(true);
    if (TweenSystem* tweens = TweenSystem::Current())
    {
        if (auto* rect = tick->GetComponent<RectTransform>())
            tweens->Scale(*rect, Vector3(1.0f), 0.4f).SetEase(Ease::OutBack);
        else
            tweens->Scale(tick->transform(), Vector3(1.0f), 0.4f).SetEase(Ease::OutBack);
    }
}

void GameUI::ResetCar()
{
    if (!resetCarWait)
        return;
    if (auto* car = FindObjectOfType<RaveltPhysics::RaveltController>())
        car->ResetVehicle();
    // The lockout begins even when no car was found, and it is closed before the sequence starts,
    // so repeated presses cannot start a second one.
    resetCarWait = false;
    StartSequence(ReleaseResetLockout());
}

Sequence GameUI::ReleaseResetLockout()
{
    co_await Wait(RESET_LOCKOUT);
    ResetCarWait();
}

void GameUI::NormalizeTime()
{
    AudioListener::SetPause(false);
    Time::SetTimeScale(1.0f);
}

void GameUI::Menu()
{
    NormalizeTime();
    SceneManager::LoadScene(0);
}

void GameUI::Restart()
{
    NormalizeTime();
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
}

void GameUI::Garage()
{
    NormalizeTime();
    CameraFly::isOpenGarage() = true;
    SceneManager::LoadScene(0);
}

void GameUI::Pause()
{
    // Only the panel depends on the list; with an empty one the game still pauses.
    if (!gameEndUI.empty())
        SetActive(gameEndUI[0], true);
    SetActive(controlCanvas, false);
    AudioListener::SetPause(true);
    Time::SetTimeScale(0.0f);
}

void GameUI::Continue()
{
    if (!gameEndUI.empty())
        SetActive(gameEndUI[0], false);
    SetActive(controlCanvas, true);
    AudioListener::SetPause(false);
    Time::SetTimeScale(1.0f);
}

void GameUI::SettingsMenu()
{
    // Settings is the fourth entry, so a list of three or fewer has none and the call does
    // nothing.
    if (gameEndUI.size() > 3)
        SetActive(gameEndUI[3], true);
}

void GameUI::SettingsBack()
{
    if (gameEndUI.size() > 3)
        SetActive(gameEndUI[3], false);
}

void GameUI::ShowGameEndMenu(int i)
{
    SetActive(controlCanvas, false);
    // An index outside the list still hides the controls but opens no panel: with four panels, 0
    // to 3 open one, while -1 and 4 do not.
    if (i >= 0 && i < int(gameEndUI.size()))
        SetActive(gameEndUI[std::size_t(i)], true);
}

void GameUI::RearMirror()
{
    // One flag drives both the camera and the picture it feeds, so the two are switched together.
    mirrorOn = !mirrorOn;
    SetActive(mirrorCam, mirrorOn);
    SetActive(mirrorTexture, mirrorOn);
}

}  // namespace kb
