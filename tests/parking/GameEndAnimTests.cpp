// Entrance timings of the end panels, and the success panel's coin count-up with its stars
// popping as the count passes each third of the prize.
#include <string>

#include <gtest/gtest.h>

#include "data/CoinFormat.h"
#include "parking/GameEndAnim.h"
#include "parking/SuccessCountUp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

// Common ground for the entrance tests. SetUp builds one hidden panel, and a test then adds a
// GameEndAnim, fills its fields and activates the panel. SuccessPanelCount derives from this class
// and reuses `panel` and `parts`.
class EndPanel : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the next line already uses `engine`.
        EngineFixture::SetUp();
        engine->AddSystem<TweenSystem>();
        MakePanel();
    }

    /// A fresh hidden panel with three hidden parts, each off to the left and shrunk.
    void MakePanel()
    {
        // MakePanel can run more than once in a test, as the prize loop below does. Without this
        // the list would keep pointers to the parts of the panel that was destroyed and hold six
        // entries.
        parts.clear();
        GameObject& canvas = GameObject::Create("canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        panel = &GameObject::Create("panel", &canvas.transform());
        panel->AddComponent<RectTransform>();
        // The panel stays inactive while it is being furnished, so the tests can set the fields of
        // GameEndAnim before the entrance starts.
        panel->SetActive(false);
        for (int i = 0; i < 3; ++i)
        {
            GameObject& part = GameObject::Create("part", &panel->transform());
            RectTransform& rect = part.AddComponent<RectTransform>();
            // The x of -1500 is what a slide must bring to 0, and what part 0 must keep on
            // success. The parts stand at heights 0, 100 and 200.
            rect.anchoredPosition = Vector2(-1500.0f, float(i) * 100.0f);
            rect.SetLocalScale(Vector3(0.2f, 0.2f, 1.0f));
            part.SetActive(false);
            parts.push_back(&rect);
        }
    }

    /// Shows the panel and records, at 60 fps, when each part became active.
    std::vector<float> ActivationTimes(bool success)
    {
        // Adds a new component on each call, so call it once per panel.
        GameEndAnim& anim = panel->AddComponent<GameEndAnim>();
        anim.menuType = success;
        anim.menuObjectRects = parts;
        panel->SetActive(true);
        // -1 means not seen active yet. A part that never appears keeps it and fails the caller's
        // comparison.
        std::vector<float> times(parts.size(), -1.0f);
        // Covers two seconds. The look at the parts comes before the frame is run, so frame 0 sees
        // what SetActive alone has done, and a part shown at once gets time 0.
        for (int frame = 0; frame <= 120; ++frame)
        {
            for (std::size_t i = 0; i < parts.size(); ++i)
                if (times[i] < 0.0f && parts[i]->gameObject().activeSelf())
                    times[i] = float(frame) * FRAME_DT;
            RunFrames(1);
        }
        return times;
    }

    // Raw pointers to scene objects. They go stale when the canvas is destroyed, and MakePanel
    // must then set them again.
    GameObject* panel = nullptr;
    std::vector<RectTransform*> parts;
};

TEST_F(EndPanel, GameOverPartsSlideInOneAfterAnotherEveryFourTenths)
{
    std::vector<float> times = ActivationTimes(false);
    const float expected[] = {0.0f, 0.4f, 0.8f};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(times[std::size_t(i)], expected[i], 0.02f) << "part " << i;  // one frame of slack
    // About 2.5 s have passed by now, while the last part started at 0.8 s, so all three slides
    // should be over.
    RunSeconds(0.5f);
    for (RectTransform* part : parts)
        EXPECT_NEAR(part->anchoredPosition.x, 0.0f, 0.5f);
}

TEST_F(EndPanel, SuccessSlidesPartsOneAndTwoThenPopsPartZeroInOnceTheFirstHasArrived)
{
    std::vector<float> times = ActivationTimes(true);
    EXPECT_NEAR(times[1], 0.0f, 0.02f);
    EXPECT_NEAR(times[2], 0.4f, 0.02f);
    // Part 0 stands first in the list but appears last, a tenth of a second after part 2.
    EXPECT_NEAR(times[0], 0.5f, 0.02f);
    RunSeconds(0.6f);
    EXPECT_NEAR(parts[0]->localScale().x, 1.0f, 1e-3f) << "popped to full size";
    EXPECT_NEAR(parts[0]->anchoredPosition.x, -1500.0f, 1e-3f) << "part 0 is scaled, not slid";
}

