/*
 * Runs the menu camera's opening flight and hands over to the menu. Start either skips straight to
 * EndOfAttract or starts the first path; from then on tween completions drive a loop in which
 * FadeToBlack leads to NextPath, which starts a path that ends in FadeToBlack again. A tap seen in
 * Update breaks the loop, fades out and calls EndOfAttract, which disables this component and
 * enables the orbit camera. The class-wide isClicked flag makes later visits skip the flight.
 */
#include "cameras/CameraFly.h"

#include "cameras/CameraRotate.h"
#include "data/SettingsKeys.h"
#include "menus/MainMenu.h"
#include "menus/SoundManager.h"
#include "menus/UIManager.h"
#include "menus/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kb {
namespace {

// True only in the frame a touch begins, so a finger held down from earlier does not count as a
// tap.
bool WasPointerPressed()
{
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).phase == TouchPhase::Began)
            return true;
    return false;
}

}  // namespace

CameraFly* CameraFly::instance() { return SingleInstanceSlot<CameraFly>(); }

void CameraFly::Awake() { ClaimSingleInstance(SingleInstanceSlot<CameraFly>(), *this, false); }

void CameraFly::OnDestroy() { ReleaseSingleInstance(SingleInstanceSlot<CameraFly>(), *this); }

// Copies the node positions, so a node moved later has no effect until the component is enabled
// again. A missing node leaves its path point as it was. Start and NextPath read these points, so
// they must be filled first.
void CameraFly::OnEnable()
{
    for (std::size_t p = 0; p < paths.size(); ++p)
        for (std::size_t n = 0; n < 4; ++n)
            if (paths[p][n] != nullptr)
                lts[p].points[n] = paths[p][n]->position();
}

void CameraFly::Start()
{
    mainCamera = &gameObject();
    pathIndex = 0;
    isFirstOpen = !StoredSettings::HasKey(SettingsKeys::TUTORIAL_MENU);
    if (isClicked() || isFirstOpen)
    {
        // The tour's visit is this run's first visit of the menu: later ones skip the flight
        // too, as after a tap.
        isClicked() = true;
        EndOfAttract();
        HideAttractScreen();
    }
    else if (TweenSystem* tweens = TweenSystem::Current())
    {
        SetFlying(true);
        transform().SetPosition(lts[0].points[0]);
        // The menu comes in from the logo's black: the first path fades in as it starts.
        if (UIManager* ui = UIManager::instance(); ui != nullptr && ui->fadeImage != nullptr)
            tweens->Alpha(*ui->fadeImage, 0.0f, FADE_SECONDS);
        tweens->MovePath(transform(), lts[0], FIRST_PATH_SECONDS)
            .SetEase(Ease::InOutSine)
            .SetOnComplete([this] { FadeToBlack(); });
    }
    if (isOpenGarage())
        OpenGarage();
    // Cleared last because EndOfAttract above reads it to keep the bottom bar from sliding in
    // while the garage opens.
    isOpenGarage() = false;
}

void CameraFly::Update()
{
    if (isClicked() || isFirstOpen || !WasPointerPressed())
        return;
    // Set before the fade starts, so a second tap during that second cannot begin the ending
    // again.
    isClicked() = true;
    SetFlying(false);
    HideAttractScreen();
    TweenSystem* tweens = TweenSystem::Current();
    UIManager* ui = UIManager::instance();
    // Without a fade there is no completion to wait for, so the ending runs at once; otherwise the
    // menu would never come in.
    if (tweens == nullptr || ui == nullptr || ui->fadeImage == nullptr)
    {
        EndOfAttract();
        return;
    }
    // Only the flight's own tweens: the menu's idle animations keep running.
    tweens->CancelAll(gameObject());
    // The image may still be fading for a change of path, and that tween would compete with the
    // fade to black started next.
    tweens->CancelAll(ui->fadeImage->gameObject());
    tweens->Alpha(*ui->fadeImage, 1.0f, FADE_SECONDS).SetOnComplete([this] { EndOfAttract(); });
}

void CameraFly::LateUpdate()
{
    // Runs after Update and stops once EndOfAttract disables the component.
    if (lookAt != nullptr)
        transform().LookAt(*lookAt);
}

