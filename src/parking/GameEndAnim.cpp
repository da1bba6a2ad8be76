#include "parking/GameEndAnim.h"

#include "menus/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"

namespace kb {
namespace {
void PlayInterfaceSound()
{
    if (SoundManager::instance() != nullptr)
        SoundManager::instance()->PlaySoundEffect();
}

void SlideIn(RectTransform& part, float seconds)
{
    part.gameObject().SetActive(true);
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->MoveX(part, 0.0f, seconds).SetEase(Ease::InOutBack);
}
}  // namespace

void GameEndAnim::Start() { StartSequence(menuType ? SuccessEntrance() : GameOverEntrance()); }

Sequence GameEndAnim::GameOverEntrance()
{
    for (RectTransform* part : menuObjectRects)
    {
        if (part == nullptr)
            continue;
        SlideIn(*part, GAME_OVER_SLIDE);
        PlayInterfaceSound();
        co_await Wait(STEP);
    }
}

Sequence GameEndAnim::SuccessEntrance()
{
    for (std::size_t i = 1; i < menuObjectRects.size(); ++i)
    {
        if (menuObjectRects[i] == nullptr)
            continue;
        SlideIn(*menuObjectRects[i], SUCCESS_SLIDE);
        PlayInterfaceSound();
        co_await Wait(STEP);
    }
    if (!menuObjectRects.empty() && menuObjectRects[0] != nullptr)
    {
        RectTransform& first = *menuObjectRects[0];
        if (TweenSystem* tweens = TweenSystem::Current())
            tweens->Scale(first, Vector3(1.0f), 0.5f).SetEase(Ease::OutBounce);
        first.gameObject().SetActive(true);
    }
    co_await Wait(0.1f);
    if (SoundManager::instance() != nullptr)
        SoundManager::instance()->PlayPunchSound();
}

}  // namespace kb