// The time is given as a share of SuccessCountUp::SECONDS, so the table stays valid if the count's
// length changes.
struct CoinsCase
{
    const char* name;
    float share;  ///< of the count-up's length
    long long prize;
    long long coins;
};
// Shares of a coin are rounded down: three quarters of a prize of 1 is 0.75 and shows 0. Past the
// end the count holds at the prize, so 20 lengths later 101 is still 101.
const CoinsCase COINS_CASES[] = {
    {"before the count", 0.0f, 7700, 0},
    {"a quarter of the way", 0.25f, 1000, 250},
    {"halfway", 0.5f, 7700, 3850},
    {"three quarters of the way", 0.75f, 1000, 750},
    {"the end of the count", 1.0f, 1000, 1000},
    {"long after", 20.0f, 101, 101},
    {"a prize of one shows none until the end", 0.75f, 1, 0},
    {"nothing to count", 0.5f, 0, 0},
};

TEST(SuccessCountUpRule, CoinsCountLinearlyFromNothingToThePrize)
{
    for (const CoinsCase& c : COINS_CASES)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SuccessCountUp::CoinsAt(c.share * SuccessCountUp::SECONDS, c.prize), c.coins);
    }
}

struct StarsCase
{
    const char* name;
    long long coins;
    long long prize;
    int stars;
};
// Star n is due when coins * 3 >= n * prize. With a prize of 101, 33 coins give 99 and no star,
// while 34 give 102 and the first. With a prize of 0 the condition holds for all three at once.
const StarsCase STARS_CASES[] = {
    {"nothing shown yet", 0, 900, 0},
    {"one coin short of a third", 299, 900, 0},
    {"a third exactly", 300, 900, 1},
    {"a third of a prize not divisible by three, rounded down", 33, 101, 0},
    {"just past a third of 101", 34, 101, 1},
    {"two thirds", 600, 900, 2},
    {"one coin short of the prize: no third star", 899, 900, 2},
    {"the prize", 900, 900, 3},
    {"a prize of one: every star with its only coin", 1, 1, 3},
    {"nothing to count: every star at once", 0, 0, 3},
};

TEST(SuccessCountUpRule, EachStarWaitsForItsThirdOfThePrize)
{
    for (const StarsCase& c : STARS_CASES)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SuccessCountUp::StarsAt(c.coins, c.prize), c.stars);
    }
}

// Reads a label back into a number by dropping the commas, so "7,700" gives 7700. An empty label
// gives -1, which the check against the previous count then rejects.
long long ShownCoins(const std::string& text)
{
    std::string digits;
    for (char ch : text)
        if (ch != ',')
            digits += ch;
    return digits.empty() ? -1 : std::stoll(digits);
}

// Adds what the coin count works on: a label under part 1 and three stars under part 0. Since the
// stars hang under part 0, none can be seen until that part is active.
class SuccessPanelCount : public EndPanel
{
protected:
    /// Success entrance with a coins label and three stars in its first part; counts up to `prize`.
    GameEndAnim& Show(long long prize)
    {
        GameObject& label = GameObject::Create("earnedGoldText", &parts[1]->transform());
        label.AddComponent<RectTransform>();
        coins = &label.AddComponent<Text>();
        // The label starts with the full prize, so reading "0" after Show proves that the count
        // has taken the label over.
        coins->text = FormatCoins(prize);
        for (int i = 0; i < 3; ++i)
        {
            GameObject& star = GameObject::Create("star", &parts[0]->transform());
            // Stars are appended, so a test that calls Show again must clear the list first.
            stars.push_back(&star.AddComponent<RectTransform>());
        }
        GameEndAnim& anim = panel->AddComponent<GameEndAnim>();
        anim.menuType = true;
        anim.menuObjectRects = parts;
        anim.stars = stars;
        anim.coinsText = coins;
        panel->SetActive(true);
        // The prize is handed over after the panel is active. The label must read "0" straight
        // after this call, before a frame has run.
        anim.CountUpTo(prize);
        return anim;
    }

    bool IsShown(const RectTransform* star) const
    {
        // Both conditions are needed: a star may be active but scaled to nothing, or have its size
        // while part 0 above it is still hidden.
        return star->gameObject().activeInHierarchy() && star->localScale().x > 0.0f;
    }

    Text* coins = nullptr;
    std::vector<RectTransform*> stars;
};

