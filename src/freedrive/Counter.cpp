/*
 * Plays a four-step countdown each time its object is enabled. OnEnable starts the Count sequence,
 * which waits and calls Shrink four times; the last call activates the control canvas and then
 * deactivates the object. OnDisable restores the first picture and full size for the next showing.
 */
#include "freedrive/Counter.h"

#include "freedrive/GameManagerFree.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kb {

void Counter::OnEnable()
{
    if (img == nullptr)
        img = gameObject().GetComponent<Text>();
    m_running = true;
    StartSequence(Count());
}

void Counter::OnDisable()
{
    m_running = false;
    if (img != nullptr)
        img->text = sprites[3];
    if (auto* rect = gameObject().GetComponent<RectTransform>())
        rect->SetLocalScale(Vector3(1.0f));
}

Sequence Counter::Count()
{
    for (int c = 4; c > 0; --c)
    {
        co_await Wait(STEP_SECONDS);
        // c = 4 shrinks "3" away and then shows sprites[2], "2"; c = 3 leads to "1" and c = 2 to
        // "GO!". At c = 1 the index is -1, but last is true, so no picture is looked up.
        Shrink(c == 1, c - 2);
    }
}

void Counter::Shrink(bool last, int nextPicture)
{
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (last)
    {
        m_running = false;
        if (GameManagerFree* manager = GameManagerFree::instance(); manager != nullptr && manager->controlCanvas)
            manager->controlCanvas->SetActive(true);
    }
    TweenSystem* tweens = TweenSystem::Current();
    if (rect == nullptr || tweens == nullptr)
    {
        if (last)
            gameObject().SetActive(false);
        return;
    }
    tweens->Scale(*rect, Vector3(0.0f, 0.0f, 1.0f), SHRINK_SECONDS).SetOnComplete([this, rect, last, nextPicture] {
        if (last)
        {
            gameObject().SetActive(false);
            return;
        }
        rect->SetLocalScale(Vector3(1.0f));
        if (img != nullptr)
            img->text = sprites[std::size_t(nextPicture)];
    });
}

}  // namespace kb
