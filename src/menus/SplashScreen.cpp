/*
 * Chains the start scene's logo steps through tween callbacks, then loads the menu in a coroutine
 * that feeds the loading bar. Each step calls the next directly when its tween system or target is
 * missing, so the menu load is reached even without animation.
 */
#include "menus/SplashScreen.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kb {

void SplashScreen::Start()
{
    TweenSystem* tweens = TweenSystem::Current();
    if (tweens == nullptr || shine == nullptr)
    {
        FadeLogo();
        return;
    }
    // One ping-pong is out and back, 2 x 0.8 = 1.6 s; with the 0.3 s fade the second logo appears
    // after about 1.9 s.
    tweens->MoveX(*shine, shineEndX, SWEEP_SECONDS)
        .SetEase(Ease::InOutSine)
        .SetLoopPingPong(1)
        .SetOnComplete([this] { FadeLogo(); });
}

void SplashScreen::FadeLogo()
{
    TweenSystem* tweens = TweenSystem::Current();
    if (tweens == nullptr || logo == nullptr)
    {
        ShowSecondLogo();
        return;
    }
    tweens->Alpha(*logo, 0.0f, FADE_SECONDS).SetOnComplete([this] { ShowSecondLogo(); });
}

void SplashScreen::ShowSecondLogo()
{
    if (secondLogo != nullptr)
        secondLogo->SetActive(true);
    StartSequence(LoadMenu());
}

Sequence SplashScreen::LoadMenu()
{
    if (loading != nullptr)
        loading->SetActive(true);
    // Held in a member so that the operation stays alive across the coroutine's waits and
    // menuLoad() can expose it.
    m_load = SceneManager::LoadSceneAsync(MENU_SCENE);
    if (m_load == nullptr)
    {
        Log::Error("start", "the menu scene (build position 1) is missing; staying on the logo");
        co_return;
    }
    // The bar is written after the frame's drawing, so the next frame shows the latest progress.
    while (!m_load->isDone())
    {
        co_await WaitEndOfFrame();
        if (loadingBar != nullptr)
            loadingBar->fillAmount = m_load->progress();
        co_await NextFrame();
    }
}

}  // namespace kb
