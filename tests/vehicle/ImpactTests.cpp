// Impact and scrape detection fed with collision records built by hand, so each contact's
// normal speed and each collision's relative speed are exact.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "RaveltControllerProbe.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/GroundMaterialManager.h"
#include "vehicle/RaveltController.h"

namespace kb::RaveltPhysics {
namespace {

// Builds a car with a body and a controller but no wheels, plus three walls that differ only in
// their material. Nothing has to collide for real: most tests pass a record from Hit straight to
// ProcessContacts, then call HandleImpacts themselves and look at the sums or at what CountEvents
// saw.
class ImpactDetection : public ::testing::Test
{
public:
    // Listener for onImpact. It copies the values during the call, because current() is null again
    // once HandleImpacts returns. It has to be public: each test is a derived class, and C++ does
    // not let a derived class form &ImpactDetection::CountEvents from a protected member.
    void CountEvents()
    {
        ++events;
        seenHardness = controller->isHardImpact();
        seenPosition = controller->localImpactPosition();
        seenVelocity = controller->localImpactVelocity();
        seenCurrent = RaveltController::current();
    }

protected:
    ImpactDetection()
    {
        Log::SetLevel(Log::Level::Error);  // the wheel-less car warns that it disables itself
        // The scene is only registered here. Build runs during LoadSceneImmediate, so controller
        // is null until that call returns and processContacts can't be set any earlier.
        engine.AddScene("Impacts", [this](Scene& scene) { Build(scene); });
        engine.LoadSceneImmediate(0);
        controller->processContacts = true;
        // A fixed seed gives the randomised event interval the same values on every run.
        Random::InitState(7);
        // The scrape smoothing uses the frame delta: give the clock one frame.
        Frames(1);
    }
    // The log level outlives the fixture, so it is raised again for the tests that run afterwards.
    ~ImpactDetection() override { Log::SetLevel(Log::Level::Warning); }

    void Build(Scene& scene)
    {
        GroundMaterialManager& manager = scene.CreateObject("Surfaces").AddComponent<GroundMaterialManager>();
        manager.groundMaterials.push_back({hardMaterial.get(), 1.0f, 0.1f, nullptr, nullptr, GroundMaterial::SurfaceType::Hard});
        manager.groundMaterials.push_back({softMaterial.get(), 1.0f, 0.1f, nullptr, nullptr, GroundMaterial::SurfaceType::Soft});
        hardWall = &scene.CreateObject("HardWall").AddComponent<BoxCollider>();
        hardWall->sharedMaterial = hardMaterial;
        softWall = &scene.CreateObject("SoftWall").AddComponent<BoxCollider>();
        softWall->sharedMaterial = softMaterial;
        // Its material gets no row in the table above, which gives the tests a surface whose
        // lookup finds nothing.
        plainWall = &scene.CreateObject("PlainWall").AddComponent<BoxCollider>();
        plainWall->sharedMaterial = plainMaterial;
        GameObject& car = scene.CreateObject("Car");
        body = &car.AddComponent<Rigidbody>();
        controller = &car.AddComponent<RaveltController>();
    }

    /// A collision with one contact at `point` whose normal faces the car along -x; the car
    /// body moves at `carVelocity`.
    const Collision& Hit(Collider* other, const Vector3& point, const Vector3& carVelocity, const Vector3& relative)
    {
        // The speed along the normal comes from the body, not from `relative`, so a case can pair
        // the two freely. With velocity (0.1, 0, 3) and normal (-1, 0, 0) the dot product is -0.1,
        // while the relative speed may still be 2.5.
        body->SetVelocity(carVelocity);
        contacts.assign(1, ContactPoint{});
        contacts[0].point = point;
        contacts[0].normal = Vector3(-1.0f, 0.0f, 0.0f);
        contacts[0].otherCollider = other;
        collision.relativeVelocity = relative;
        collision.collider = other;
        collision.contacts = contacts;
        // This is the fixture's own record, and the next Hit overwrites it. Use each result before
        // calling Hit again.
        return collision;
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(1.0f / 60.0f);
    }

