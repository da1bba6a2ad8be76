/*
 * Runs an end panel's entrance as a sequence that Start launches, chosen by menuType. The success
 * path slides in the later parts, reveals the first, then either writes the prize in one go or
 * follows the clock frame by frame, driving coins and stars together. CountUpTo has to come before
 * the count begins, as the coins are not written without it.
 */
#include "parking/GameEndAnim.h"

#include <algorithm>

#include "data/CoinFormat.h"
#include "menus/SoundManager.h"
#include "parking/SuccessCountUp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kb {
namespace {
void PlayInterfaceSound()
{
    if (SoundManager::instance() != nullptr)
        SoundManager::instance()->PlaySoundEffect();
}

void PlayPunchSound()
{
    if (SoundManager::instance() != nullptr)
        SoundManager::instance()->PlayPunchSound();
}

// Only x is animated, towards 0, so a part has to be laid out off to the side for its slide to be
// seen.
void SlideIn(RectTransform& part, float seconds)
{
    part.gameObject().SetActive(true);
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->MoveX(part, 0.0f, seconds).SetEase(Ease::InOutBack);
}
}  // namespace

void GameEndAnim::Start() { StartSequence(menuType ? SuccessEntrance() : GameOverEntrance()); }

void GameEndAnim::CountUpTo(long long prize)
{
    // A negative prize counts as 0.
    m_prize = std::max(prize, 0LL);
    m_isCounting = true;
    ShowCoins(0);
}

void GameEndAnim::ShowCoins(long long coins)
{
    if (coinsText == nullptr || !m_isCounting)
        return;
    // An empty m_shownCoins means nothing has been written yet, so the text's authored content is
    // not mistaken for another writer's.
    if (!m_shownCoins.empty() && coinsText->text != m_shownCoins)
    {
        // Someone else writes the coins now (the doubled prize counting up): leave them be.
        coinsText = nullptr;
        return;
    }
    m_shownCoins = FormatCoins(coins);
    coinsText->text = m_shownCoins;
}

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
    // Sums the steps since the first slide began. With one part it stays 0 and the full 0.5 s is
    // waited below; with two it is 0.4 and 0.1 remains; with three it is 0.8 and no wait is left.
    float waited = 0.0f;
    bool hasSlid = false;
    for (std::size_t i = 1; i < menuObjectRects.size(); ++i)
    {
        if (menuObjectRects[i] == nullptr)
            continue;
        if (hasSlid)
        {
            co_await Wait(STEP);
            waited += STEP;
        }
        SlideIn(*menuObjectRects[i], SUCCESS_SLIDE);
        PlayInterfaceSound();
        hasSlid = true;
    }
    // The count begins once the first part (the card with the coins) has slid into place.
    if (waited < SUCCESS_SLIDE)
        co_await Wait(SUCCESS_SLIDE - waited);
    // The stars shrink to nothing before their row is shown, or they would appear at full size
    // ahead of their pops.
    for (RectTransform* star : stars)
        if (star != nullptr)
            star->SetLocalScale(Vector3(0.0f, 0.0f, 1.0f));
    if (!menuObjectRects.empty() && menuObjectRects[0] != nullptr)
    {
        RectTransform& first = *menuObjectRects[0];
        if (TweenSystem* tweens = TweenSystem::Current())
            tweens->Scale(first, Vector3(1.0f), 0.5f).SetEase(Ease::OutBounce);
        first.gameObject().SetActive(true);
    }
    if (stars.empty())
    {
        ShowCoins(m_prize);
        co_await Wait(0.1f);
        PlayPunchSound();
        co_return;
    }
    co_await CountCoinsAndPopStars();
}

Sequence GameEndAnim::CountCoinsAndPopStars()
{
    const float begun = Time::time();
    std::size_t popped = 0;
    for (;;)
    {
        // Worked out from elapsed time and not added up per frame, so the frame rate does not
        // change how long the count takes.
        const long long coins = SuccessCountUp::CoinsAt(Time::time() - begun, m_prize);
        ShowCoins(coins);
        // The cap keeps the index inside `stars`. As `popped` only grows, each star pops once, and
        // a long frame can pop several.
        const std::size_t due = std::min<std::size_t>(std::size_t(SuccessCountUp::StarsAt(coins, m_prize)), stars.size());
        while (popped < due)
            PopStar(popped++);
        if (coins >= m_prize && popped == stars.size())
            co_return;
        co_await NextFrame();
    }
}

void GameEndAnim::PopStar(std::size_t index)
{
    // The caller has already counted this star, so a null entry is skipped without holding up the
    // end of the count.
    RectTransform* star = stars[index];
    if (star == nullptr)
        return;
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->Scale(*star, Vector3(1.0f), STAR_POP).SetEase(Ease::OutBack);
    else
        star->SetLocalScale(Vector3(1.0f));
    if (int(index) < soundedStars)
        PlayPunchSound();
}

}  // namespace kb
