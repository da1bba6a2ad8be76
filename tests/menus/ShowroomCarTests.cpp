// The showroom car in the menu is the car the player will drive: its body is built from the
// chosen car's template, the same looks a level gives it.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/CarCatalogue.h"
#include "data/SaveManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "support/HeadlessGame.h"
#include "vehicle/CarBody.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/CarVisuals.h"

namespace kb {
namespace {

TEST(ShowroomCar, IsTheChosenCarWithItsTemplatesLooks)
{
    test::HeadlessGame game(test::HeadlessGame::Options{.scene = "Menu"});
    ASSERT_TRUE(game.ok()) << game.bootError();
    const std::vector<std::string>& cars = CarCatalogue::Shared().playerCars.cars;
    ASSERT_GE(cars.size(), 4u);
    for (const int carIndex : {0, 3})
    {
        SCOPED_TRACE("chosen car " + std::to_string(carIndex));
        SaveManager::instance()->ownedCarIndex = carIndex;
        game.engine().LoadSceneImmediate(game.engine().SceneIndexOf("Menu"));
        game.StepFrames(1);
        GameObject* showroom = game.Find("ShowroomCar");
        ASSERT_NE(showroom, nullptr);
        GameObject* body = showroom->FindInChildren("Body");
        ASSERT_NE(body, nullptr);

        auto car = RaveltPhysics::LoadCarTemplate(cars[std::size_t(carIndex)]);
        ASSERT_TRUE(car) << car.error();
        const CarBodyParams looks = RaveltPhysics::CarBodyParamsFor(car.value());
        // The body a level builds for this car (AddCarVisuals) has this mesh and paint.
        const Bounds expected = CarBody::BuildMesh(looks)->bounds();
        const Bounds shown = body->GetComponent<MeshFilter>()->mesh->bounds();
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(shown.extents[axis], expected.extents[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(shown.center[axis], expected.center[axis], 1e-4f) << "axis " << axis;
        }
        const MeshRenderer* renderer = body->GetComponent<MeshRenderer>();
        ASSERT_FALSE(renderer->materials.empty());
        const Color paint = renderer->materials[0]->color;
        EXPECT_NEAR(paint.r, looks.bodyColor.r, 1e-4f);
        EXPECT_NEAR(paint.g, looks.bodyColor.g, 1e-4f);
        EXPECT_NEAR(paint.b, looks.bodyColor.b, 1e-4f);
    }
}

}  // namespace
}  // namespace kb
