/*
 * Turns the back key and a move to the background into pause and resume calls on the run manager,
 * and can zero the car's input record. The time scale, not a flag kept here, decides which of the
 * two a back press means. The manager's pointers are copied once, in Start, and both they and the
 * manager may be null.
 */
#include "freedrive/GameUIFree.h"

#include "controls/HelpOverlay.h"
#include "freedrive/GameManagerFree.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "vehicle/RaveltStandardInput.h"

namespace kb {
namespace {
GameUIFree*& InstanceSlot() { return SingleInstanceSlot<GameUIFree>(); }
}  // namespace

GameUIFree* GameUIFree::instance() { return InstanceSlot(); }

void GameUIFree::Awake() { m_hasInstance = ClaimSingleInstance(InstanceSlot(), *this, false); }

void GameUIFree::OnDestroy()
{
    if (m_hasInstance)
        ReleaseSingleInstance(InstanceSlot(), *this);
}

void GameUIFree::Start()
{
    if (GameManagerFree* manager = GameManagerFree::instance())
    {
        vehicleInput = manager->vehicleInput;
        mirrorMount = manager->mirrorCamTransform;
    }
}

void GameUIFree::Update()
{
    // The help card takes the back key while it shows.
    if (!Input::backPressed() || HelpOverlay::isShown())
        return;
    if (Time::timeScale() < 1.0f)
        Resume();
    else
        Pause();
}

void GameUIFree::OnApplicationPause(bool paused)
{
    // With time already slowed or stopped, going to the background must not pause a second time.
    if (paused && Time::timeScale() >= 1.0f)
        Pause();
}

void GameUIFree::Pause()
{
    isBackPressed = true;
    if (GameManagerFree* manager = GameManagerFree::instance())
        manager->Pause();
}

void GameUIFree::Resume()
{
    isBackPressed = false;
    GameManagerFree* manager = GameManagerFree::instance();
    // Time may be slowed while the pause panel is down. A back press then only clears the flag and
    // does not continue the run.
    if (manager == nullptr || manager->pause == nullptr || !manager->pause->activeSelf())
        return;
    manager->SettingsBack();
    manager->Continue();
}

void GameUIFree::ResetCarInput()
{
    if (vehicleInput == nullptr)
        return;
    vehicleInput->gas = 0.0f;
    vehicleInput->gasBack = 0.0f;
    vehicleInput->steer = 0.0f;
    vehicleInput->handbrake = 0.0f;
    vehicleInput->brake = 0.0f;
}

}  // namespace kb
