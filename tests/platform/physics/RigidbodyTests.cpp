#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "PhysicsFixture.h"

namespace kb::test {
namespace {

class RigidbodyTest : public PhysicsFixture {};

TEST_F(RigidbodyTest, DroppedBoxComesToRestOnTheGround)
{
    Ground();
    GameObject& box = DynamicBox("Box", {0.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 10.0f);
    Steps(150);
    const Rigidbody& rb = *box.GetComponent<Rigidbody>();
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.01f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
}

}  // namespace
}  // namespace kb::test
