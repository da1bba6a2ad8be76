// The parametric car body: its presets and the shell each one builds.
#include <cmath>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/render/Mesh.h"
#include "vehicle/CarBody.h"

namespace kb {
namespace {

TEST(CarBody, ThirtyTwoPresetsAreDistinctValidCars)
{
    std::set<std::tuple<float, float, float, float, float>> seen;
    for (int i = 0; i < 32; ++i)
    {
        SCOPED_TRACE(i);
        CarBodyParams p = CarBodyParams::Preset(i);
        seen.insert({p.length, p.width, p.height, p.bodyColor.r + p.bodyColor.g * 2.0f + p.bodyColor.b * 4.0f,
                     p.windshieldSlant});
        MeshPtr body = CarBody::BuildMesh(p);
        ASSERT_EQ(body->subMeshCount(), 5);
        for (int s = 0; s < 5; ++s)
            EXPECT_GT(body->triangles(s).size(), 0u);
        Bounds b = body->bounds();
        // Mirrors stick out past the width; the roof is the top.
        EXPECT_NEAR(b.max().y, p.height, 0.03f);
        EXPECT_NEAR(b.extents.z * 2.0f, p.length, 0.05f);
        EXPECT_GT(b.min().y, 0.0f) << "the body clears the ground";
        // Wheels stand on the ground inside the body's length.
        for (int w = 0; w < 4; ++w)
        {
            Vector3 wheel = p.WheelPosition(w);
            EXPECT_FLOAT_EQ(wheel.y, p.wheelRadius);
            EXPECT_LT(std::abs(wheel.z) + p.wheelRadius, p.length * 0.5f);
        }
    }
    EXPECT_EQ(seen.size(), 32u);
    EXPECT_EQ(CarBodyParams::Preset(33).length, CarBodyParams::Preset(1).length) << "indices wrap";
}

}  // namespace
}  // namespace kb
