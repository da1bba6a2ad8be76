// The level run of a parking map, on test layouts: the car starts inside its first parking
// place (or next to a wall), so each rule can be reached in a few seconds of play.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

#include <gtest/gtest.h>

#include "data/SaveManager.h"
#include "parking/CarCollision.h"
#include "parking/GameManagers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/AdServices.h"
#include "platform/services/LocalAdProvider.h"
#include "platform/storage/AssetDirectory.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/storage/StoredSettings.h"
#include "services/AdsManager.h"
#include "support/HeadlessGame.h"
#include "vehicle/RaveltController.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Neither object has a position, so the start and the bay share one spot and the car begins inside
// its place.
const char* IN_BAY = R"({"objects": [{"type": "start"}, {"type": "bay"}]})";
// Bays at x 0, 20 and -20, each with an arrow 5 m further along z. The gaps are wide enough that a
// car in one bay touches no other.
const char* THREE_PLACES = R"({"objects": [{"type": "start"}, {"type": "bay"}, {"type": "bay", "pos": [20, 0, 0]},
    {"type": "bay", "pos": [-20, 0, 0]}, {"type": "arrow", "pos": [0, 0, 5]}, {"type": "arrow", "pos": [20, 0, 5]},
    {"type": "arrow", "pos": [-20, 0, 5]}]})";
// The only bay is 20 m behind the start, so a waiting car cannot finish by accident, and the wall
// is 6 m ahead.
const char* WALL_AHEAD = R"({"objects": [{"type": "start"}, {"type": "bay", "pos": [0, 0, -20]},
    {"type": "prop", "prop": "wall", "pos": [0, 0, 6], "size": [8, 2, 0.3]}]})";

/// An asset folder with the real cars and catalogues and a test Industrial catalogue.
class TestAssets
{
public:
    TestAssets()
    {
        m_root = fs::temp_directory_path() / ("kerbside-parking-assets-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "levels" / "industrial");
        // Read before SetPath below replaces it, since the links must point at the real folders.
        const fs::path real = AssetDirectory::Path();
        for (const char* folder : {"cars", "catalogue", "Localization", "ui", "sounds"})
            if (fs::exists(real / folder))
                fs::create_directory_symlink(real / folder, m_root / folder);
        Write("inbay.json", IN_BAY);
        Write("three.json", THREE_PLACES);
        Write("wall.json", WALL_AHEAD);
        // Level k: prizes and layouts chosen per rule under test.
        std::string levels;
        // Entry 0 is the tutorial, so an entry's index is also its level number, up to 25.
        for (int k = 0; k <= 25; ++k)
        {
            // Level 2 has three places, levels 3 and 4 the wall, and the others start in the bay.
            const char* layout = k == 2 ? "three.json" : (k == 3 || k == 4) ? "wall.json" : "inbay.json";
            // 501 and 500 lie on either side of the limit for the double-coins offer, and 1000
            // needs a thousands separator. The rest pay 100 plus the level, such as 107 for level
            // 7, so a wrong level shows in the amount paid.
            int prize = k == 5 ? 501 : k == 6 ? 500 : k == 25 ? 1000 : 100 + k;
            levels += std::string(k ? "," : "") + R"({"name": ")" + std::to_string(k) + R"(", "prize": )" +
                      std::to_string(prize) + R"(, "layout": ")" + layout + "\"}";
        }
        Write("catalogue.json", R"({"parkedCars": ["car10"], "levels": [)" + levels + "]}");
        // Done last, when the files it leads to are all written.
        AssetDirectory::SetPath(m_root);
    }
    ~TestAssets()
    {
        // Reset first, so the path no longer names the folder about to be deleted.
        AssetDirectory::SetPath({});
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

private:
    void Write(const char* name, const std::string& text)
    {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before anything reads it.
        std::ofstream(m_root / "levels" / "industrial" / name) << text;
    }
    fs::path m_root;
};

// Boots the whole game without a window on the test catalogue and plays it through taps, drags and
// frames. Tests read the outcome from the state the game reports and reach into the manager when a
// rule needs an exact moment.
class LevelRun : public ::testing::Test
{
protected:
    /// Boots Industrial at `level` with the driving tutorial already seen (unless `fresh`).
    void Boot(int level, bool tutorialSeen = true, std::uint64_t seed = 1)
    {
        // The old game has to be gone before the new one is built. Assigning directly would
        // construct the second while the first still lived, and both share static instances.
        game.reset();
        test::HeadlessGame::Options options;
        options.scene = "Industrial";
        options.level = level;
        options.seed = seed;
        options.configDir = configDir;
        // The folders stay the same for the whole test, so a second Boot finds what the first one
        // saved.
        options.dataDir = dataDir;
        fs::create_directories(configDir);
        // Written before the game is built, so the setting is there from the first read.
        if (tutorialSeen)
            std::ofstream(fs::path(configDir) / "settings.json") << R"({"tutorial_game": 1})";
        game = std::make_unique<test::HeadlessGame>(options);
        // A failed ASSERT leaves just this helper; the calling test goes on to its next line.
        ASSERT_TRUE(game->ok()) << game->bootError();
        ASSERT_NE(manager(), nullptr);
    }
    void SetUp() override
    {
        std::string base = testing::TempDir() + "kerbside-levelrun-" + std::to_string(::getpid());
        // Starts from an empty folder, so neither coins nor unlocked levels carry over from an
        // earlier run.
        fs::remove_all(base);
        configDir = base + "/config";
        dataDir = base + "/data";
    }
    void TearDown() override
    {
        // The game is ended before its folders are removed, so it cannot write into them
        // afterwards.
        game.reset();
        fs::remove_all(fs::path(configDir).parent_path());
    }

