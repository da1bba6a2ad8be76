/*
 * Plays one sweep out and back and loads the menu scene when the tween completes; without a tween
 * system or a shine it loads the menu at once, so the start scene cannot get stuck.
 */
#include "menus/LogoShineUI.h"

#include "menus/SplashScreen.h"
#include "platform/core/SceneManager.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"

namespace kb {

void LogoShineUI::Start()
{
    TweenSystem* tweens = TweenSystem::Current();
    if (tweens == nullptr || rect == nullptr)
    {
        SceneManager::LoadScene(SplashScreen::MENU_SCENE);
        return;
    }
    tweens->MoveX(*rect, end, SWEEP_SECONDS).SetLoopPingPong(1).SetOnComplete([] {
        SceneManager::LoadScene(SplashScreen::MENU_SCENE);
    });
}

}  // namespace kb
