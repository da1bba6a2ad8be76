// Entrance timings of the end panels.
#include <gtest/gtest.h>

#include "parking/GameEndAnim.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

class EndPanel : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        engine->AddSystem<TweenSystem>();
        GameObject& canvas = GameObject::Create("canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        panel = &GameObject::Create("panel", &canvas.transform());
        panel->AddComponent<RectTransform>();
        panel->SetActive(false);
        for (int i = 0; i < 3; ++i)
        {
            GameObject& part = GameObject::Create("part", &panel->transform());
            RectTransform& rect = part.AddComponent<RectTransform>();
            rect.anchoredPosition = Vector2(-1500.0f, float(i) * 100.0f);
            rect.SetLocalScale(Vector3(0.2f, 0.2f, 1.0f));
            part.SetActive(false);
            parts.push_back(&rect);
        }
    }

    /// Shows the panel and records, at 60 fps, when each part became active.
    std::vector<float> ActivationTimes(bool success)
    {
        GameEndAnim& anim = panel->AddComponent<GameEndAnim>();
        anim.menuType = success;
        anim.menuObjectRects = parts;
        panel->SetActive(true);
        std::vector<float> times(parts.size(), -1.0f);
        for (int frame = 0; frame <= 120; ++frame)
        {
            for (std::size_t i = 0; i < parts.size(); ++i)
                if (times[i] < 0.0f && parts[i]->gameObject().activeSelf())
                    times[i] = float(frame) * FRAME_DT;
            RunFrames(1);
        }
        return times;
    }

    GameObject* panel = nullptr;
    std::vector<RectTransform*> parts;
};

TEST_F(EndPanel, GameOverPartsSlideInOneAfterAnotherEveryFourTenths)
{
    std::vector<float> times = ActivationTimes(false);
    const float expected[] = {0.0f, 0.4f, 0.8f};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(times[std::size_t(i)], expected[i], 0.02f) << "part " << i;  // one frame of slack
    RunSeconds(0.5f);
    for (RectTransform* part : parts)
        EXPECT_NEAR(part->anchoredPosition.x, 0.0f, 0.5f);
}

TEST_F(EndPanel, SuccessSlidesPartsOneAndTwoThenPopsPartZeroIn)
{
    std::vector<float> times = ActivationTimes(true);
    EXPECT_NEAR(times[1], 0.0f, 0.02f);
    EXPECT_NEAR(times[2], 0.4f, 0.02f);
    EXPECT_NEAR(times[0], 0.8f, 0.02f);
    RunSeconds(0.6f);
    EXPECT_NEAR(parts[0]->localScale().x, 1.0f, 1e-3f) << "popped to full size";
    EXPECT_NEAR(parts[0]->anchoredPosition.x, -1500.0f, 1e-3f) << "part 0 is scaled, not slid";
}

}  // namespace
}  // namespace kb
