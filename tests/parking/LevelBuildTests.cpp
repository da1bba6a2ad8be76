/*
 * Builds small levels out of marker objects and checks what LevelBuild makes of them. BuildLayout
 * turns the markers into a BuiltLevel with the start pose, the ordered places and the parked cars,
 * or returns an error that names the entry. BuildCommon then adds the driven car, the finish
 * marker and the arrows to the same BuiltLevel, and GoNextFinish moves on between places. The
 * calls depend on that order, since each uses what the earlier one left in the BuiltLevel.
 */
#include <gtest/gtest.h>

#include "parking/FinishMarker.h"
#include "parking/LevelBuild.h"
#include "parking/LevelMarkers.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/tween/TweenSystem.h"
#include "support/EngineFixture.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarTemplate.h"

namespace kb {
namespace {

/// A marker object under `parent` at a position.
template <class Marker>
GameObject& Mark(GameObject& parent, const char* name, Vector3 position)
{
    // Children are added in call order, and that order sets the sibling index the place test
    // relies on. The object is returned so that a caller can change it further, for instance
    // switch it off.
    GameObject& object = GameObject::Create(name, &parent.transform());
    object.transform().SetLocalPosition(position);
    object.AddComponent<Marker>();
    return object;
}

/// Parked-car templates that only record their index in their name.
ObjectTemplate Tagged(const char* name)
{
    // The build function does nothing, so a placed car can be recognised in the scene by the
    // template's name alone.
    return ObjectTemplate{name, [](GameObject&) {}};
}

class LevelBuilding : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        engine->AddSystem<PhysicsSystem>();
        engine->AddSystem<TweenSystem>();
        // Three templates, so 0 to 2 are the valid indices and a marker named "7" is out of range.
        levelCars = {Tagged("parked0"), Tagged("parked1"), Tagged("parked2")};
    }
    std::vector<ObjectTemplate> levelCars;
    BuiltLevel built;
};

TEST_F(LevelBuilding, OnlyTheSiblingIndexOrdersPlacesAcrossParents)
{
    // The two fillers push A to sibling index 2 under its parent, while B has index 0 under a
    // parent created later. B must come first, which rules out ordering by creation or by walking
    // the tree.
    Levels entry{"1", 100, {"layout", [](GameObject& root) {
                                Mark<CarPosition>(root, "start", Vector3(0, 0, -20));
                                GameObject& first = GameObject::Create("first", &root.transform());
                                Mark<LevelCar>(first, "filler", Vector3(30, 0, 0));
                                Mark<LevelCar>(first, "filler", Vector3(40, 0, 0));
                                Mark<FinishPosition>(first, "A", Vector3(5, 0, 0));  // sibling index 2
                                GameObject& second = GameObject::Create("second", &root.transform());
                                Mark<FinishPosition>(second, "B", Vector3(-5, 0, 0));  // sibling index 0
                            }}};
    ASSERT_TRUE(LevelBuild::BuildLayout(entry, levelCars, built, "test"));
    ASSERT_EQ(built.finishObjects.size(), 2u);
    EXPECT_EQ(built.finishObjects[0]->gameObject().name, "B");
    EXPECT_EQ(built.finishObjects[1]->gameObject().name, "A");
    // The first place in the sorted list is also the first target, here B at x = -5.
    EXPECT_FLOAT_EQ(built.finishPos.x, -5.0f);
    // Stays at 1 although there are two places, so this is not the size of finishObjects.
    EXPECT_EQ(built.finishCount, 1);
    EXPECT_FLOAT_EQ(built.carPos.z, -20.0f);
}

TEST_F(LevelBuilding, ParkedCarNamesPickTheirTemplate)
{
    // The marker "2" picks template 2. "car" holds no number and falls back to template 0, so
    // parked0 is expected at x = -10. The marker "1" is inactive and must not bring in parked1.
    Levels entry{"1", 0, {"layout", [](GameObject& root) {
                              Mark<CarPosition>(root, "start", Vector3(0));
                              Mark<FinishPosition>(root, "place", Vector3(0, 0, 20));
                              Mark<LevelCar>(root, "2", Vector3(10, 0, 0));
                              Mark<LevelCar>(root, "car", Vector3(-10, 0, 0));
                              Mark<LevelCar>(root, "1", Vector3(0, 0, 40)).SetActive(false);
                          }}};
    ASSERT_TRUE(LevelBuild::BuildLayout(entry, levelCars, built, "test"));
    GameObject* two = scene().Find("parked2");
    GameObject* zero = scene().Find("parked0");
    ASSERT_NE(two, nullptr);
    ASSERT_NE(zero, nullptr);
    EXPECT_FLOAT_EQ(two->transform().position().x, 10.0f);
    EXPECT_FLOAT_EQ(zero->transform().position().x, -10.0f);
    EXPECT_EQ(scene().Find("parked1"), nullptr) << "inactive markers place nothing";
    EXPECT_NE(scene().Find("car"), nullptr) << "the marker stays in the scene";
}