void CameraFly::FadeToBlack()
{
    TweenSystem* tweens = TweenSystem::Current();
    UIManager* ui = UIManager::instance();
    if (tweens == nullptr || ui == nullptr || ui->fadeImage == nullptr)
    {
        // The flight goes on without a fade when the image is missing; with no tween system
        // NextPath returns and the flight ends there.
        NextPath();
        return;
    }
    tweens->Alpha(*ui->fadeImage, 1.0f, FADE_SECONDS).SetOnComplete([this] { NextPath(); });
}

void CameraFly::NextPath()
{
    TweenSystem* tweens = TweenSystem::Current();
    if (tweens == nullptr)
        return;
    // Wraps round: after path 3 comes (3 + 1) % 4 = 0, which then takes PATH_SECONDS rather than
    // the first run's shorter time.
    const int next = (pathIndex + 1) % int(lts.size());
    // The jump to the new path's start comes before the fade-in begins, while the screen is still
    // black.
    transform().SetPosition(lts[std::size_t(next)].points[0]);
    if (UIManager* ui = UIManager::instance(); ui != nullptr && ui->fadeImage != nullptr)
        tweens->Alpha(*ui->fadeImage, 0.0f, FADE_SECONDS);
    pathIndex = next;
    tweens->MovePath(transform(), lts[std::size_t(pathIndex)], PATH_SECONDS)
        .SetEase(Ease::InOutSine)
        .SetOnComplete([this] { FadeToBlack(); });
}

void CameraFly::EndOfAttract()
{
    SetFlying(false);
    // Ends the look-at in LateUpdate, which would otherwise overwrite the rotation copied from the
    // first node below.
    SetEnabled(false);
    if (Transform* first = paths[0][0])
        transform().SetPositionAndRotation(first->position(), first->rotation());
    if (UIManager* ui = UIManager::instance())
    {
        if (TweenSystem* tweens = TweenSystem::Current(); tweens != nullptr && ui->fadeImage != nullptr)
            tweens->Alpha(*ui->fadeImage, 0.0f, FADE_SECONDS);
        if (ui->menuUp != nullptr)
            Utils::MoveYIn(*ui->menuUp, 0.0f);
        if (!isOpenGarage() && ui->menuDown != nullptr)
            Utils::MoveYIn(*ui->menuDown, 0.0f);
    }
    if (SoundManager* sound = SoundManager::instance())
        sound->PlaySoundEffect();
    // Enabled after the pose is set, because CameraRotate::Start takes its starting angles from
    // its transform.
    if (cameraRotate != nullptr)
        cameraRotate->SetEnabled(true);
}

// Brings the garage panel in and moves the bottom bar and both columns out; each element may be
// missing without stopping the others.
void CameraFly::OpenGarage()
{
    UIManager* ui = UIManager::instance();
    if (ui == nullptr)
        return;
    if (RectTransform* garage = ui->mainButtons[UIManager::GARAGE])
        Utils::MoveYIn(*garage, MainMenu::PANEL_SHOWN_Y);
    if (ui->menuDown != nullptr)
        Utils::MoveYOut(*ui->menuDown, MainMenu::BAR_HIDDEN_Y);
    if (RectTransform* left = ui->mainButtons[UIManager::LEFT_COLUMN])
        Utils::MoveXOut(*left, MainMenu::LEFT_COLUMN_HIDDEN_X);
    if (RectTransform* right = ui->mainButtons[UIManager::RIGHT_COLUMN])
        Utils::MoveXOut(*right, MainMenu::RIGHT_COLUMN_HIDDEN_X);
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonSound();
}

void CameraFly::HideAttractScreen()
{
    if (UIManager* ui = UIManager::instance())
    {
        if (ui->touchToStart != nullptr)
            ui->touchToStart->SetActive(false);
        if (ui->gameLogo != nullptr)
            ui->gameLogo->SetActive(false);
    }
}

// Keeps the UIManager's copy of the flag in step with m_isFlying, so changes to the flight state
// should go through here.
void CameraFly::SetFlying(bool isFlying)
{
    m_isFlying = isFlying;
    if (UIManager* ui = UIManager::instance())
        ui->isAttractFlight = isFlying;
}

}  // namespace kb