    // Null once the level's manager has been destroyed, so tests that cross a scene change check
    // it first.
    ParkingLevelManager* manager() const { return GameManagerIndustrial::instance(); }
    // A fresh snapshot on each call. A copy kept across frames would show old values.
    nlohmann::json level() { return game->State()["level"]; }
    bool panel(const char* name) { return level()["panels"][name].get<bool>(); }
    /// Waits for the car to settle inside its place: both flags set and standing still for
    /// half a second (a car just placed is at rest for a moment before it drops onto its wheels).
    bool WaitParkedInPlace()
    {
        // Counts frames in a row. One moving frame sets it back to 0, so the short rest before the
        // drop cannot add up to the 30 needed, half a second at 60 fps.
        int stillFrames = 0;
        return game->StepUntil(
            [&] {
                nlohmann::json l = level();
                auto* body = manager()->level.carRigidbody;
                bool parked = l["triggerFront"].get<bool>() && l["triggerBack"].get<bool>() &&
                              Vec::Magnitude(body->velocity()) < ParkingLevelManager::STANDING_SPEED;
                stillFrames = parked ? stillFrames + 1 : 0;
                return stillFrames >= 30;
            },
            5.0f);
    }
    /// Moves the gear selector to P as a finger would (up from D).
    void ShiftToP() { game->Drag("gearSelector", Vector2(0.0f, 160.0f), 0.2f); game->StepSeconds(0.4f); }
    void ShiftToD() { game->Drag("gearSelector", Vector2(0.0f, -160.0f), 0.2f); game->StepSeconds(0.4f); }
    /// Puts the car at rest at a world position (facing +z), as if it had been driven there.
    void PlaceCar(Vector3 position)
    {
        Transform& car = manager()->level.currentCar->transform();
        // Adds the car's current height to the position, so callers pass y 0 and the car stays on
        // its wheels.
        car.SetPositionAndRotation(position + Vector3(0.0f, car.position().y, 0.0f), Quat::identity);
        // Both velocities are cleared, since motion left from before would keep the car from
        // counting as standing.
        manager()->level.carRigidbody->SetVelocity(Vector3(0.0f));
        manager()->level.carRigidbody->SetAngularVelocity(Vector3(0.0f));
    }
    // Null if the ad service in use is not the local provider.
    LocalAdProvider* ads() { return dynamic_cast<LocalAdProvider*>(AdServicesSystem::Sdk()); }

