/*
 * Pins down the rotation conventions and the pose arithmetic of the transform hierarchy. The
 * rotation tests need no engine and call the Quat and Vec helpers directly, whereas the hierarchy
 * tests create GameObjects in the fixture's engine, change one transform and read the result
 * through another. Expected values are mostly simple right-angle cases that can be worked out by
 * hand. The last test instead compares the inverse transforms bit for bit with an inverted matrix,
 * after changes at each level above the child.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

// Compares each component by itself with an absolute tolerance, since sines and cosines of right
// angles don't come out as exact zeros and ones.
void ExpectVec(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct RotationCase
{
    const char* name;
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

// Left-handed, y up, z forward: yaw +90 turns forward into right, pitch +90 turns forward
// down, roll +90 turns right into up.
const RotationCase ROTATION_CASES[] = {
    {"yaw 90: forward to right", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
    {"yaw -90: forward to left", {0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
    {"pitch 90: forward to down", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {"roll 90: right to up", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
    {"z then x then y", {90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
};

TEST(Rotation, EulerConventions)
{
    for (const RotationCase& c : ROTATION_CASES)
    {
        SCOPED_TRACE(c.name);
        // The last case fixes the order of the axes: pitch turns up (0,1,0) into forward (0,0,1),
        // then yaw turns that into right (1,0,0). With yaw first, up would stay as it is and the
        // pitch would leave (0,0,1), so a swapped order fails here.
        ExpectVec(Quat::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(Rotation, EulerAnglesRoundTripInZeroTo360)
{
    const Vector3 angles[] = {{10, 20, 30}, {350, 200, 5}, {80, 0, 270}, {0, 359, 0}};
    for (const Vector3& a : angles)
    {
        // Different triples of angles can describe the same rotation, so the rotations are
        // compared and not the angles. The angles themselves only have to lie from 0 up to, but
        // not including, 360.
        Vector3 back = Quat::EulerAngles(Quat::Euler(a));
        SCOPED_TRACE(testing::Message() << a.x << "," << a.y << "," << a.z);
        EXPECT_LT(Quat::Angle(Quat::Euler(back), Quat::Euler(a)), 0.01f);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // Here the result is unique enough to compare directly: -10 comes back as 350. The tolerance
    // is wider because numbers in the hundreds of degrees carry larger rounding errors than unit
    // vectors.
    ExpectVec(Quat::EulerAngles(Quat::Euler(-10, 0, 0)), {350, 0, 0}, 1e-3f);
}

TEST(Rotation, LookRotationAndNlerp)
{
    ExpectVec(Quat::LookRotation({1, 0, 0}) * Vec::forward, {1, 0, 0});
    ExpectVec(Quat::LookRotation({0, 0, 1}) * Vec::up, {0, 1, 0});
    // At factor 0.5 the blend lies midway by symmetry, so the angle is 45 even for a normalised
    // linear blend, which at other factors strays from a constant turning speed.
    Quaternion half = Quat::Lerp(Quat::identity, Quat::Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(Quat::Angle(half, Quat::identity), 45.0f, 0.1f);
    EXPECT_FLOAT_EQ(Quat::Angle(Quat::Lerp(Quat::identity, Quat::Euler(0, 90, 0), 2.0f), Quat::Euler(0, 90, 0)), 0.0f)
        << "factor clamped to 1";
    // A zero vector has no direction; the angle is defined as 0 so that no division by its length
    // can yield NaN.
    EXPECT_FLOAT_EQ(Vec::Angle(Vec::zero, Vec::up), 0.0f);
    EXPECT_NEAR(Vec::Angle(Vec::up, -Vec::up), 180.0f, 1e-3f);
}

class TransformHierarchy : public test::EngineFixture
{
};

TEST_F(TransformHierarchy, ChildPoseFollowsParentScaleRotationAndPosition)
{
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(Quat::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = GameObject::Create("child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});

    // The parent's scale applies first, then its rotation, then its position: (0,0,1) becomes
    // (0,0,2), yaw 90 turns it into (2,0,0), and adding (10,0,0) gives (12,0,0).
    ExpectVec(child.transform().position(), {12, 0, 0});
    ExpectVec(child.transform().forward(), {1, 0, 0});
    ExpectVec(child.transform().lossyScale(), {2, 2, 2});
    ExpectVec(parent.transform().TransformPoint({0, 1, 0}), {10, 2, 0});
    // Directions ignore scale and position: the result has length 1 although the parent scales by
    // 2.
    ExpectVec(parent.transform().TransformDirection({0, 0, 1}), {1, 0, 0});
    // The same steps backwards: 12 - 10 leaves (2,0,0), turning back gives (0,0,2), and halving
    // gives (0,0,1).
    ExpectVec(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    ExpectVec(parent.transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});

    parent.transform().SetPosition({0, 5, 0});
    // The cached world pose is refreshed after a parent move.
    ExpectVec(child.transform().position(), {2, 5, 0});
}

TEST_F(TransformHierarchy, ReparentingKeepsOrResetsTheWorldPose)
{
    GameObject& a = GameObject::Create("a");
    a.transform().SetPositionAndRotation({5, 0, 0}, Quat::Euler(0, 90, 0));
    GameObject& b = GameObject::Create("b");
    b.transform().SetPosition({5, 0, 3});

    // With true the world pose is kept and the local one is worked out anew. From a, b lies at
    // (0,0,3); undoing a's yaw of 90 turns that to the left, hence (-3,0,0).
    b.transform().SetParent(&a.transform(), true);
    ExpectVec(b.transform().position(), {5, 0, 3});
    ExpectVec(b.transform().localPosition(), {-3, 0, 0});

    GameObject& c = GameObject::Create("c");
    c.transform().SetLocalPosition({0, 0, 1});
    // With false the local pose is kept and the world pose changes: (0,0,1) is turned into (1,0,0)
    // and added to a's (5,0,0).
    c.transform().SetParent(&a.transform(), false);
    ExpectVec(c.transform().position(), {6, 0, 0});

    // New children go to the end of the list, so c comes after b until it is moved to the front.
    EXPECT_EQ(c.transform().GetSiblingIndex(), 1);
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(a.transform().GetChild(0).gameObject().name, "c");

    b.transform().SetParent(nullptr, true);
    ExpectVec(b.transform().position(), {5, 0, 3});
    EXPECT_EQ(a.transform().childCount(), 1);
}

TEST_F(TransformHierarchy, ReparentingUnderAnInactiveParentDeactivatesInHierarchy)
{
    GameObject& parent = GameObject::Create("parent");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    // The child itself was never switched off. Its state in the hierarchy depends on the parent
    // too, which is why detaching it below is enough to make it active again.
    EXPECT_FALSE(child.activeInHierarchy());
    child.transform().SetParent(nullptr);
    EXPECT_TRUE(child.activeInHierarchy());
}

TEST_F(TransformHierarchy, LookAtTurnsForwardToTheTarget)
{
    GameObject& cam = GameObject::Create("cam");
    cam.transform().SetPosition({0, 10, 0});
    // The target is straight behind at the same height, so a plain half turn around y is enough
    // and up must not tilt.
    cam.transform().LookAt(Vector3(0, 10, -5));
    ExpectVec(cam.transform().forward(), {0, 0, -1});
    ExpectVec(cam.transform().up(), {0, 1, 0});
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

struct InverseCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything and receive all
    // four transforms, even those they leave alone.
    void (*change)(Transform& grandparent, Transform& parent, Transform& child, Transform& elsewhere);
};

// Each change happens after the inverse was used once, so a stale inverse would show.
const InverseCase INVERSE_CASES[] = {
    {"nothing changed", [](Transform&, Transform&, Transform&, Transform&) {}},
    {"own local position", [](Transform&, Transform&, Transform& c, Transform&) { c.SetLocalPosition({1, 2, 3}); }},
    {"own rotation", [](Transform&, Transform&, Transform& c, Transform&) { c.SetRotation(Quat::Euler(10, 20, 30)); }},
    {"parent moved", [](Transform&, Transform& p, Transform&, Transform&) { p.SetPosition({-4, 1, 7}); }},
    {"grandparent scaled", [](Transform& g, Transform&, Transform&, Transform&) { g.SetLocalScale({2, 0.5f, 3}); }},
    {"grandparent turned", [](Transform& g, Transform&, Transform&, Transform&) { g.Rotate({0, 45, 0}); }},
    {"moved under another parent", [](Transform&, Transform&, Transform& c, Transform& e) { c.SetParent(&e, false); }},
    {"parent and own pose together", [](Transform&, Transform& p, Transform& c, Transform&) {
         p.SetPositionAndRotation({3, 3, 3}, Quat::Euler(0, 0, 60));
         c.SetLocalPosition({0, -1, 0});
     }},
};

}  // namespace

TEST_F(TransformHierarchy, InverseTransformsFollowEveryChangeAboveAndMatchTheFullInverse)
{
    for (const InverseCase& c : INVERSE_CASES)
    {
        // The objects are built anew in each pass, so that no change carries over from one case to
        // the next.
        SCOPED_TRACE(c.name);
        GameObject& grandparent = GameObject::Create("grandparent");
        grandparent.transform().SetPosition({5, 0, -2});
        grandparent.transform().SetRotation(Quat::Euler(0, 30, 0));
        GameObject& parent = GameObject::Create("parent", &grandparent.transform());
        parent.transform().SetLocalPosition({0, 1, 4});
        // The uneven scale matters once the child is turned: the world matrix then contains a
        // shear, which a single position, rotation and scale cannot express.
        parent.transform().SetLocalScale({1, 2, 1});
        GameObject& child = GameObject::Create("child", &parent.transform());
        child.transform().SetLocalPosition({0.5f, 0, 0});
        GameObject& elsewhere = GameObject::Create("elsewhere");
        // Outside the chain above the child; it has an effect only in the case that moves the
        // child under it.
        elsewhere.transform().SetPosition({-10, 0, 10});
        Transform& t = child.transform();
        const Vector3 world(2.0f, -1.0f, 6.0f);
        (void)t.InverseTransformPoint(world);
        (void)t.InverseTransformVector(world);

        c.change(grandparent.transform(), parent.transform(), t, elsewhere.transform());

        // The same bits as inverting the full matrix: the car's motion depends on them.
        const Matrix4 inverse = glm::inverse(t.localToWorldMatrix());
        // Exact equality on purpose, with no tolerance. A w of 1 lets the translation act on a
        // point, and the 0 in the next check leaves it out for a vector.
        EXPECT_EQ(t.InverseTransformPoint(world), Vector3(inverse * Vector4(world, 1.0f)));
        EXPECT_EQ(t.InverseTransformVector(world), Vector3(inverse * Vector4(world, 0.0f)));
        EXPECT_EQ(t.worldToLocalMatrix(), inverse);
        // Going there and back rounds twice, so this check alone allows a tolerance.
        ExpectVec(t.TransformPoint(t.InverseTransformPoint(world)), world);
    }
}

}  // namespace kb
