#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ShadowCasterCulling.h"

namespace kb {
namespace {

// A camera at the origin, 1.5 m up, looking along +z with a 60 degree field of view and a
// 100 m far plane; the sun 45 degrees high.
Matrix4 ForwardView()
{
    Matrix4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 100.0f);
    Matrix4 view = glm::lookAtLH(Vector3(0.0f, 1.5f, 0.0f), Vector3(0.0f, 1.5f, 1.0f), Vector3(0.0f, 1.0f, 0.0f));
    return projection * view;
}

Bounds Box(float x, float y, float z) { return Bounds{Vector3(x, y, z), Vector3(0.5f)}; }

struct CasterCase
{
    const char* name;
    Bounds caster;
    Vector3 sunDirection;  // the way the light travels
    bool kept;
};

TEST(ShadowCasterCulling, KeepsExactlyTheCastersWhoseShadowCanFallIntoView)
{
    const Vector3 fromBehind(0.0f, -1.0f, 1.0f);   // shadows fall forward, into the view
    const Vector3 fromAhead(0.0f, -1.0f, -1.0f);   // shadows fall back, towards the camera
    const Vector3 fromLeft(1.0f, -1.0f, 0.0f);
    const Vector3 fromRight(-1.0f, -1.0f, 0.0f);
    const CasterCase cases[] = {
        {"in view", Box(0.0f, 0.5f, 10.0f), fromAhead, true},
        {"behind, shadow falls away", Box(0.0f, 0.5f, -15.0f), fromAhead, false},
        {"high behind, shadow falls into view", Box(0.0f, 10.0f, -6.0f), fromBehind, true},
        {"low behind, shadow lands behind", Box(0.0f, 4.0f, -6.0f), fromBehind, false},
        {"far left, shadow falls into view", Box(-30.0f, 8.0f, 20.0f), fromLeft, true},
        {"far left, shadow falls away", Box(-30.0f, 8.0f, 20.0f), fromRight, false},
        {"beyond the far plane, shadow falls back into view", Box(0.0f, 20.0f, 110.0f), fromAhead, true},
        {"beyond the far plane, shadow falls away", Box(0.0f, 20.0f, 110.0f), fromBehind, false},
    };
    for (const CasterCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShadowCasterCulling culling;
        culling.Begin(c.sunDirection, 60.0f);
        culling.AddView(ForwardView());
        EXPECT_EQ(culling.MayShadowAView(c.caster), c.kept);
    }
}

TEST(ShadowCasterCulling, ShadowsReachNoFartherThanTheReach)
{
    // 40 m behind the camera with the sun behind it: the shadow needs about 40 m to get there.
    const Bounds caster = Box(0.0f, 30.0f, -40.0f);
    const Vector3 fromBehind(0.0f, -1.0f, 1.0f);
    ShadowCasterCulling shortReach;
    shortReach.Begin(fromBehind, 20.0f);
    shortReach.AddView(ForwardView());
    EXPECT_FALSE(shortReach.MayShadowAView(caster));
    ShadowCasterCulling longReach;
    longReach.Begin(fromBehind * 5.0f, 80.0f);  // the direction's length does not matter
    longReach.AddView(ForwardView());
    EXPECT_TRUE(longReach.MayShadowAView(caster));
}

TEST(ShadowCasterCulling, AnyViewKeepsACaster)
{
    // A rear view sees what the forward one does not.
    const Matrix4 projection = glm::perspectiveLH_NO(glm::radians(40.0f), 2.0f, 0.1f, 60.0f);
    const Matrix4 rear =
        projection * glm::lookAtLH(Vector3(0.0f, 1.5f, 0.0f), Vector3(0.0f, 1.5f, -1.0f), Vector3(0.0f, 1.0f, 0.0f));
    const Bounds behind = Box(0.0f, 0.5f, -15.0f);
    const Vector3 fromAhead(0.0f, -1.0f, -1.0f);
    ShadowCasterCulling culling;
    culling.Begin(fromAhead, 60.0f);
    culling.AddView(ForwardView());
    EXPECT_FALSE(culling.MayShadowAView(behind));
    culling.AddView(rear);
    EXPECT_TRUE(culling.MayShadowAView(behind));
}

TEST(ShadowCasterCulling, KeepsEveryCasterWithoutViewsOrWithTooMany)
{
    const Bounds behind = Box(0.0f, 0.5f, -15.0f);
    const Vector3 fromAhead(0.0f, -1.0f, -1.0f);
    ShadowCasterCulling none;
    none.Begin(fromAhead, 60.0f);
    EXPECT_TRUE(none.MayShadowAView(behind));

    ShadowCasterCulling many;
    many.Begin(fromAhead, 60.0f);
    for (int i = 0; i < ShadowCasterCulling::MAX_VIEWS; ++i)
        many.AddView(ForwardView());
    EXPECT_FALSE(many.MayShadowAView(behind));
    many.AddView(ForwardView());
    EXPECT_TRUE(many.MayShadowAView(behind));

    // Begin starts afresh.
    many.Begin(fromAhead, 60.0f);
    many.AddView(ForwardView());
    EXPECT_FALSE(many.MayShadowAView(behind));
}

}  // namespace
}  // namespace kb
