// The free-drive run on test layouts placed in the open corners of the Free map: the car is
// put where each rule fires (into a checkpoint, onto a finish zone, into a fall volume) and
// barrels are struck by thrown bodies, so each rule is reached in a few seconds of play.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "data/CoinFormat.h"
#include "data/SaveManager.h"
#include "freedrive/FreeChallenge.h"
#include "freedrive/GameManagerFree.h"
#include "freedrive/GameUIFree.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Analytics.h"
#include "platform/services/AdServices.h"
#include "platform/services/LocalAdProvider.h"
#include "platform/storage/AssetDirectory.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/HeadlessGame.h"
#include "vehicle/RaveltController.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Nine markers exceed the six areas a run may place, so the marker supply does not limit the drawn
// count. Their indices run from 0 to 8.
const char* const NINE_MARKERS =
    R"([[14,0,-6],[-45,0,45],[50,0,50],[-50,0,-50],[50,0,-45],[0,0,60],[-60,0,-6],[90,0,40],[-90,0,-40]])";
// A fragment without its outer braces, to be completed by Layouts(). There is one layout per kind,
// so a test knows which one it will get, and the tests repeat these coordinates as literals:
// moving a piece, zone or fall volume here means changing them there too. The platform's top is at
// 1 + 2/2 = 2, which is why the car is put on it at y = 2.6.
const char* const LAYOUTS = R"(
  "blast": [{"car": {"pos": [104, 0.1, 90], "yaw": 0},
             "spots": [{"pos": [110, 0, 100]}, {"pos": [110, 0, 108]}, {"pos": [118, 0, 100]}, {"pos": [118, 0, 108]}]}],
  "checkpoints": [{"car": {"pos": [-106, 0.1, -20], "yaw": 0},
                   "spots": [{"pos": [-106, 0, 0]}, {"pos": [-106, 0, 15]}, {"pos": [-106, 0, 30]},
                             {"pos": [-106, 0, 45]}, {"pos": [-106, 0, 60]}]}],
  "stunts": [{"car": {"pos": [100, 0.1, -10], "yaw": 180},
              "pieces": [{"pos": [100, 1, -40], "size": [10, 2, 10]}],
              "finish": {"pos": [100, 3.5, -40], "size": [10, 3, 10]},
              "falls": [{"pos": [100, 0.6, -25], "size": [6, 1.2, 6]}]}])";

// Builds a JSON array with one template per kind, in the given order. Kinds are not checked, so a
// test can pass unsupported ones such as 5 or -1; an empty list gives "[]".
std::string Areas(std::initializer_list<int> kinds)
{
    std::string out;
    for (int kind : kinds)
        out += std::string(out.empty() ? "" : ", ") + R"({"kind": )" + std::to_string(kind) +
               R"(, "title": "freeBlastTitle", "description": "freeBlastDescription"})";
    return "[" + out + "]";
}

// Both arguments are pasted in as raw JSON, so they must already be complete arrays.
std::string Layouts(const std::string& markers, const std::string& areas)
{
    return "{\"markers\": " + markers + ", \"areas\": " + areas + "," + LAYOUTS + "}";
}