TEST_F(SuccessPanelCount, EachStarPopsInTheFrameTheCountPassesItsThird)
{
    const long long prizes[] = {101, 1000, 7700};
    for (long long prize : prizes)
    {
        SCOPED_TRACE(prize);
        // The panel's parent is the canvas, so on the first pass this discards the panel that
        // SetUp built. `panel`, `parts` and `stars` are stale from here until they are filled
        // again below.
        Destroy(panel->transform().parent()->gameObject());
        RunFrames(1);
        MakePanel();
        stars.clear();
        Show(prize);
        EXPECT_EQ(coins->text, "0") << "the count starts from nothing";
        long long previous = 0;
        std::vector<bool> wasShown(3, false);
        for (int frame = 0; frame < 120; ++frame)
        {
            RunFrames(1);
            const long long shown = ShownCoins(coins->text);
            EXPECT_GE(shown, previous) << "frame " << frame;
            for (std::size_t k = 0; k < 3; ++k)
            {
                const bool isShown = IsShown(stars[k]);
                const long long third = (long long)(k + 1) * prize;
                // Compares three times the coins with a multiple of the prize, which avoids
                // rounding a third. The count must have reached the star's share in this frame and
                // still been short of it in the frame before, such as 102 and 99 against 101.
                if (isShown && !wasShown[k])
                {
                    EXPECT_GE(shown * 3, third) << "star " << k << " came before its third";
                    EXPECT_LT(previous * 3, third) << "star " << k << " came late";
                }
                EXPECT_FALSE(wasShown[k] && !isShown) << "star " << k << " went away";
                wasShown[k] = isShown;
            }
            previous = shown;
        }
        EXPECT_EQ(coins->text, FormatCoins(prize)) << "the panel ends on the prize";
        for (const RectTransform* star : stars)
            EXPECT_NEAR(star->localScale().x, 1.0f, 1e-3f);
    }
}

TEST_F(SuccessPanelCount, TheCountBeginsAsTheCoinsCardArrivesAndTakesItsLength)
{
    Show(900);
    // Stops three frames short of the slide's end, when the count must not have begun.
    RunSeconds(GameEndAnim::SUCCESS_SLIDE - 0.05f);
    EXPECT_EQ(coins->text, "0");
    EXPECT_FALSE(IsShown(stars[0]));
    // The 0.05 s completes the slide, and the rest is half the count. Around 450 of 900 coins the
    // first star is due, at 300, but not the second, at 600.
    RunSeconds(0.05f + SuccessCountUp::SECONDS * 0.5f);
    const long long halfway = ShownCoins(coins->text);
    EXPECT_NEAR(double(halfway), 450.0, 30.0) << "linear: half the prize halfway, within two frames";
    EXPECT_TRUE(IsShown(stars[0]));
    EXPECT_FALSE(IsShown(stars[1]));
    RunSeconds(SuccessCountUp::SECONDS * 0.5f + 0.05f);
    EXPECT_EQ(coins->text, "900");
    EXPECT_TRUE(IsShown(stars[2]));
}

TEST_F(SuccessPanelCount, AnotherWriterOfTheCoinsTakesOverFromTheCount)
{
    Show(1000);
    RunSeconds(GameEndAnim::SUCCESS_SLIDE + 0.2f);
    // The text is above the prize of 1000, so the count could not have written it itself.
    coins->text = "1,500";  // the doubled prize counting up over it
    RunSeconds(1.0f);
    EXPECT_EQ(coins->text, "1,500");
    for (const RectTransform* star : stars)
        EXPECT_NEAR(star->localScale().x, 1.0f, 1e-3f) << "the stars still come";
}

TEST_F(SuccessPanelCount, WithoutAPrizeHandedOverTheCoinsAreLeftAlone)
{
    // Builds the label by hand because Show would call CountUpTo, the call this test leaves out.
    GameObject& label = GameObject::Create("earnedGoldText", &parts[1]->transform());
    label.AddComponent<RectTransform>();
    Text& text = label.AddComponent<Text>();
    text.text = "250";
    GameEndAnim& anim = panel->AddComponent<GameEndAnim>();
    anim.menuType = true;
    anim.menuObjectRects = parts;
    anim.coinsText = &text;
    panel->SetActive(true);
    RunSeconds(2.0f);
    EXPECT_EQ(text.text, "250");
}

}  // namespace
}  // namespace kb
