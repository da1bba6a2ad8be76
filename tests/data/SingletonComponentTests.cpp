/*
 * Pins down the life of a lazily made singleton component: created on first use, taken over when
 * one already exists, and never made again in a run once destroyed. The fixture calls
 * ResetForNewRun on both sides of a test, so a service destroyed in one test does not leave
 * Instance() returning null in the next.
 */
#include <gtest/gtest.h>

#include "data/SingletonComponent.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

class LazyService : public SingletonComponent<LazyService>
{
};

class SingletonComponentTest : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        LazyService::ResetForNewRun();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        LazyService::ResetForNewRun();
    }
};

TEST_F(SingletonComponentTest, FirstUseCreatesAnObjectNamedAfterTheTypeThatSurvivesLoads)
{
    LazyService* service = LazyService::Instance();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->gameObject().name, "LazyService");
    EXPECT_EQ(&service->gameObject().scene(), &engine->persistentScene());
    EXPECT_EQ(LazyService::Instance(), service);

    engine->LoadSceneImmediate(0);
    EXPECT_EQ(LazyService::Instance(), service);
    EXPECT_EQ(FindObjectsOfType<LazyService>(true).size(), 1u);
}

TEST_F(SingletonComponentTest, AnExistingComponentIsTakenInsteadOfANewOne)
{
    GameObject& placed = GameObject::Create("placed in the scene");
    LazyService& existing = placed.AddComponent<LazyService>();
    // Switched off so that the lookup has to reach inactive objects too; otherwise Instance()
    // would build a second one and the count below would be 2.
    placed.SetActive(false);
    EXPECT_EQ(LazyService::Instance(), &existing);
    EXPECT_EQ(FindObjectsOfType<LazyService>(true).size(), 1u);
}

TEST_F(SingletonComponentTest, OnceDestroyedItStaysGoneForTheRun)
{
    LazyService* service = LazyService::Instance();
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(LazyService::IsLive());
    Destroy(service->gameObject());
    // The destruction gets one frame to finish before the checks.
    RunFrames(1);
    EXPECT_FALSE(LazyService::IsLive());
    EXPECT_EQ(LazyService::Instance(), nullptr) << "late callers do not resurrect it";
    EXPECT_TRUE(FindObjectsOfType<LazyService>(true).empty());
}

}  // namespace
}  // namespace kb