/// An asset folder with the real assets and a test free-drive layout file.
class TestAssets
{
public:
    TestAssets()
    {
        // The process id keeps test processes running side by side out of each other's folder, and
        // the removal clears what an earlier process with the same id may have left.
        m_root = fs::temp_directory_path() / ("kerbside-free-assets-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "free");
        // The real entries are linked rather than copied. "free" is left out because Write() needs
        // a real folder there; through a link it would overwrite the real layout file. The loop
        // reads the current asset path, so it must run before SetPath below.
        for (const fs::directory_entry& entry : fs::directory_iterator(AssetDirectory::Path()))
            if (entry.path().filename() != "free")
                fs::create_directory_symlink(entry.path(), m_root / entry.path().filename());
        Write(Layouts(NINE_MARKERS, Areas({0})));
        AssetDirectory::SetPath(m_root);
    }
    ~TestAssets()
    {
        // The path is cleared before the folder goes, so it does not point at a deleted place. The
        // error_code overload keeps a failed removal from throwing out of the destructor, and
        // remove_all deletes the links themselves, not the assets behind them.
        AssetDirectory::SetPath({});
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next Boot.
    void Write(const std::string& text) { std::ofstream(m_root / "free" / "challenges.json") << text; }

private:
    fs::path m_root;
};

// Fixture that runs the Free scene headless. Tests act through taps, direct calls on the run
// manager or by moving the car, step the game, and then read the outcome from the state JSON or
// from the manager's own fields.
class FreeRun : public ::testing::Test
{
protected:
    void Boot(std::uint64_t seed = 1)
    {
        // The old game must be gone before the new one is built; assigning straight to the pointer
        // would construct the second while the first still exists. The config and data folders are
        // kept between boots of one test, so tests that compare coins read the starting amount
        // after booting.
        game.reset();
        test::HeadlessGame::Options options;
        options.scene = "Free";
        options.seed = seed;
        options.configDir = base + "/config";
        options.dataDir = base + "/data";
        game = std::make_unique<test::HeadlessGame>(options);
        // A fatal assertion in a helper leaves only that helper: the calling test carries on after
        // it.
        ASSERT_TRUE(game->ok()) << game->bootError();
        ASSERT_NE(m(), nullptr);
        game->StepSeconds(0.5f);
    }
    /// Boots with areas of one kind only, so whichever area is entered offers that kind.
    void BootWithKind(int kind, std::uint64_t seed = 1)
    {
        assets.Write(Layouts(NINE_MARKERS, Areas({kind})));
        Boot(seed);
    }
    void SetUp() override
    {
        base = testing::TempDir() + "kerbside-freerun-" + std::to_string(::getpid());
        // The process id is the same for tests run in one process, so saves from the previous test
        // are removed here.
        fs::remove_all(base);
    }
    void TearDown() override
    {
        game.reset();
        fs::remove_all(base);
    }

    // Looked up on each call because Boot replaces the game; a pointer kept across a boot would
    // belong to the old one.
    GameManagerFree* m() const { return GameManagerFree::instance(); }
    // Returns a fresh copy, so it has to be called again after stepping. Loops first store the
    // array in a local, because a range-for over free()["areas"] would refer into a temporary that
    // is already destroyed.
    nlohmann::json free() { return game->State()["free"]; }
    // A misspelt panel name yields a null value, and get<bool> throws on it, so a typo cannot pass
    // as a closed panel.
    bool panel(const char* name) { return free()["panels"][name].get<bool>(); }
    LocalAdProvider* ads() { return dynamic_cast<LocalAdProvider*>(AdServicesSystem::Sdk()); }
    int coins() { return SaveManager::instance()->PlayerMoney(); }

    /// Offers area `index` as its trigger does when the car drives in.
    FreeChallenge& Offer(int index = 0)
    {
        // The index is the position in challengeObjects, not the marker number. With nine markers
        // a run holds at least three areas, so 0 to 2 are valid for any seed; at() throws beyond
        // the end.
        FreeChallenge* area = m()->challengeObjects.at(std::size_t(index))->GetComponent<FreeChallenge>();
        m()->ShowOffer(*area);
        return *area;
    }
    /// Starts the offered challenge and waits until the controls are back (6.2 s).
    void StartAndWaitForControls()
    {
        game->Tap("StartChallenge");
        // The timer starts at 2.2 s and the controls return at 6.2 s, so about 4.3 s of the
        // challenge are already used when this returns.
        game->StepSeconds(6.5f);
        ASSERT_TRUE(panel("controls"));
    }
    /// Puts the car at rest at `position` (its wheels on the ground), facing +z.
    void PutCar(Vector3 position)
    {
        Rigidbody& body = *m()->carRigidbody;
        // Transform and body are both set so that the two agree on the pose. The velocities are
        // cleared as well, since a new position alone would leave the car moving at its old speed.
        m()->currentCar->transform().SetPositionAndRotation(position, Quat::identity);
        body.SetPosition(position);
        body.SetRotation(Quat::identity);
        body.SetVelocity(Vec::zero);
        body.SetAngularVelocity(Vec::zero);
    }
    // Objects already marked as destroyed are skipped even if they are still listed as children,
    // so a null result means the challenge's objects have been cleaned up.
    GameObject* Holder(const char* name)
    {
        for (Transform* child : m()->transform().children())
            if (child->gameObject().name == name && !child->gameObject().isDestroyed())
                return &child->gameObject();
        return nullptr;
    }
    /// Throws a heavy crate at `target` from 3 m to its -x side at 10 m/s.
    void Throw(const Vector3& target)
    {
        GameObject& crate = GameObject::Create("ThrownCrate");
        // With a half width of 0.4 m the crate's front face starts 2.6 m short of the target's
        // centre and needs about 0.26 s to reach it at 10 m/s. Callers must step at least that
        // long before they read the count.
        crate.transform().SetPosition(target + Vector3(-3.0f, 0.6f, 0.0f));
        crate.AddComponent<BoxCollider>().size = Vector3(0.8f);
        Rigidbody& body = crate.AddComponent<Rigidbody>();
        body.SetMass(200.0f);
        body.SetVelocity(Vector3(10.0f, 0.0f, 0.0f));
    }
    std::vector<Vector3> Barrels()
    {
        std::vector<Vector3> out;
        if (GameObject* holder = Holder("barrels"))
            for (Transform* barrel : holder->transform().children())
                out.push_back(barrel->position());
        return out;
    }

    // Declared before the game so that it is built first and destroyed last: the asset folder
    // exists for as long as a game may read from it.
    TestAssets assets;
    std::string base;
    std::unique_ptr<test::HeadlessGame> game;
};

// --- Placement ----------------------------------------------------------------------------

TEST_F(FreeRun, EveryRunPlacesThreeToSixAreasAtDistinctMarkers)
{
    // Collects the area counts over all twelve seeds; a single value at the end would mean the
    // seed has no influence on the count.
    std::set<int> counts;
    for (std::uint64_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Boot(seed);
        const nlohmann::json areas = free()["areas"];
        ASSERT_GE(areas.size(), 3u);
        ASSERT_LE(areas.size(), 6u);
        counts.insert(int(areas.size()));
        std::set<int> markers;
        for (const nlohmann::json& area : areas)
        {
            markers.insert(area["marker"].get<int>());
            EXPECT_TRUE(area["shown"].get<bool>());
            EXPECT_FALSE(area["played"].get<bool>());
            const int reward = area["reward"].get<int>();
            EXPECT_TRUE(reward == 1000 || reward == 2000 || reward == 3000 || reward == 4000) << reward;
        }
        // The set drops duplicates, so equal sizes prove that no marker was used twice.
        EXPECT_EQ(markers.size(), areas.size()) << "two areas at one marker";
        EXPECT_LE(*markers.rbegin(), 8);
    }
    EXPECT_GT(counts.size(), 1u) << "the count is drawn, not fixed";
}

TEST_F(FreeRun, FewerMarkersThanAreasPlaceOneAreaPerMarker)
{
    const struct
    {
        const char* markers;
        std::size_t most;
    } cases[] = {
        {"[]", 0},
        {"[[14,0,-6]]", 1},
        {"[[14,0,-6],[0,0,60]]", 2},
        {"[[14,0,-6],[0,0,60],[-60,0,-6],[90,0,40],[-90,0,-40]]", 5},
    };
    for (const auto& c : cases)
        for (std::uint64_t seed : {1, 2, 3})
        {
            SCOPED_TRACE(std::string(c.markers) + " seed " + std::to_string(seed));
            assets.Write(Layouts(c.markers, Areas({0})));
            Boot(seed);
            const nlohmann::json areas = free()["areas"];
            EXPECT_LE(areas.size(), c.most);
            // A run draws at least three areas. With five markers the result may therefore be 3, 4
            // or 5, but with two markers any draw is cut to exactly 2.
            if (c.most >= 3)
            {
                EXPECT_GE(areas.size(), 3u);
            }
            else
            {
                EXPECT_EQ(areas.size(), c.most) << "every marker gets an area";
            }
            std::set<int> markers;
            for (const nlohmann::json& area : areas)
                markers.insert(area["marker"].get<int>());
            EXPECT_EQ(markers.size(), areas.size());
        }
}

TEST_F(FreeRun, TemplatesOfUnknownKindsAreLeftOutAndNoTemplatesMeansNoAreas)
{
    // Only kinds 0, 1 and 2 exist. The list {5, 1} must leave areas of kind 1 alone, while {-1, 3}
    // leaves no usable template and must behave like an empty list.
    const struct
    {
        std::string areas;
        std::set<int> kinds;
    } cases[] = {
        {Areas({5, 1}), {1}},
        {Areas({-1, 3}), {}},
        {"[]", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.areas);
        assets.Write(Layouts(NINE_MARKERS, c.areas));
        Boot();
        std::set<int> kinds;
        const nlohmann::json areas = free()["areas"];
        for (const nlohmann::json& area : areas)
            kinds.insert(area["kind"].get<int>());
        // Compared as sets because several areas are made from the same template.
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(areas.empty(), c.kinds.empty());
    }
}

// --- Offer, start, timer ------------------------------------------------------------------

TEST_F(FreeRun, TheOfferShowsTheAreasRewardAndTheStartRunsFadeCountdownAndTimer)
{
    BootWithKind(1);
    FreeChallenge& area = Offer(2);
    game->StepSeconds(0.6f);
    EXPECT_TRUE(panel("offer"));
    EXPECT_EQ(free()["offer"]["reward"], FormatCoins(area.rewardAmount));
    EXPECT_EQ(m()->rewardAmount, area.rewardAmount);
    EXPECT_EQ(m()->challengeIndex, 2);
    // The icons are indexed by kind, so kind 1 must show the second icon and not the first.
    EXPECT_TRUE(m()->icons[1]->activeSelf());
    EXPECT_FALSE(m()->icons[0]->activeSelf());

    game->Tap("StartChallenge");
    game->StepFrames(2);
    nlohmann::json c = free()["challenge"];
    EXPECT_EQ(c["time"], "01:20") << "the timer reads 01:20 at the start";
    EXPECT_EQ(c["progress"], "0/5");
    EXPECT_FALSE(panel("controls"));
    EXPECT_TRUE(panel("fade"));
    const nlohmann::json areas = free()["areas"];
    for (const nlohmann::json& a : areas)
        EXPECT_FALSE(a["shown"].get<bool>()) << "all areas hide while a challenge runs";

    // The two frames stepped after the tap count as well: about 0.03 s plus 2.1 s is 2.13 s, just
    // short of the 2.2 s at which the timer starts.
    game->StepSeconds(2.1f);  // 2.13 s after the start
    EXPECT_FALSE(free()["challenge"]["timerRunning"].get<bool>());
    game->StepSeconds(0.2f);
    EXPECT_TRUE(free()["challenge"]["timerRunning"].get<bool>()) << "the timer starts 2.2 s after the start";
    EXPECT_TRUE(panel("countdown"));
    EXPECT_FALSE(panel("controls"));
    // The display rounds down: 80 - 0.13 = 79.87 reads as 01:19.
    EXPECT_EQ(free()["challenge"]["time"], "01:19") << "0.13 s into the 80";
    game->StepSeconds(3.8f);  // 6.13 s
    EXPECT_FALSE(panel("controls"));
    game->StepSeconds(0.2f);  // 6.33 s
    EXPECT_TRUE(panel("controls")) << "the controls come back 6.2 s after the start";
    // The timer has run for 6.33 - 2.2 = 4.13 s, and 80 - 4.13 = 75.87 reads as 01:15.
    EXPECT_EQ(free()["challenge"]["time"], "01:15");
}

TEST_F(FreeRun, TheSecondsTurnRedAndPulseAtTenSecondsAndSettleWhenTheChallengeEnds)
{
    BootWithKind(0);
    Offer();
    StartAndWaitForControls();
    Text& seconds = *m()->timeSec;
    // Writes the remaining time directly instead of waiting some 65 s. After 0.1 s it is 10.1 and
    // the text must not be red yet; after another 0.3 s it is 9.8 and must be.
    m()->totalTime = 10.2f;
    game->StepSeconds(0.1f);
    EXPECT_NE(seconds.color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    game->StepSeconds(0.3f);
    EXPECT_EQ(seconds.color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    RectTransform& rect = *seconds.gameObject().GetComponent<RectTransform>();
    game->StepSeconds(0.25f);
    EXPECT_GT(rect.localScale().x, 1.02f) << "the seconds pulse";
    // A win ends the pulse: the seconds are back to grey at scale 1 for the next challenge.
    m()->SetCurrentCount(m()->totalCount);
    // The success panel opens half a second after the win, so the step has to be longer than that.
    game->StepSeconds(0.6f);
    EXPECT_TRUE(panel("success"));
    EXPECT_NE(seconds.color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(rect.localScale().x, 1.0f);
}

TEST_F(FreeRun, ATimeOutFailsShowsTheMissedAmountPaysNothingAndAsksForAnInterstitial)
{
    BootWithKind(0);
    const int before = coins();
    FreeChallenge& area = Offer();
    StartAndWaitForControls();
    m()->totalTime = 0.5f;
    game->StepSeconds(0.6f);
    EXPECT_TRUE(panel("failed"));
    EXPECT_FALSE(panel("challengeInfo"));
    EXPECT_EQ(free()["lastResult"], "failed");
    // The failure panel shows plain digits, unlike the offer, which shows the amount through
    // FormatCoins.
    EXPECT_EQ(m()->earnedFailedText->text, std::to_string(area.rewardAmount));
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(Holder("barrels"), nullptr);
    EXPECT_TRUE(ads()->isShowing());
}

// --- Kinds --------------------------------------------------------------------------------

TEST_F(FreeRun, EachKindSendsItsDesignEventWhenItStarts)
{
    const struct
    {
        int kind;
        const char* event;
    } cases[] = {{0, "free_blast"}, {1, "free_cp"}, {2, "free_stunt"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.event);
        BootWithKind(c.kind);
        auto memory = std::make_unique<MemoryAnalyticsSink>();
        // The raw pointer is taken before ownership moves to Analytics, and is used only until the
        // reset at the end of the case.
        MemoryAnalyticsSink* sink = memory.get();
        Analytics::SetSink(std::move(memory));
        if (!Analytics::isInitialized())
            Analytics::Initialize();
        Offer();
        game->Tap("StartChallenge");
        game->StepFrames(2);
        std::vector<std::string> design;
        for (const AnalyticsEvent& event : sink->events)
            if (event.kind == AnalyticsEvent::Kind::Design)
                design.push_back(event.name);
        // Comparing with a one-element list also catches an event that is sent twice.
        EXPECT_EQ(design, std::vector<std::string>{c.event});
        // Analytics is reached through static calls and outlives a single game, so it is reset for
        // each case, after the game that reports to it is gone.
        game.reset();
        Analytics::Reset();
    }
}

TEST_F(FreeRun, BlastWithFourBarrelsShowsZeroOfThreeAndTheThirdHitWinsAndPays)
{
    BootWithKind(0);
    const int before = coins();
    FreeChallenge& area = Offer();
    StartAndWaitForControls();
    EXPECT_EQ(free()["challenge"]["progress"], "0/3");
    // Positions are copied before the first throw, so later throws aim at where the barrels stood,
    // not at where they were knocked to.
    const std::vector<Vector3> barrels = Barrels();
    ASSERT_EQ(barrels.size(), 4u);
    game->StepSeconds(2.0f);
    EXPECT_EQ(m()->currentCount, 0) << "barrels standing on the ground count nothing";

    Throw(barrels[0]);
    game->StepSeconds(1.0f);
    // The second crate goes to the same place as the first, where the struck barrel or the first
    // crate may still be; the count must stay at 1 either way.
    Throw(barrels[0] + Vector3(0.0f, 0.0f, 0.0f));
    game->StepSeconds(1.0f);
    EXPECT_EQ(free()["challenge"]["progress"], "1/3") << "a barrel struck twice counts once";
    Throw(barrels[1]);
    game->StepSeconds(1.0f);
    EXPECT_EQ(free()["challenge"]["progress"], "2/3");
    EXPECT_FALSE(panel("success"));
    Throw(barrels[3]);
    // Long enough for the crate to arrive, but shorter than the half second between the win and
    // its payout, so the settled state can be seen before the panel opens.
    game->StepSeconds(0.3f);
    EXPECT_EQ(free()["challenge"]["progress"], "3/3");
    EXPECT_TRUE(free()["challenge"]["settled"].get<bool>());
    game->StepSeconds(0.5f);
    EXPECT_TRUE(panel("success"));
    EXPECT_EQ(m()->earnedText->text, std::to_string(area.rewardAmount));
    EXPECT_EQ(coins(), before + area.rewardAmount) << "a win pays the amount on offer";
    EXPECT_TRUE(fs::exists(fs::path(base) / "data" / "gd")) << "and saves at once";
    EXPECT_EQ(Holder("barrels"), nullptr);
}

TEST_F(FreeRun, CheckpointsCountOneToFiveThenHideAndWinHalfASecondLater)
{
    BootWithKind(1);
    Offer();
    StartAndWaitForControls();
    const std::vector<Transform*> spots = m()->cpTransforms;
    ASSERT_EQ(spots.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE("spot " + std::to_string(i));
        PutCar(spots[std::size_t(i)]->position() + Vector3(0.0f, 0.6f, 0.0f));
        game->StepFrames(3);
        EXPECT_EQ(free()["challenge"]["progress"], std::to_string(i + 1) + "/5");
        // The spots are 15 m apart in z, so 8 m back from one is still 7 m past the one before:
        // the car is clear of both and only the act of leaving is tested.
        PutCar(spots[std::size_t(i)]->position() + Vector3(0.0f, 0.6f, -8.0f));
        game->StepFrames(3);
        EXPECT_EQ(m()->currentCount, i + 1) << "leaving counts nothing";
    }
    EXPECT_FALSE(m()->cpIcon->activeSelf()) << "the checkpoint goes at 5/5";
    EXPECT_FALSE(panel("success"));
    game->StepSeconds(0.5f);
    EXPECT_TRUE(panel("success"));
}

TEST_F(FreeRun, AStuntIsWonByStoppingAfterTheFinishZoneAndTheCarGoesBackAtRest)
{
    BootWithKind(2);
    const Vector3 before = m()->carRigidbody->position();
    Offer();
    StartAndWaitForControls();
    PutCar(Vector3(100.0f, 2.6f, -40.0f));  // on the platform, inside the zone
    game->StepFrames(3);
    EXPECT_TRUE(free()["challenge"]["stuntCheckArmed"].get<bool>());
    EXPECT_FALSE(free()["challenge"]["settled"].get<bool>()) << "still moving as it lands";
    // The finish zone spans z = -45 to -35, so z = -10 is well outside it. The win must then come
    // from the car standing still with the check armed, not from being in the zone.
    PutCar(Vector3(100.0f, 0.6f, -10.0f));  // out again, on the ground
    game->StepFrames(3);
    EXPECT_TRUE(free()["challenge"]["stuntCheckArmed"].get<bool>()) << "leaving the zone keeps the check armed";
    // Waits on a condition instead of a fixed time because how soon the car comes to rest depends
    // on the physics.
    ASSERT_TRUE(game->StepUntil([&] { return free()["challenge"]["settled"].get<bool>(); }, 4.0f));
    game->StepSeconds(0.55f);
    EXPECT_TRUE(panel("success"));
    EXPECT_EQ(Holder("stunts"), nullptr);
    game->StepSeconds(0.7f);
    EXPECT_LT(Vec::Distance(m()->carRigidbody->position(), before), 1.5f) << "back where the challenge started";
}

TEST_F(FreeRun, AFallFailsAtOnceAndPutsTheCarBackAtPointSixSeconds)
{
    BootWithKind(2);
    const Vector3 before = m()->carRigidbody->position();
    Offer();
    StartAndWaitForControls();
    // Reaching the zone arms the stop check, which gives the failure below something to disarm.
    PutCar(Vector3(100.0f, 2.6f, -40.0f));  // through the finish zone first
    game->StepFrames(3);
    PutCar(Vector3(100.0f, 0.6f, -25.0f));  // into the fall volume
    // Gives the car a speed that would still show after the move back if it were not cleared.
    m()->carRigidbody->SetVelocity(Vector3(0.0f, -6.0f, 4.0f));
    game->StepFrames(2);
    EXPECT_TRUE(panel("failed")) << "a fall fails at once";
    EXPECT_TRUE(panel("fade"));
    EXPECT_FALSE(free()["challenge"]["stuntCheckArmed"].get<bool>()) << "the failure disarms the stop check";
    // With the two frames above this is about 0.53 s after the fall, before the move at 0.6 s; the
    // next step brings it to about 0.68 s.
    game->StepSeconds(0.5f);
    EXPECT_GT(Vec::Distance(m()->carRigidbody->position(), before), 10.0f);
    game->StepSeconds(0.15f);
    EXPECT_LT(Vec::Distance(m()->carRigidbody->position(), before), 1.0f) << "back at 0.6 s, while the screen is dark";
    EXPECT_LT(Vec::Magnitude(m()->carRigidbody->velocity()), 1.0f) << "and without the speed of its fall";
    EXPECT_TRUE(panel("fade"));
}

// --- Settling: one outcome per challenge --------------------------------------------------

TEST_F(FreeRun, AfterASuccessRuleFiresNothingElseDecidesTheChallenge)
{
    const struct
    {
        const char* name;
        int kind;
        // Runs after the challenge is decided but before the success panel opens, the interval in
        // which a second rule could still change the result or pay again.
        std::function<void(GameManagerFree&)> then;
    } cases[] = {
        {"time-out", 0, [](GameManagerFree& m) { m.totalTime = 0.1f; }},
        {"second success", 0, [](GameManagerFree& m) { m.SetCurrentCount(m.totalCount); }},
        {"fall", 2, [](GameManagerFree& m) { m.SetIsFallDown(true); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BootWithKind(c.kind);
        const int before = coins();
        FreeChallenge& area = Offer();
        StartAndWaitForControls();
        // A stunt has no count to fill, so it is won by play: the car lands in the finish zone, is
        // set down again and comes to rest there.
        if (c.kind == 2)
        {
            PutCar(Vector3(100.0f, 2.6f, -40.0f));
            game->StepFrames(3);
            PutCar(Vector3(100.0f, 2.6f, -40.0f));
            ASSERT_TRUE(game->StepUntil([&] { return m()->isSettled(); }, 4.0f));
        }
        else
            m()->SetCurrentCount(m()->totalCount);
        c.then(*m());
        game->StepSeconds(1.0f);
        EXPECT_TRUE(panel("success"));
        EXPECT_FALSE(panel("failed"));
        EXPECT_EQ(free()["lastResult"], "success");
        EXPECT_EQ(coins(), before + area.rewardAmount) << "paid once";
    }
}

TEST_F(FreeRun, StartIsIgnoredWhileAChallengeStartsOrRuns)
{
    BootWithKind(0);
    Offer();
    game->Tap("StartChallenge");
    game->StepFrames(2);
    // The first repeat falls in the fade, the second about 3 s after the start, when the countdown
    // and the timer are running.
    m()->StartChallenge();
    game->StepSeconds(3.0f);
    m()->StartChallenge();
    game->StepFrames(2);
    // Counted by hand because Holder() returns the first match and would not notice a second set
    // of barrels.
    int holders = 0;
    for (Transform* child : m()->transform().children())
        holders += child->gameObject().name == "barrels" && !child->gameObject().isDestroyed() ? 1 : 0;
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(Barrels().size(), 4u);
}

TEST_F(FreeRun, RepeatedFallsFailOnceAndAFailureDuringTheCountdownEndsIt)
{
    BootWithKind(2);
    Offer();
    game->Tap("StartChallenge");
    game->StepSeconds(3.0f);  // the countdown is running
    ASSERT_TRUE(panel("countdown"));
    // Two falls with no frame between them, as when the car touches fall volumes twice in one
    // step.
    m()->SetIsFallDown(true);
    m()->SetIsFallDown(true);
    game->StepFrames(2);
    EXPECT_TRUE(panel("failed"));
    EXPECT_FALSE(panel("countdown")) << "the countdown stops with the failure";
    game->Tap("ChallengeOk");
    game->StepSeconds(0.7f);
    EXPECT_FALSE(panel("failed"));
    m()->SetIsFallDown(true);
    // Runs to about 7.7 s after the start, past the 6.2 s at which the cancelled countdown would
    // have ended.
    game->StepSeconds(4.0f);
    EXPECT_FALSE(panel("failed")) << "a fall outside a challenge fails nothing";
    EXPECT_TRUE(panel("controls")) << "and the failed countdown did not come back for the controls";
}

TEST_F(FreeRun, AStuntStartedAfterAFailedOneIsNotWonAtOnce)
{
    assets.Write(Layouts(NINE_MARKERS, Areas({2})));
    Boot(3);
    Offer(0);
    StartAndWaitForControls();
    PutCar(Vector3(100.0f, 2.6f, -40.0f));
    game->StepFrames(3);
    // Fails the stunt while the stop check is armed; if that state survived, the car standing
    // still at the next start would win immediately.
    m()->SetIsFallDown(true);  // fails with the finish zone reached
    game->StepSeconds(1.5f);
    game->Tap("ChallengeOk");
    game->StepSeconds(1.0f);
    // Area 0 has been played and stays hidden, so the second stunt is offered from another area.
    Offer(1);
    StartAndWaitForControls();
    game->StepSeconds(2.0f);
    EXPECT_FALSE(m()->isSettled()) << "the car at rest at the start does not win the new stunt";
    EXPECT_FALSE(free()["challenge"]["stuntCheckArmed"].get<bool>());
}

TEST_F(FreeRun, PlayedAreasStayHiddenAndTheOthersReturn)
{
    BootWithKind(0, 4);
    // At least three areas are placed, so playing two leaves one or more that must be shown again.
    const std::size_t count = m()->challengeObjects.size();
    for (int played = 0; played < 2; ++played)
    {
        Offer(played);
        StartAndWaitForControls();
        m()->totalTime = 0.1f;
        game->StepSeconds(0.3f);
        game->Tap("ChallengeOk");
        game->StepSeconds(0.6f);
    }
    const nlohmann::json areas = free()["areas"];
    ASSERT_EQ(areas.size(), count);
    for (std::size_t i = 0; i < count; ++i)
    {
        SCOPED_TRACE("area " + std::to_string(i));
        EXPECT_EQ(areas[i]["played"].get<bool>(), i < 2);
        EXPECT_EQ(areas[i]["shown"].get<bool>(), i >= 2);
    }
}

// --- Reset, pause, HUD --------------------------------------------------------------------

TEST_F(FreeRun, ContinuingFromThePauseGivesTheControlsBackOnlyWhereThePlayerHadThem)
{
    const struct
    {
        const char* when;
        // The times are picked from the start sequence: 1 s lies before the countdown begins at
        // 2.2 s, 4 s lies before the controls return at 6.2 s, and 7 s lies after it.
        float secondsAfterStart;  // < 0: no challenge started
        bool controls;
    } cases[] = {
        {"free driving", -1.0f, true},
        {"during the fade", 1.0f, false},
        {"during the countdown", 4.0f, false},
        {"while the challenge runs", 7.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.when);
        BootWithKind(0);
        if (c.secondsAfterStart >= 0.0f)
        {
            Offer();
            game->Tap("StartChallenge");
            game->StepSeconds(c.secondsAfterStart);
        }
        game->KeyTap(Key::Escape);  // the pause button hides with the controls
        game->StepFrames(2);
        ASSERT_TRUE(panel("pause"));
        m()->Continue();
        game->StepFrames(2);
        EXPECT_FALSE(panel("pause"));
        EXPECT_EQ(panel("controls"), c.controls);
    }
}

TEST_F(FreeRun, TwoResetsWithinHalfASecondResetOnce)
{
    Boot();
    const float y0 = m()->carRigidbody->position().y;
    game->Tap("reset");
    game->StepFrames(2);
    const float y1 = m()->carRigidbody->position().y;
    EXPECT_GT(y1, y0 + 1.0f) << "the first press lifts the car";
    EXPECT_FALSE(free()["resetAllowed"].get<bool>());
    // Sets the car down elsewhere on the ground, so that a second lift would show clearly in its
    // height.
    PutCar(Vector3(34.0f, 0.6f, -6.0f));
    game->StepSeconds(0.2f);
    const float settled = m()->carRigidbody->position().y;
    game->Tap("reset");
    game->StepFrames(2);
    // A reset lifts the car by more than 1 m, so the 0.5 m margin allows for settling but not for
    // a second reset. About 0.27 s have passed since the first press.
    EXPECT_LT(m()->carRigidbody->position().y, settled + 0.5f) << "a press within 0.5 s does nothing";
    game->StepSeconds(0.5f);
    EXPECT_TRUE(free()["resetAllowed"].get<bool>());
}

TEST_F(FreeRun, TheBackKeyPausesThroughTheRunManagerAndResumes)
{
    Boot();
    ASSERT_NE(GameUIFree::instance(), nullptr);
    // The HUD and the run manager must share the same input and mirror objects.
    EXPECT_EQ(GameUIFree::instance()->vehicleInput, m()->vehicleInput);
    EXPECT_EQ(GameUIFree::instance()->mirrorMount, m()->mirrorCamTransform);
    game->KeyTap(Key::Escape);
    // Frames still advance while the time scale is 0, which is what lets the second key press be
    // handled.
    game->StepFrames(2);
    EXPECT_TRUE(panel("pause"));
    EXPECT_FALSE(panel("controls"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    game->KeyTap(Key::Escape);
    game->StepFrames(2);
    EXPECT_FALSE(panel("pause"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace kb