    Engine engine;
    std::shared_ptr<PhysicMaterial> hardMaterial = std::make_shared<PhysicMaterial>("concrete");
    std::shared_ptr<PhysicMaterial> softMaterial = std::make_shared<PhysicMaterial>("hay");
    std::shared_ptr<PhysicMaterial> plainMaterial = std::make_shared<PhysicMaterial>("unlisted");
    // These pointers are set by Build and refer to components that belong to the scene, so the
    // fixture must not delete them.
    BoxCollider* hardWall = nullptr;
    BoxCollider* softWall = nullptr;
    BoxCollider* plainWall = nullptr;
    Rigidbody* body = nullptr;
    RaveltController* controller = nullptr;
    std::vector<ContactPoint> contacts;
    Collision collision;
    int events = 0;
    // The seen values belong to the latest event and mean nothing while events is 0.
    bool seenHardness = false;
    Vector3 seenPosition{0.0f}, seenVelocity{0.0f};
    RaveltController* seenCurrent = nullptr;
};

// One contact and its expected outcome. Both expectations false means that the contact is ignored.
struct ContactCase
{
    const char* name;
    // A negative value means that the car moves away from the wall.
    float normalSpeed;   // m/s of the car into the wall (f = -normalSpeed)
    float relativeSpeed; // m/s of the collision
    // Whether the collision has just started. The relative speed matters only then, as the second
    // and third rows show.
    bool begin;
    bool expectImpact;
    bool expectScrape;
};

// Neighbouring rows change one input at a time. Rows two and three differ only in `begin`, rows
// two and four only in relative speed (2.5 against 1.5, around the limit of 2). The 0.6 row shows
// that the normal speed must exceed the threshold, not just reach it.
const ContactCase CONTACT_CASES[] = {
    {"head-on at 1 m/s is an impact", 1.0f, 1.0f, false, true, false},
    {"a begin faster than 2 m/s is an impact even when glancing", 0.1f, 2.5f, true, true, false},
    {"the same contact continuing is a scrape", 0.1f, 2.5f, false, false, true},
    {"a slow begin is a scrape", 0.1f, 1.5f, true, false, true},
    {"normal speed exactly at the threshold is a scrape", 0.6f, 0.6f, false, false, true},
    {"a separating contact is ignored", -0.7f, 0.7f, false, false, false},
};

TEST_F(ImpactDetection, ContactsAreImpactsScrapesOrIgnored)
{
    for (const ContactCase& c : CONTACT_CASES)
    {
        SCOPED_TRACE(c.name);
        RaveltControllerProbe probe(*controller);
        // The cases share one controller and nothing clears its sums inside the loop, so each case
        // is judged by the difference it makes.
        const int before = probe.sumImpactCount();
        const Vector3 dragBefore = controller->localDragVelocity();
        // Moving +x into a wall whose normal faces -x, plus 3 m/s along the wall.
        controller->ProcessContacts(
            Hit(hardWall, Vector3(1.0f, 0.5f, 0.0f), Vector3(c.normalSpeed, 0.0f, 3.0f), Vector3(c.relativeSpeed, 0, 0)),
            c.begin);
        EXPECT_EQ(probe.sumImpactCount() - before, c.expectImpact ? 1 : 0);
        // An impact or an ignored contact must leave the drag velocity exactly as it was. The 3
        // m/s along the wall gives a scrape something to move it towards.
        EXPECT_EQ(controller->localDragVelocity() != dragBefore, c.expectScrape);
    }
}

// Two hits before one HandleImpacts call must be merged: positions 1 and 3 give 2, speeds 2 and 4
// give 3.
TEST_F(ImpactDetection, CollisionsInOneIntervalAverageIntoOneEvent)
{
    controller->onImpact.Add<&ImpactDetection::CountEvents>(this);
    Frames(30);  // past the first interval
    controller->ProcessContacts(Hit(hardWall, Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(2, 0, 0)), true);
    Frames(3);   // 0.05 s later
    controller->ProcessContacts(Hit(softWall, Vector3(3, 0, 0), Vector3(4, 0, 0), Vector3(4, 0, 0)), true);
    RaveltControllerProbe probe(*controller);
    EXPECT_EQ(probe.sumImpactHardness(), 0);  // +1 hard, -1 soft
    controller->HandleImpacts();
    ASSERT_EQ(events, 1);
    EXPECT_NEAR(seenPosition.x, 2.0f, 1e-4f);
    EXPECT_NEAR(seenVelocity.x, 3.0f, 1e-4f);
    EXPECT_TRUE(seenHardness);  // a sum of 0 counts as hard
    EXPECT_EQ(seenCurrent, controller);
    // The current controller is set only while the listeners run.
    EXPECT_EQ(RaveltController::current(), nullptr);
    EXPECT_EQ(probe.sumImpactCount(), 0);
    controller->HandleImpacts();
    EXPECT_EQ(events, 1);  // nothing new collected
}

TEST_F(ImpactDetection, EventIntervalIsRandomisedAroundTheSetting)
{
    controller->onImpact.Add<&ImpactDetection::CountEvents>(this);
    RaveltControllerProbe probe(*controller);
    // Both start outside the ±0.08 range on the wrong side, so the first event replaces both. With
    // no event, or with equal offsets, the final comparison fails.
    float lowest = 1.0f, highest = -1.0f;
    Frames(30);
    for (int i = 0; i < 40; ++i)
    {
        // Keep hitting; an event is due once the randomised interval has passed.
        controller->ProcessContacts(Hit(hardWall, Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(2, 0, 0)), false);
        const int before = events;
        controller->HandleImpacts();
        if (events > before)
        {
            // The stored time is the event time plus the random offset. The clock stands still
            // between HandleImpacts and this line, so subtracting it leaves just the offset.
            const float offset = probe.lastImpactTime() - Time::time();
            lowest = std::min(lowest, offset);
            highest = std::max(highest, offset);
            EXPECT_GE(offset, -0.08f - 1e-5f);
            EXPECT_LE(offset, 0.08f + 1e-5f);
        }
        Frames(1);
    }
    EXPECT_GE(events, 3);
    EXPECT_LT(lowest, highest);  // the spread is used, not a fixed interval
}

TEST_F(ImpactDetection, NothingWithoutProcessContactsThroughTheCollisionHooks)
{
    // The hooks are what the physics calls; ProcessContacts is only reached through them when
    // processContacts is on, and the event only from the physics step.
    controller->processContacts = false;
    controller->onImpact.Add<&ImpactDetection::CountEvents>(this);
    controller->SetEnabled(true);
    // The test calls neither ProcessContacts nor HandleImpacts, so an event could come only from
    // this second of frames.
    Frames(60);
    EXPECT_EQ(events, 0);
}

TEST_F(ImpactDetection, ScrapeHardnessFollowsTheSurface)
{
    const struct
    {
        const char* name;
        BoxCollider* wall;
        bool hard;
    } cases[] = {{"soft surface", softWall, false}, {"unlisted surface counts as hard", plainWall, true},
                 {"hard surface", hardWall, true}};
    // The soft wall comes first, so the unlisted one has to switch the flag back to hard rather
    // than find it already set.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Normal and relative speed are both 0.1, low enough for a scrape instead of an impact.
        controller->ProcessContacts(Hit(c.wall, Vector3(1, 0, 0), Vector3(0.1f, 0, 3), Vector3(0.1f, 0, 0)), false);
        EXPECT_EQ(controller->isHardDrag(), c.hard);
        // No surface row gives the neutral value 0, which the unlisted case above shows is treated
        // as hard.
        EXPECT_EQ(RaveltController::HardnessOf(nullptr), 0);
    }
}

TEST_F(ImpactDetection, ScrapeVelocityDecaysWhileThePositionStays)
{
    controller->ProcessContacts(Hit(hardWall, Vector3(1, 0.5f, 2), Vector3(0.1f, 0, 3), Vector3(0.1f, 0, 0)), false);
    const Vector3 position = controller->localDragPosition();
    const float speed = glm::length(controller->localDragVelocity());
    ASSERT_GT(speed, 0.0f);
    for (int i = 0; i < 30; ++i)
    {
        // The frame comes before the update because the smoothing step depends on the frame delta.
        Frames(1);
        // The zero position passed with the zero velocity must not replace the stored one, so the
        // sound of a fading scrape stays where the contact was.
        controller->UpdateDragState(Vector3(0.0f), Vector3(0.0f), 1);
    }
    // Below 1% after 30 updates means that each one keeps on average less than about 0.86 of the
    // speed.
    EXPECT_LT(glm::length(controller->localDragVelocity()), speed * 0.01f);
    EXPECT_EQ(controller->localDragPosition(), position);
}

}  // namespace
}  // namespace kb::RaveltPhysics
