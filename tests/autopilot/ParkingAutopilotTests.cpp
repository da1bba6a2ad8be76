#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "autopilot/ParkingAutopilot.h"
#include "controls/ControlButtons.h"
#include "data/Constants.h"
#include "parking/GameManagers.h"
#include "parking/LevelMarkers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/FreshIndustrialGame.h"
#include "support/HeadlessGame.h"

namespace kb {
namespace {

/// A start pose relative to the place: metres along the bay (towards its back wall) and to its
/// right, and the car's yaw relative to the bay's.
struct StartCase
{
    const char* name;
    float along;
    float right;
    float yawDeg;
};

/// The bay round the place: how far each box car stands from its middle, metres, and posts at
/// the corners of its mouth (a tight way in: the path passes them within centimetres).
struct BayLayout
{
    float neighbourOffset = 2.9f;
    bool hasPosts = false;
};

/// The first Industrial level emptied of its props, with a bay of our own round its place: a
/// box car on each side, a wall behind. The car is put down at a start pose (the test moves it;
/// the autopilot only presses controls).
class SyntheticBay
{
public:
    explicit SyntheticBay(const StartCase& start, const BayLayout& layout = {})
        : m_folder(std::filesystem::temp_directory_path() / ("kerbside-autopilot-" + std::to_string(::getpid()))),
          m_game(test::FreshIndustrialOptions(m_folder, 1, true))
    {
        m_manager = ParkingLevelManager::InstanceOf(Enums::GameModes::Industrial);
        if (!m_game.ok() || m_manager == nullptr)
            return;
        std::vector<GameObject*> props;
        for (Transform* child : m_manager->level.layout->transform().children())
            if (child->gameObject().CompareTag(Constants::OBSTACLE_TAG))
                props.push_back(&child->gameObject());
        for (GameObject* prop : props)
            prop->SetActive(false);
        const Transform& place = m_manager->level.finishObjects[0]->transform();
        m_forward = place.TransformDirection(Vector3(0.0f, 0.0f, 1.0f));
        m_right = place.TransformDirection(Vector3(1.0f, 0.0f, 0.0f));
        const Vector3 centre = place.position();
        const float yaw = place.eulerAngles().y;
        AddBox("left car", centre - m_right * layout.neighbourOffset, yaw, Vector3(1.8f, 1.4f, 4.4f));
        AddBox("right car", centre + m_right * layout.neighbourOffset, yaw, Vector3(1.8f, 1.4f, 4.4f));
        if (layout.hasPosts)
            for (const float side : {-1.0f, 1.0f})
                AddBox(side < 0.0f ? "left post" : "right post",
                       centre - m_forward * 3.4f + m_right * (side * (layout.neighbourOffset - 0.9f)), yaw,
                       Vector3(0.3f, 1.0f, 0.3f));
        AddBox("back wall", centre + m_forward * 4.0f, yaw, Vector3(9.0f, 1.0f, 0.4f));

        Rigidbody& body = *m_manager->level.carRigidbody;
        const Vector3 carAt = centre - m_forward * start.along + m_right * start.right;
        body.SetPosition(Vector3(carAt.x, m_manager->level.carPos.y, carAt.z));
        body.SetRotation(Quat::Euler(0.0f, yaw + start.yawDeg, 0.0f));
        body.SetVelocity(Vector3(0.0f));
        body.SetAngularVelocity(Vector3(0.0f));
        m_game.StepSeconds(0.5f);
    }
    ~SyntheticBay()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    bool ok() const { return m_game.ok() && m_manager != nullptr; }
    test::HeadlessGame& game() { return m_game; }
    ParkingLevelManager& manager() { return *m_manager; }

private:
    void AddBox(const char* name, Vector3 at, float yaw, Vector3 size)
    {
        GameObject& box = GameObject::Create(name);
        box.tag = Constants::OBSTACLE_TAG;
        box.transform().SetPosition(Vector3(at.x, m_manager->level.carPos.y + size.y * 0.5f - 0.3f, at.z));
        box.transform().SetRotation(Quat::Euler(0.0f, yaw, 0.0f));
        box.AddComponent<BoxCollider>().size = size;
    }

