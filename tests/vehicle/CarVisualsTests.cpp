// The looks of the catalogue's cars: the render body fits each template and its wheels, the
// wheels and lamps keep the nodes the controller and the lamp switcher use, and the lamps sit
// on the body's nose and tail.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/CarVisuals.h"

namespace kb::RaveltPhysics {
namespace {

TEST(CarVisuals, EveryBodyFitsItsTemplateAndClearsItsWheels)
{
    for (int i = 0; i < CAR_TEMPLATE_COUNT; ++i)
    {
        const std::string id = CarTemplateId(i);
        SCOPED_TRACE(id);
        Result<CarTemplate> loaded = LoadCarTemplate(id);
        ASSERT_TRUE(loaded) << loaded.error();
        const CarTemplate& car = loaded.value();
        const CarBodyParams p = CarBodyParamsFor(car);
        MeshPtr body = CarBody::BuildMesh(p);
        ASSERT_EQ(body->subMeshCount(), 5);
        const Bounds& b = body->bounds();
        // Bumpers stand a little proud; mirrors stick out past the width.
        EXPECT_NEAR(b.max().z - b.min().z, car.body.length, 0.05f);
        EXPECT_NEAR(b.max().y, car.body.height, 0.02f);
        EXPECT_GE(b.min().y, car.body.clearance - 0.005f);

        ASSERT_EQ(car.wheels.size(), 4u);
        for (int w = 0; w < 4; ++w)
        {
            SCOPED_TRACE(car.wheels[std::size_t(w)].name);
            const Vector3 at = p.WheelPosition(w);
            EXPECT_NEAR(at.x, car.wheels[std::size_t(w)].position.x, 1e-3f);
            EXPECT_NEAR(at.z, car.wheels[std::size_t(w)].position.z, 1e-3f);
            // No part of the body reaches into the tyre standing on the ground there.
            const float r = car.suspension.radius - 0.01f, halfWidth = car.suspension.width * 0.5f - 0.01f;
            int inside = 0;
            for (int s = 0; s < 3; ++s)
                for (std::uint32_t index : body->triangles(s))
                {
                    const Vector3& v = body->vertices()[index];
                    if (std::abs(v.x - at.x) < halfWidth && std::hypot(v.y - at.y, v.z - at.z) < r)
                        ++inside;
                }
            EXPECT_EQ(inside, 0) << "body vertices inside the tyre";
        }
    }
}

class CarVisualsScene : public ::testing::Test
{
protected:
    // One engine per car: a second car in a scene drops its lamp holder.
    void Fresh()
    {
        engine.reset();
        Time::Reset();
        engine = std::make_unique<Engine>();
        engine->AddSystem<PhysicsSystem>();
        engine->AddScene("Empty", [](Scene&) {});
        engine->LoadSceneImmediate(0);
    }
    void TearDown() override
    {
        engine.reset();
        Time::Reset();
    }
    /// The car built alone in a fresh engine, and its template; null (the test failed) on errors.
    GameObject* SpawnAlone(const std::string& id, CarTemplate& loaded)
    {
        Fresh();
        Result<GameObject*> spawned = CarBuilder::Spawn(id, Vector3(0.0f), Quat::identity);
        EXPECT_TRUE(spawned) << spawned.error();
        Result<CarTemplate> read = LoadCarTemplate(id);
        EXPECT_TRUE(read) << read.error();
        if (!spawned || !read)
            return nullptr;
        loaded = read.value();
        return spawned.value();
    }
    std::unique_ptr<Engine> engine;
};

TEST_F(CarVisualsScene, WheelsAndLampsKeepTheirNodesAndSitOnTheBody)
{
    // The van, the pickup with its open bed, and the classic with its round roof.
    for (const char* id : {"car00", "car02", "car30"})
    {
        SCOPED_TRACE(id);
        CarTemplate loaded;
        GameObject* spawned = SpawnAlone(id, loaded);
        ASSERT_NE(spawned, nullptr);
        GameObject& car = *spawned;
        const CarBodyParams p = CarBodyParamsFor(loaded);

        Transform* body = car.transform().Find("Looks/Body");
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->gameObject().GetComponent<MeshRenderer>(), nullptr);
        EXPECT_EQ(body->gameObject().GetComponent<MeshRenderer>()->materials.size(), 5u);
        const Mesh& mesh = *body->gameObject().GetComponent<MeshFilter>()->mesh;

        // Every wheel node carries a tyre whose spoked face looks away from the car.
        Transform* wheels = car.transform().Find("WheelMeshes");
        ASSERT_NE(wheels, nullptr);
        ASSERT_EQ(wheels->children().size(), 4u);
        for (Transform* node : wheels->children())
        {
            SCOPED_TRACE(node->gameObject().name);
            Transform* tyre = node->Find("Tyre");
            ASSERT_NE(tyre, nullptr);
            ASSERT_NE(tyre->gameObject().GetComponent<MeshFilter>(), nullptr);
            // The wheel mesh has its spokes on -x: that side must face outwards.
            const float outward = node->localPosition().x > 0.0f ? 1.0f : -1.0f;
            EXPECT_NEAR(glm::dot(-tyre->right(), car.transform().right()), outward, 1e-4f);
        }

        // Each lamp is lit from a box that touches the painted nose or tail: not buried
        // in it, not floating in front of it.
        for (const char* group : {"Lamps/Stop", "Lamps/Reverse", "Lamps/SignalLeft", "Lamps/SignalRight"})
        {
            Transform* node = car.transform().Find(group);
            ASSERT_NE(node, nullptr) << group;
            ASSERT_FALSE(node->children().empty()) << group;
            for (Transform* lamp : node->children())
            {
                SCOPED_TRACE(lamp->gameObject().name);
                ASSERT_NE(lamp->gameObject().GetComponent<MeshRenderer>(), nullptr);
                const Vector3 at = lamp->localPosition(), size = lamp->localScale();
                const float dir = at.z > 0.0f ? 1.0f : -1.0f;
                float reach = -1e9f;  // furthest paint along the lamp's direction in its outline
                for (std::uint32_t index : mesh.triangles(0))
                {
                    const Vector3& v = mesh.vertices()[index];
                    if (std::abs(v.x - at.x) <= size.x * 0.5f && std::abs(v.y - at.y) <= size.y * 0.5f &&
                        v.z * dir > 0.0f)
                        reach = std::max(reach, v.z * dir);
                }
                if (reach < 0.0f)
                    reach = std::abs(p.EndSurfaceZ(at.x, at.y, dir > 0.0f));  // only the flat end cap behind it
                // A rounded tail curves away under a flat lamp: it touches at one edge.
                const float outer = at.z * dir + size.z * 0.5f, inner = at.z * dir - size.z * 0.5f;
                EXPECT_GT(outer, reach - 0.005f) << "lamp buried in the body";
                EXPECT_LT(inner, reach + 0.04f) << "lamp floats off the body";
                EXPECT_LE(std::abs(at.z) + size.z * 0.5f, p.length * 0.5f + 0.03f);
            }
        }
    }
}

TEST_F(CarVisualsScene, EveryCarsTyresStandOutBeyondItsSides)
{
    // From the chase camera, high behind the car, a tyre shows only where it stands beyond the
    // sides of the tail: checked on every car as built.
    for (int i = 0; i < CAR_TEMPLATE_COUNT; ++i)
    {
        const std::string id = CarTemplateId(i);
        SCOPED_TRACE(id);
        CarTemplate loaded;
        GameObject* spawned = SpawnAlone(id, loaded);
        ASSERT_NE(spawned, nullptr);
        GameObject& car = *spawned;
        const float halfBody = loaded.body.width * 0.5f, halfTyre = loaded.suspension.width * 0.5f;
        Transform* wheels = car.transform().Find("WheelMeshes");
        ASSERT_NE(wheels, nullptr);
        for (Transform* node : wheels->children())
        {
            SCOPED_TRACE(node->gameObject().name);
            const Vector3 centre = car.transform().InverseTransformPoint(node->Find("Tyre")->position());
            EXPECT_GT(std::abs(centre.x) + halfTyre, halfBody + 0.03f) << "the outer face hides behind the body's side";
        }
    }
}

}  // namespace
}  // namespace kb::RaveltPhysics