TEST_F(LevelBuilding, DataErrorsAreReportedWithoutReadingOutsideTheArrays)
{
    struct Case
    {
        const char* name;
        std::function<void(GameObject&)> layout;
        const char* messagePart;
    };
    // 4294967306 is 2^32 + 10, which would become 10 if cut to 32 bits. The message shows -1
    // instead, an index that no template has.
    const Case cases[] = {
        {"parked car out of range",
         [](GameObject& root) {
             Mark<CarPosition>(root, "s", Vector3(0));
             Mark<FinishPosition>(root, "f", Vector3(0));
             Mark<LevelCar>(root, "7", Vector3(0));
         },
         "names template 7"},
        {"parked car named by a number past the int range",
         [](GameObject& root) {
             Mark<CarPosition>(root, "s", Vector3(0));
             Mark<FinishPosition>(root, "f", Vector3(0));
             Mark<LevelCar>(root, "4294967306", Vector3(0));
         },
         "parked car '4294967306' names template -1"},
        {"no start", [](GameObject& root) { Mark<FinishPosition>(root, "f", Vector3(0)); }, "no active CarPosition"},
        {"no place", [](GameObject& root) { Mark<CarPosition>(root, "s", Vector3(0)); }, "no active FinishPosition"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh result for each row, so nothing from the row before can hide a missing start or
        // place.
        BuiltLevel level;
        // The last argument describes where the entry comes from, and it has to come back in the
        // error text.
        Status status = LevelBuild::BuildLayout(Levels{"1", 0, {"layout", c.layout}}, levelCars, level, "Industrial entry 3");
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find("Industrial entry 3"), std::string::npos) << status.error();
        EXPECT_NE(status.error().find(c.messagePart), std::string::npos) << status.error();
    }
}

TEST_F(LevelBuilding, CommonStepPlacesTheCarFacingTheMirrorBackAndShowsTheFirstArrowOnly)
{
    // Two places and two arrows, one for each. The arrows have no marker component, just the tag,
    // and both are expected in tempArrows.
    Levels entry{"1", 0, {"layout", [](GameObject& root) {
                              Mark<CarPosition>(root, "start", Vector3(0, 0, -10));
                              Mark<FinishPosition>(root, "p1", Vector3(0, 0, 10));
                              Mark<FinishPosition>(root, "p2", Vector3(10, 0, 10));
                              for (int i = 0; i < 2; ++i)
                                  GameObject::Create(i == 0 ? "arrow1" : "arrow2", &root.transform()).tag = "multiArrow";
                          }}};
    ASSERT_TRUE(LevelBuild::BuildLayout(entry, levelCars, built, "test"));
    auto car = RaveltPhysics::LoadCarTemplate("car10");
    ASSERT_TRUE(car.ok()) << car.error();
    ASSERT_TRUE(LevelBuild::BuildCommon(RaveltPhysics::CarBuilder::MakeTemplate(car.value()), FinishMarker::Template(), built));
    // These checks end the test before a null pointer is used below.
    ASSERT_NE(built.currentCar, nullptr);
    ASSERT_NE(built.carRigidbody, nullptr);
    ASSERT_NE(built.vehicleInput, nullptr);
    ASSERT_NE(built.mirrorCamTransform, nullptr);
    // Half a turn about the vertical axis in local space, so the mirror camera looks backwards.
    EXPECT_NEAR(built.mirrorCamTransform->localEulerAngles().y, 180.0f, 0.01f);
    ASSERT_EQ(built.tempArrows.size(), 2u);
    EXPECT_TRUE(built.tempArrows[0]->activeSelf());
    EXPECT_FALSE(built.tempArrows[1]->activeSelf());

    // Indices start at 0, so 1 is p2 at x = 10. The arrow changes together with the place.
    LevelBuild::GoNextFinish(built, 1);
    EXPECT_FLOAT_EQ(built.finish->transform().position().x, 10.0f);
    EXPECT_FALSE(built.tempArrows[0]->activeSelf());
    EXPECT_TRUE(built.tempArrows[1]->activeSelf());
    LevelBuild::GoNextFinish(built, 5);  // beyond the places: nothing moves, nothing breaks
    EXPECT_FLOAT_EQ(built.finish->transform().position().x, 10.0f);
}

}  // namespace
}  // namespace kb
