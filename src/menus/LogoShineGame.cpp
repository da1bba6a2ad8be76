/*
 * Repeats a tweened sweep from a sequence that OnEnable starts and OnDisable stops.
 */
#include "menus/LogoShineGame.h"

#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"

namespace kb {

void LogoShineGame::OnEnable()
{
    if (rect == nullptr)
        rect = GetComponent<RectTransform>();
    if (rect == nullptr)
        return;
    rect->anchoredPosition = Vector2(start, y);
    m_sequence = StartSequence(Sweep());
}

void LogoShineGame::OnDisable()
{
    // The sequence stops first so that it starts no further tween. Both targets are cancelled
    // because `rect` may belong to another object.
    StopSequence(m_sequence);
    if (TweenSystem* tweens = TweenSystem::Current())
    {
        tweens->CancelAll(gameObject());
        if (rect != nullptr)
            tweens->CancelAll(*rect);
    }
}

Sequence LogoShineGame::Sweep()
{
    co_await Wait(FIRST_DELAY);
    for (;;)
    {
        if (TweenSystem* tweens = TweenSystem::Current(); tweens != nullptr && rect != nullptr)
            tweens->MoveX(*rect, end, SWEEP_SECONDS).SetLoopPingPong(1);
        // Counted from the sweep's start: 2 s of movement, then 3 s of rest.
        co_await Wait(REPEAT_SECONDS);
    }
}

}  // namespace kb
