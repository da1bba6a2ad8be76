/*
 * Builds a scene with solid colliders of different kinds plus one trigger, steps the physics once,
 * has the physics world collect ground footprints and compares their corners and height range with
 * a table. Table rows find their footprint by object name, so the names in the scene must stay
 * distinct.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/GroundFootprint.h"

namespace kb::test {
namespace {

// Expected result for one object. When isListed is false the bounds are left empty and are not
// compared.
struct FootprintCase
{
    const char* object;
    bool isListed;
    Vector2 expectedMin;  // of the outline's corners, (x, z)
    Vector2 expectedMax;
    float expectedMinY;
    float expectedMaxY;
};

class GroundFootprintTest : public PhysicsFixture
{
};

TEST_F(GroundFootprintTest, OutlinesEverySolidCollider)
{
    StaticBox("Wall", {5.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 4.0f});
    // Turned a quarter about the vertical: its 4 m side now runs along x.
    GameObject& turned = StaticBox("Turned", {-5.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 4.0f});
    turned.transform().SetRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
    GameObject& kinematic = StaticBox("Gate", {0.0f, 1.0f, 6.0f}, {3.0f, 2.0f, 0.2f});
    kinematic.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& ball = scene().CreateObject("Ball");
    ball.transform().SetPosition({0.0f, 0.5f, -6.0f});
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    Trigger("Zone", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    Steps(1);

    std::vector<GroundFootprint> footprints;
    scene().extension<PhysicsWorld>().CollectGroundFootprints(footprints);
    const FootprintCase cases[] = {
        {"Wall", true, {4.0f, -2.0f}, {6.0f, 2.0f}, 0.0f, 2.0f},
        {"Turned", true, {-7.0f, -0.5f}, {-3.0f, 0.5f}, 0.0f, 1.0f},
        {"Gate", true, {-1.5f, 5.9f}, {1.5f, 6.1f}, 0.0f, 2.0f},
        {"Ball", true, {-0.5f, -6.5f}, {0.5f, -5.5f}, 0.0f, 1.0f},
        {"Zone", false, {}, {}, 0.0f, 0.0f},
    };
    for (const FootprintCase& c : cases)
    {
        SCOPED_TRACE(c.object);
        auto found = std::find_if(footprints.begin(), footprints.end(), [&](const GroundFootprint& f) {
            return f.collider->gameObject().name == c.object;
        });
        // Must be an ASSERT: the lines below dereference found, which would be the end iterator
        // for a missing object.
        ASSERT_EQ(found != footprints.end(), c.isListed);
        if (!c.isListed)
            continue;
        // Starts inside out, so the first corner replaces both bounds. The y of these vectors
        // holds world z: Wall at z = 0, 4 m deep, gives -2 to 2.
        Vector2 low(1e9f), high(-1e9f);
        for (const Vector2& corner : found->corner)
        {
            low = glm::min(low, corner);
            high = glm::max(high, corner);
        }
        // Rotation and bounds are computed in floats: a millimetre covers their rounding.
        EXPECT_NEAR(low.x, c.expectedMin.x, 1e-3f);
        EXPECT_NEAR(low.y, c.expectedMin.y, 1e-3f);
        EXPECT_NEAR(high.x, c.expectedMax.x, 1e-3f);
        EXPECT_NEAR(high.y, c.expectedMax.y, 1e-3f);
        EXPECT_NEAR(found->minY, c.expectedMinY, 1e-3f);
        EXPECT_NEAR(found->maxY, c.expectedMaxY, 1e-3f);
    }
    // Catches a duplicate or unexpected footprint, which the search by name would pass over.
    EXPECT_EQ(footprints.size(), 4u) << "triggers are not obstacles";
}

}  // namespace
}  // namespace kb::test
