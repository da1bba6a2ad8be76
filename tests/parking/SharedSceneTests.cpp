// The shared level scene: the spawn manager's choice of catalogue entry per map, and the HUD's
// reset lockout.
#include <gtest/gtest.h>

#include "data/SaveManager.h"
#include "menus/GameMode.h"
#include "parking/FinishMarker.h"
#include "parking/GameUI.h"
#include "parking/InstantiateManager.h"
#include "parking/LevelMarkers.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "support/EngineFixture.h"
#include "vehicle/RaveltController.h"

namespace kb {
namespace {

// The entry's name and prize are the same number, so a prize read back tells which entry was
// chosen. The layout is a callback that captures nothing: it creates its start and finish children
// only when it is called with a root object, so entries can fill a catalogue without putting
// anything into the scene.
Levels Entry(int prize)
{
    return Levels{std::to_string(prize), prize, {"layout", [](GameObject& root) {
                                                     GameObject::Create("start", &root.transform()).AddComponent<CarPosition>();
                                                     GameObject::Create("place", &root.transform()).AddComponent<FinishPosition>();
                                                 }}};
}

class SharedScene : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        engine->AddSystem<PhysicsSystem>();
        engine->AddSystem<TweenSystem>();
        // The process id in the name keeps test processes that run side by side from sharing one
        // settings folder.
        folder = testing::TempDir() + "kerbside-shared-" + std::to_string(::getpid());
        StoredSettings::SetDirectory(folder);
        // Clears the folder only after it has been selected, so values left by an earlier run
        // under the same process id cannot leak in.
        StoredSettings::DeleteAll();
        save = &GameObject::Create("save").AddComponent<SaveManager>();
        save->ownedCarIndex = 0;
    }
    void TearDown() override
    {
        // Must come before the directory is switched back, or it would erase the settings of
        // another directory and leave the test's own behind.
        StoredSettings::DeleteAll();
        StoredSettings::SetDirectory({});
        EngineFixture::TearDown();
    }
    /// A catalogue whose entries' prizes name them: Industrial k -> 100 + k, NightCity level k
    /// (entry k - 1) -> 200 + k, BackStreet level k -> 300 + k.
    InstantiateManager& Spawn()
    {
        InstantiateManager& spawn = GameObject::Create("spawn").AddComponent<InstantiateManager>();
        return spawn;
    }
    LevelData Catalogue()
    {
        LevelData data;
        data.finishObject = FinishMarker::Template();
        // Starts at 0 because Industrial keeps its tutorial entry at index 0, which makes its
        // level numbers equal to its indexes. The other two maps have no such entry and start at
        // level 1.
        for (int k = 0; k <= 3; ++k)
            data.LevelsOf(Enums::GameModes::Industrial).push_back(Entry(100 + k));
        for (int k = 1; k <= 3; ++k)
        {
            data.LevelsOf(Enums::GameModes::NightCity).push_back(Entry(200 + k));
            data.LevelsOf(Enums::GameModes::BackStreet).push_back(Entry(300 + k));
        }
        return data;
    }

    std::string folder;
    SaveManager* save = nullptr;
};

TEST_F(SharedScene, TheMapAndLevelPickTheEntryAndItsPrize)
{
    struct Case
    {
        const char* name;
        Enums::GameModes map;
        bool tutorialSeen;
        int level;
        int prize;
    };
    // In the second row level 2 is selected, yet prize 100 is expected: while the tutorial is
    // unseen, the selected level is overridden on Industrial.
    const Case cases[] = {
        {"Industrial by level number", Enums::GameModes::Industrial, true, 2, 102},
        {"Industrial on a fresh install: the tutorial entry and its own prize", Enums::GameModes::Industrial, false, 2, 100},
        {"NightCity level 1 is entry 0", Enums::GameModes::NightCity, true, 1, 201},
        {"BackStreet level 3 is entry 2", Enums::GameModes::BackStreet, true, 3, 303},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameMode::gameModes() = c.map;
        // Both branches touch the key because the store outlives a loop pass: without the delete,
        // the second row would still see the 1 stored by the first.
        if (c.tutorialSeen)
            StoredSettings::SetInt("tutorial_game", 1);
        else
            StoredSettings::DeleteKey("tutorial_game");
        save->selectedLevel = c.level;
        InstantiateManager probe;  // not placed: only the selection is asked for
        probe.levelData = Catalogue();
        const Levels* entry = nullptr;
        std::string problem;
        // A fatal assertion, since the entry pointer is dereferenced straight after it.
        ASSERT_TRUE(probe.SelectEntry(entry, problem)) << problem;
        EXPECT_EQ(entry->levelPrize, c.prize);
        EXPECT_EQ(probe.levelPrize, c.prize);
    }
    InstantiateManager probe;
    probe.levelData = Catalogue();
    GameMode::gameModes() = Enums::GameModes::NightCity;
    // NightCity has three entries here, so level 9 is out of range. The selection must fail and
    // name both map and level in its message.
    save->selectedLevel = 9;
    const Levels* entry = nullptr;
    std::string problem;
    EXPECT_FALSE(probe.SelectEntry(entry, problem));
    EXPECT_NE(problem.find("NightCity level 9"), std::string::npos) << problem;
}

TEST_F(SharedScene, ResetPressedTwiceWithinTwoSecondsResetsOnce)
{
    StoredSettings::SetInt("tutorial_game", 1);
    save->selectedLevel = 1;
    {
        // The manager's catalogue and car list are assigned after AddComponent, so the objects are
        // built inside one scope and the spawned car is looked up only once that scope has closed.
        Scene::BuildScope scope(scene());
        InstantiateManager& spawn = Spawn();
        spawn.levelData = Catalogue();
        spawn.playerCars.cars = {"car10"};
        GameObject::Create("hud").AddComponent<GameUI>();
    }
    ASSERT_NE(InstantiateManager::instance(), nullptr);
    auto* car = InstantiateManager::instance()->level.currentCar;
    ASSERT_NE(car, nullptr);
    RunSeconds(1.0f);

    // A roll of 90 degrees makes the car's up axis horizontal, so its dot product with world up is
    // about 0. The 0.99 limit below allows a tilt of about 8 degrees.
    auto tipOver = [&] { car->transform().SetRotation(Quat::Euler(0.0f, 0.0f, 90.0f)); };
    auto isUpright = [&] { return glm::dot(car->transform().up(), Vec::up) > 0.99f; };
    auto press = [&] {
        GameUI::instance()->ResetCar();
        RunFrames(3, 0.02f);  // the reset reaches the body at the next physics step
    };
    tipOver();
    press();
    EXPECT_TRUE(isUpright());
    RunSeconds(0.5f);
    tipOver();
    press();
    EXPECT_FALSE(isUpright()) << "a second press within 2 s does nothing";
    // Each press also runs 0.06 s. The second press falls at 0.06 + 0.5 = 0.56 s and the third at
    // 0.62 + 1.6 = 2.22 s after the first. The third comes only 1.66 s after the second, so an
    // ignored press must not restart the lockout.
    RunSeconds(1.6f);
    press();
    EXPECT_TRUE(isUpright()) << "after 2 s the reset works again";
}

}  // namespace
}  // namespace kb