    std::filesystem::path m_folder;
    test::HeadlessGame m_game;
    ParkingLevelManager* m_manager = nullptr;
    Vector3 m_forward{0.0f}, m_right{0.0f};
};

/// Where the car is put down: ahead of the bay, in the aisle either way, facing away.
constexpr StartCase START_CASES[] = {
    {"straight ahead of the bay, nose to it", 11.0f, 0.0f, 0.0f},
    {"in the aisle, crossing in front of it", 8.0f, -7.0f, 90.0f},
    {"in the aisle, crossing the other way", 8.0f, 7.0f, -90.0f},
    {"ahead of the bay, facing away from it", 9.0f, 2.0f, 180.0f},
};

/// Parks from `start` in the bay `layout` builds and checks that it took the place through the
/// controls alone, without touching anything.
void ExpectParks(const StartCase& start, const BayLayout& layout)
{
    SyntheticBay bay(start, layout);
    ASSERT_TRUE(bay.ok());
    ParkingAutopilot& autopilot = GameObject::Create("Autopilot").AddComponent<ParkingAutopilot>();
    autopilot.Begin(bay.manager(), false);
    bay.game().StepUntil([&] { return !autopilot.isActive(); }, 180.0f);
    bay.game().StepSeconds(0.5f);
    EXPECT_EQ(autopilot.phase(), ParkingAutopilot::Phase::Parked) << autopilot.problem();
    EXPECT_FALSE(bay.manager().isCarHit);
    EXPECT_TRUE(bay.game().State()["level"]["panels"]["success"].get<bool>());
    EXPECT_GT(autopilot.clearanceMet(), 0.0f) << "the car never touched the box cars, the posts or the wall";
    EXPECT_EQ(bay.game().inputFailures(), 0) << "every control it pressed was on screen";
}

TEST(ParkingAutopilot, ParksInABayFromSeveralStartPoses)
{
    for (const StartCase& c : START_CASES)
    {
        SCOPED_TRACE(c.name);
        ExpectParks(c, BayLayout{});
    }
}

TEST(ParkingAutopilot, ParksInATightBayPastPostsWithoutTouching)
{
    // Box cars 0.3 m from the car's sides once parked, and a post before each corner of the
    // bay's mouth: the way in passes each within a hand's breadth.
    const BayLayout tight{.neighbourOffset = 2.0f, .hasPosts = true};
    for (const StartCase& c : START_CASES)
    {
        SCOPED_TRACE(c.name);
        ExpectParks(c, tight);
    }
}

TEST(ParkingAutopilot, ParksWithTheOnScreenWheelWithoutSwitchingScheme)
{
    // Crossing in front of the bay and facing away from it: both turn the wheel far each way.
    for (const StartCase& c : {START_CASES[1], START_CASES[3]})
    {
        SCOPED_TRACE(c.name);
        SyntheticBay bay(c);
        ASSERT_TRUE(bay.ok());
        ControlButtons* panel = FindObjectOfType<ControlButtons>();
        ASSERT_NE(panel, nullptr);
        panel->ApplyScheme(ControlButtons::SCHEME_STEERING);
        const InputScriptPlayer& fingers = *bay.game().engine().GetSystem<InputScriptPlayer>();
        ParkingAutopilot& autopilot = GameObject::Create("Autopilot").AddComponent<ParkingAutopilot>();
        autopilot.Begin(bay.manager(), false);
        EXPECT_TRUE(autopilot.isSteeringWithWheel());
        bool isWheelHeld = false, isArrowPressed = false, isSchemeSwitched = false;
        float mostSteer = 0.0f;
        bay.game().StepUntil(
            [&] {
                isWheelHeld = isWheelHeld || fingers.IsHeld("steeringWheel");
                isArrowPressed = isArrowPressed || fingers.IsHeld("leftArrow") || fingers.IsHeld("rightArrow");
                isSchemeSwitched = isSchemeSwitched || panel->scheme() != ControlButtons::SCHEME_STEERING;
                mostSteer = std::max(mostSteer, std::fabs(panel->steeringWheelInput));
                return !autopilot.isActive();
            },
            180.0f);
        bay.game().StepSeconds(0.5f);
        EXPECT_EQ(autopilot.phase(), ParkingAutopilot::Phase::Parked) << autopilot.problem();
        EXPECT_FALSE(bay.manager().isCarHit);
        EXPECT_TRUE(bay.game().State()["level"]["panels"]["success"].get<bool>());
        EXPECT_TRUE(isWheelHeld) << "a finger held the wheel";
        EXPECT_GT(mostSteer, 0.2f) << "and turned it";
        EXPECT_FALSE(isArrowPressed) << "the arrows, hidden in this scheme, were never pressed";
        EXPECT_FALSE(isSchemeSwitched);
        EXPECT_FALSE(fingers.IsHeld("steeringWheel")) << "let go once parked";
        EXPECT_EQ(bay.game().inputFailures(), 0) << "every press and move landed on a control on screen";
    }
}

}  // namespace
}  // namespace kb