    // Declared before the game and so destroyed after it: the asset folder exists for as long as
    // the game may read from it.
    TestAssets assets;
    std::string configDir, dataDir;
    std::unique_ptr<test::HeadlessGame> game;
};

TEST_F(LevelRun, OnePlaceStandingInDShowsTheHintThenPInCompletesPaysUnlocksAndSaves)
{
    Boot(1);
    // This is the index of the last place, not the number of places: 0 for one place, 2 for three.
    EXPECT_EQ(level()["finishCount"], 0);
    ASSERT_TRUE(WaitParkedInPlace());
    game->StepFrames(2);
    EXPECT_TRUE(panel("gearHint")) << "standing in the place in D shows the hint";
    EXPECT_FALSE(fs::exists(fs::path(dataDir) / "gd")) << "nothing saved before the level is won";

    ShiftToP();
    EXPECT_TRUE(panel("success"));
    EXPECT_FALSE(panel("gearHint"));
    EXPECT_FALSE(panel("tick")) << "one place: no tick";
    EXPECT_FALSE(level()["updateControl"].get<bool>());
    EXPECT_EQ(level()["labels"]["nextLevel"], "2");
    EXPECT_EQ(level()["labels"]["earnedGold"], "0") << "the coins count up as the panel enters";
    // 4000 coins at the start plus the prize of 101 for level 1. The balance is raised in one go,
    // while the label still shows 0 and climbs later.
    EXPECT_EQ(SaveManager::instance()->PlayerMoney(), 4101) << "paid at once, whatever the count shows";
    game->StepSeconds(1.5f);
    EXPECT_EQ(level()["labels"]["earnedGold"], "101");
    EXPECT_EQ(SaveManager::instance()->unlockedIndustrial(), 2);
    EXPECT_TRUE(fs::exists(fs::path(dataDir) / "gd"));
}

TEST_F(LevelRun, AHitInTheFrameTheCarStandsParkedEndsTheLevelWithoutPaying)
{
    Boot(1);
    ASSERT_TRUE(WaitParkedInPlace());
    // Shifting to P runs frames, and the level would be won in one of them. With the checks held
    // off, both the gear and the hit are waiting when they resume.
    manager()->updateControl = false;  // P and the hit reach the checks in the same frame
    ShiftToP();
    CarCollision::OnHitAction();
    manager()->updateControl = true;
    game->StepFrames(1);
    EXPECT_TRUE(panel("gameOver"));
    EXPECT_FALSE(panel("success")) << "the hit settled the level";
    // Still the starting amount, so no part of the prize was paid.
    EXPECT_EQ(SaveManager::instance()->PlayerMoney(), 4000);
    EXPECT_EQ(SaveManager::instance()->unlockedIndustrial(), 1);
    EXPECT_FALSE(fs::exists(fs::path(dataDir) / "gd")) << "nothing saved for a lost level";
    game->StepSeconds(2.0f);
    EXPECT_FALSE(panel("success"));
}

TEST_F(LevelRun, APrizeOnTopOfNearlyTheIntRangeKeepsTheCoinsAtTheMaximumAndSavesThem)
{
    Boot(1);
    // The prize of 101 would make 2,147,483,701, which is 54 more than a 32-bit int can hold. The
    // sum must stop at the maximum and not wrap to a negative number.
    SaveManager::instance()->SetPlayerMoney(2'147'483'600);
    ASSERT_TRUE(WaitParkedInPlace());
    ShiftToP();
    ASSERT_TRUE(panel("success"));
    EXPECT_EQ(SaveManager::instance()->PlayerMoney(), SaveManager::MAX_PLAYER_MONEY);
    // Reads the save file itself, so the check does not rely on the value the manager holds in
    // memory.
    SaveFileStore::ReadResult saved = SaveFileStore::Read("gd", {true, SaveManager::EncodePassword()});
    ASSERT_EQ(saved.status, SaveFileStore::ReadStatus::Ok);
    EXPECT_EQ(saved.record["playerMoney"], SaveManager::MAX_PLAYER_MONEY);
}

TEST_F(LevelRun, AnOlderLevelPaysAgainButUnlocksNothing)
{
    Boot(7);
    // Winning level 7 would unlock level 8. With 9 already open the stored number must not go
    // down.
    SaveManager::instance()->unlockedIndustrial() = 9;
    ASSERT_TRUE(WaitParkedInPlace());
    ShiftToP();
    ASSERT_TRUE(panel("success"));
    EXPECT_EQ(SaveManager::instance()->unlockedIndustrial(), 9);
    EXPECT_EQ(SaveManager::instance()->PlayerMoney(), 4000 + 107);
}

TEST_F(LevelRun, ExactlyTheStandingSpeedDoesNotCountAsStanding)
{
    Boot(1);
    ASSERT_TRUE(WaitParkedInPlace());
    manager()->updateControl = false;  // the checks below are run by hand
    ShiftToP();
    Rigidbody* body = manager()->level.carRigidbody;
    // The comparison is strict: 0.01 itself fails and 0.0099 passes.
    body->SetVelocity(Vector3(0.01f, 0.0f, 0.0f));
    // Called directly with no frame in between, so physics cannot change the velocity just set.
    manager()->CheckFinish();
    EXPECT_FALSE(panel("success")) << "0.01 m/s is not standing";
    body->SetVelocity(Vector3(0.0099f, 0.0f, 0.0f));
    manager()->CheckFinish();
    EXPECT_TRUE(panel("success"));
}

TEST_F(LevelRun, ThreePlacesTickMoveTheMarkerAndRearmAfterOneAndAHalfSeconds)
{
    Boot(2);
    EXPECT_EQ(level()["finishCount"], 2);
    ASSERT_TRUE(WaitParkedInPlace());
    ShiftToP();
    EXPECT_TRUE(panel("tick"));
    // After the first place the index goes from 0 to 1, and the level ends when the place with
    // index 2 is done.
    EXPECT_EQ(level()["currentFinishIndex"], 1);
    EXPECT_FALSE(panel("success"));
    Vector3 marker = manager()->level.finish->transform().position();
    EXPECT_NEAR(marker.x, 20.0f, 1e-3f) << "the marker moved to the second place";
    EXPECT_TRUE(manager()->level.tempArrows[1]->activeSelf());
    EXPECT_FALSE(manager()->level.tempArrows[0]->activeSelf());

    // Parked in the second place in P at once: disarmed until 1.5 s after the first.
    PlaceCar(Vector3(20.0f, 0.0f, 0.0f));
    // The shift took 0.6 s in all, so at most 1.4 s have passed since the tick, still short of
    // 1.5.
    game->StepSeconds(0.8f);
    EXPECT_EQ(level()["currentFinishIndex"], 1) << "still re-arming";
    ASSERT_TRUE(game->StepUntil([&] { return level()["currentFinishIndex"].get<int>() == 2; }, 2.0f));
    EXPECT_TRUE(panel("tick")) << "the second place ticks too";
    // Longer than the 1.5 s of re-arming, so the tick must be gone.
    game->StepSeconds(1.6f);
    EXPECT_FALSE(panel("tick")) << "the tick hides when the checks re-arm";

    PlaceCar(Vector3(-20.0f, 0.0f, 0.0f));
    ASSERT_TRUE(game->StepUntil([&] { return panel("success"); }, 4.0f));
}

TEST_F(LevelRun, ContinueOfferComesFromLevelFourAfterSixteenSecondsAndOnlyOnce)
{
    struct Case
    {
        const char* name;
        int level;
        int framesBeforeHit;  // frames of live play before the hit; 960 at 60 fps are exactly 16 s
        bool offers;
    };
    const Case cases[] = {
        {"level 4 just before 16 s", 4, 959, false},
        {"level 4 at exactly 16 s", 4, 960, true},
        {"level 3 never", 3, 1200, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Boot(c.level);
        game->StepFrames(c.framesBeforeHit);
        // Makes sure a video is ready. A missing offer can then be blamed on the level or the time
        // and not on the ads.
        ASSERT_TRUE(AdsManager::instance()->IsRewardedReady());
        CarCollision::OnHitAction();  // the car touches an obstacle in this frame
        game->StepFrames(1);
        EXPECT_EQ(panel("watchContinue"), c.offers);
        // Exactly one of the two panels may answer a hit.
        EXPECT_EQ(panel("gameOver"), !c.offers);
        EXPECT_FALSE(panel("controls"));
    }

    // Accept: the video is watched to its end, the level goes on, a second hit ends it.
    Boot(4);
    game->StepFrames(960);
    CarCollision::OnHitAction();
    game->StepFrames(1);
    ASSERT_TRUE(panel("watchContinue"));
    // From here the video plays. The wait below ends when the level's own checks run again, which
    // shows that the reward was handled.
    game->Tap("watchContinueButton");
    ASSERT_TRUE(game->StepUntil([&] { return level()["updateControl"].get<bool>(); }, 8.0f));
    EXPECT_TRUE(panel("controls"));
    EXPECT_FALSE(level()["isCarHit"].get<bool>());
    game->StepFrames(30);
    CarCollision::OnHitAction();
    game->StepFrames(1);
    EXPECT_TRUE(panel("gameOver"));
    EXPECT_FALSE(panel("watchContinue")) << "only one continue per level";
}

/// How many handlers the rewarded-video notifications and the car-hit notification hold.
struct Listeners
{
    // The members are filled by their initialisers, so making a Listeners object is what takes the
    // count. A later Listeners() counts anew.
    std::size_t failed = AdsManager::OnRewardedFailedAction.size();
    std::size_t paid = AdsManager::OnRewardUserAction.size();
    std::size_t closed = AdsManager::OnRewardedClose.size();
    std::size_t carHit = CarCollision::OnCarHitAction.size();
    // Compares all four counts, so one handler too many or too few anywhere is a difference.
    bool operator==(const Listeners&) const = default;
    // Lets a failed comparison print the counts by name.
    friend std::ostream& operator<<(std::ostream& out, const Listeners& l)
    {
        return out << "failed " << l.failed << ", paid " << l.paid << ", closed " << l.closed << ", car hit " << l.carHit;
    }
};

TEST_F(LevelRun, APaidOutContinueLetsGoOfEveryOutcomeHandler)
{
    Boot(4);
    game->StepFrames(960);
    CarCollision::OnHitAction();
    game->StepFrames(1);
    ASSERT_TRUE(panel("watchContinue"));
    // Taken while the offer is open and before the tap, so it already includes the manager's
    // car-hit handler but none for the video's outcome.
    const Listeners before;
    game->Tap("watchContinueButton");
    game->StepFrames(2);
    ASSERT_TRUE(ads()->isShowing());
    EXPECT_EQ(AdsManager::OnRewardUserAction.size(), before.paid + 1) << "the manager waits for the outcome";
    ASSERT_TRUE(game->StepUntil([&] { return level()["updateControl"].get<bool>(); }, 8.0f));
    EXPECT_EQ(Listeners(), before) << "the first outcome dropped all three handlers";
    // Raised by hand after the reward was handled. A close handler still connected could end the
    // level that has just been continued.
    AdsManager::OnRewardedClose.Invoke();  // a late close reaches nothing
    game->StepFrames(1);
    EXPECT_FALSE(panel("gameOver"));
}

TEST_F(LevelRun, AManagerDestroyedWhileTheVideoShowsIsNotCalledByItsOutcome)
{
    // Taken before a level exists, so it is the count to come back to once the manager is gone.
    const Listeners withoutLevel;
    Boot(4);
    game->StepFrames(960);
    CarCollision::OnHitAction();
    game->StepFrames(1);
    game->Tap("watchContinueButton");
    game->StepFrames(2);
    ASSERT_TRUE(ads()->isShowing());

    Destroy(manager()->gameObject());
    // Gives the destruction a frame to take effect before the handlers are counted.
    game->StepFrames(1);
    EXPECT_EQ(manager(), nullptr);
    EXPECT_EQ(Listeners(), withoutLevel) << "nothing of the destroyed manager is left connected";
    // The video plays to its end: its reward and close go to no one.
    ASSERT_TRUE(game->StepUntil([&] { return !ads()->isShowing(); }, 8.0f));
    // A leftover connection would call into the destroyed manager here, so getting through this
    // frame is itself the check.
    CarCollision::OnHitAction();
    game->StepFrames(1);
}

TEST_F(LevelRun, ContinueOfferLeftAloneTurnsIntoGameOverAfterFourSeconds)
{
    Boot(4);
    game->StepFrames(960);
    CarCollision::OnHitAction();
    game->StepFrames(1);
    ASSERT_TRUE(panel("watchContinue"));
    // 3.9 s and then 0.2 s put the two checks on either side of the 4 s limit.
    game->StepSeconds(3.9f);
    EXPECT_TRUE(panel("watchContinue"));
    game->StepSeconds(0.2f);
    EXPECT_FALSE(panel("watchContinue"));
    EXPECT_TRUE(panel("gameOver"));
}

TEST_F(LevelRun, GameOverAsksForAnInterstitialHalfTheTime)
{
    int shown = 0;
    const int runs = 8;
    for (int seed = 1; seed <= runs; ++seed)
    {
        // A different seed for each run gives the random choice a chance to fall both ways, while
        // fixed seeds keep the test repeatable.
        Boot(3, true, std::uint64_t(seed));
        game->StepSeconds(2.0f);  // the interstitial has loaded by now
        CarCollision::OnHitAction();
        game->StepFrames(1);
        ASSERT_TRUE(panel("gameOver"));
        shown += ads()->isShowing() ? 1 : 0;
    }
    // Asks for at least one and at most seven of the eight, not for exactly half, which so few
    // runs could easily miss.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, runs);
}

TEST_F(LevelRun, DoubleCoinsFromAPrizeOf501CountsUpTo1002)
{
    Boot(5);
    ASSERT_TRUE(WaitParkedInPlace());
    // Dragged here without ShiftToP, whose extra 0.4 s would blur the moment the panel appeared.
    // The 1.2 s and 0.2 s below are measured from that moment and bracket the offer at 1.3 s.
    game->Drag("gearSelector", Vector2(0.0f, 160.0f), 0.2f);
    ASSERT_TRUE(game->StepUntil([&] { return panel("success"); }, 1.0f));
    game->StepSeconds(1.2f);
    EXPECT_FALSE(panel("doubleGold"));
    game->StepSeconds(0.2f);
    EXPECT_EQ(level()["labels"]["earnedGold"], "501") << "counted up before the offer comes";
    ASSERT_TRUE(panel("doubleGold")) << "the offer comes 1.3 s after the success panel";
    game->StepSeconds(0.6f);  // past its pop-in
    // A player taps it once the success interstitial (shown half the time) is closed.
    ASSERT_TRUE(game->StepUntil([&] { return !ads()->isShowing(); }, 4.0f));
    ASSERT_TRUE(panel("doubleGold"));
    game->Tap("doubleCoinsButton");
    // The limit covers both the video and the count-up that follows it.
    ASSERT_TRUE(game->StepUntil([&] { return level()["labels"]["earnedGold"] == "1002"; }, 10.0f));
    EXPECT_EQ(level()["countValDouble"], 1002);
    // The prize is paid twice, 501 and another 501, so the balance is 5002.
    EXPECT_EQ(SaveManager::instance()->PlayerMoney(), 4000 + 1002);
}

/// Screen-pixel box of a UI object.
struct ScreenBox
{
    Vector2 min, max;
};

ScreenBox BoxOf(const GameObject& object)
{
    Vector3 corners[4];
    object.GetComponent<RectTransform>()->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonal opposites. Taking the smaller and larger of each coordinate
    // gives a proper box whichever way they lie.
    return {{std::min(corners[0].x, corners[2].x), std::min(corners[0].y, corners[2].y)},
            {std::max(corners[0].x, corners[2].x), std::max(corners[0].y, corners[2].y)}};
}

bool Overlap(const ScreenBox& a, const ScreenBox& b)
{
    // Strict comparisons, so boxes that merely share an edge do not overlap: one ending at x 300
    // may sit beside one starting there.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(LevelRun, TheDoubleCoinsOfferCoversNothingOfTheSuccessPanelAndItsButtonsStayPressable)
{
    Boot(5);
    ASSERT_TRUE(WaitParkedInPlace());
    ShiftToP();
    ASSERT_TRUE(panel("success"));
    ASSERT_TRUE(game->StepUntil([&] { return panel("doubleGold"); }, 2.0f));
    game->StepSeconds(0.6f);  // past its pop-in
    ASSERT_TRUE(game->StepUntil([&] { return !ads()->isShowing(); }, 4.0f));
    ASSERT_TRUE(panel("doubleGold"));

    const ScreenBox offer = BoxOf(*game->Find("DoubleGold"));
    const Vector2 screen = Canvas::screenSize();
    EXPECT_GE(offer.min.x, 0.0f);
    EXPECT_GE(offer.min.y, 0.0f);
    EXPECT_LE(offer.max.x, screen.x) << "the whole offer is on screen";
    EXPECT_LE(offer.max.y, screen.y);
    for (const char* part : {"Stars", "SuccessInfo", "nextLevelButton", "successRestart", "successMenu", "successGarage"})
    {
        SCOPED_TRACE(part);
        GameObject* object = game->Find(part);
        // Stops at a missing part, since the next line reads through the pointer.
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(Overlap(offer, BoxOf(*object)));
    }

    // A finger on the middle buttons presses them, not the offer.
    game->Tap("successRestart");
    game->StepFrames(3);
    EXPECT_FALSE(panel("success")) << "the level started again";
}

TEST_F(LevelRun, DoubledCoinsCountUpInPlainDecimalsFromTheSeparatedPrize)
{
    Boot(25);
    // Boot selects the level but does not unlock it, so the progress of a player on level 25 is
    // set by hand.
    SaveManager::instance()->unlockedIndustrial() = 25;
    ASSERT_TRUE(WaitParkedInPlace());
    ShiftToP();
    ASSERT_TRUE(game->StepUntil([&] { return panel("doubleGold"); }, 2.0f));
    game->StepSeconds(0.6f);
    ASSERT_TRUE(game->StepUntil([&] { return !ads()->isShowing(); }, 4.0f));
    EXPECT_EQ(level()["labels"]["earnedGold"], "1,000");
    game->Tap("doubleCoinsButton");
    ASSERT_TRUE(game->StepUntil([&] { return level()["countValDouble"] == 2000; }, 10.0f));
    // The value has reached 2000; one more frame lets the label show it.
    game->StepFrames(1);
    EXPECT_EQ(level()["labels"]["earnedGold"], "2000") << "the count-up writes plain decimals";
}

TEST_F(LevelRun, APrizeOf500OffersNoDoubleCoins)
{
    Boot(6);
    ASSERT_TRUE(WaitParkedInPlace());
    ShiftToP();
    ASSERT_TRUE(panel("success"));
    // Well past the 1.3 s at which an offer would have come.
    game->StepSeconds(3.0f);
    EXPECT_FALSE(panel("doubleGold"));
}

TEST_F(LevelRun, TheLastLevelShowsADashAndNextLevelGoesToTheStartScene)
{
    Boot(25);
    SaveManager::instance()->unlockedIndustrial() = 25;
    ASSERT_TRUE(WaitParkedInPlace());
    ShiftToP();
    ASSERT_TRUE(panel("success"));
    EXPECT_EQ(level()["labels"]["nextLevel"], "-");
    // One above the last index, 25, although the catalogue has no level 26. Code that uses this
    // number as a level has to allow for that.
    EXPECT_EQ(SaveManager::instance()->unlockedIndustrial(), 26);
    game->StepSeconds(2.0f);  // past the panel's entrance and its count-up
    EXPECT_EQ(level()["labels"]["earnedGold"], "1,000");
    game->Tap("nextLevelButton");
    game->StepFrames(3);
    EXPECT_EQ(game->engine().activeScene().name(), "Start");
}

TEST_F(LevelRun, NextLevelRaisesTheSelectedLevelAndReloads)
{
    Boot(1);
    ASSERT_TRUE(WaitParkedInPlace());
    ShiftToP();
    game->StepSeconds(2.0f);
    game->Tap("nextLevelButton");
    game->StepFrames(3);
    ASSERT_NE(manager(), nullptr);
    EXPECT_EQ(game->engine().activeScene().name(), "Industrial");
    EXPECT_EQ(level()["level"], 2);
    // Level 2 is the one with three places, so this shows that its layout was built and not just
    // its number raised.
    EXPECT_EQ(level()["finishCount"], 2);
}

TEST_F(LevelRun, PauseFreezesTheLevelClockAndContinueResumesIt)
{
    Boot(4);
    game->StepSeconds(1.0f);
    game->Tap("pause");
    game->StepFrames(2);
    EXPECT_TRUE(panel("pause"));
    EXPECT_FALSE(panel("controls"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    float before = level()["levelTimeForRewarded"];
    // Frames keep running during the pause; it is the scaled time that stands still, and the level
    // clock with it.
    game->StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(level()["levelTimeForRewarded"].get<float>(), before);
    game->Tap("continueButton");
    game->StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // A little less than the full second, to allow for frames spent on the tap itself.
    EXPECT_GT(level()["levelTimeForRewarded"].get<float>(), before + 0.9f);
}

TEST_F(LevelRun, PauseThenMenuLeavesAtNormalTime)
{
    Boot(1);
    game->StepSeconds(0.5f);
    game->Tap("pause");
    game->StepFrames(2);
    game->Tap("pauseMenu");
    game->StepFrames(3);
    EXPECT_EQ(game->engine().activeScene().name(), "Start");
    // The time scale is global and outlives the scene. Left at 0 it would freeze the start scene
    // as well.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(LevelRun, AFreshInstallBuildsTheTutorialLayoutWithTheSelectedPrizeAndRestartBuildsTheLevel)
{
    Boot(7, false);
    // The layout comes from entry 0 while the prize is still that of the selected level: 100 plus
    // 7.
    EXPECT_EQ(level()["levelIndex"], 0);
    EXPECT_EQ(level()["levelPrize"], 107);
    // The tutorial stores its key when it starts; a restart then builds the selected level.
    StoredSettings::SetInt("tutorial_game", 1);
    game->Tap("pause");
    game->StepFrames(2);
    game->Tap("pauseRestart");
    game->StepFrames(3);
    EXPECT_EQ(level()["levelIndex"], 7);
}

}  // namespace
}  // namespace kb
