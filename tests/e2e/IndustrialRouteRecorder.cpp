// Records the input scripts of tests/e2e/routes: drives the car a new player gets along a
// planned path (tests/e2e/routes/plans/industrial_levelNN.plan) by pressing the on-screen
// controls, and writes every press as a script line. The car is steered by pure pursuit on its
// rear axle (forward and in reverse) and its speed held with the ramped pedals. Not part of the
// test run; record again by hand when the car's handling or a layout changes:
//
//   KB_ROUTE_LEVEL=7 KB_ROUTE_PLAN=../tests/e2e/routes/plans/industrial_level07.plan
//   KB_ROUTE_OUT=/tmp/industrial_level07.txt tests/e2e/test_e2e
//       --gtest_also_run_disabled_tests --gtest_filter='*RouteRecorder*'
//
// (one command, from the build folder).
//
// It prints where each leg ended and the smallest gap it kept to any obstacle.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "controls/ControlButtons.h"
#include "controls/GearScroll.h"
#include "data/Constants.h"
#include "parking/GameManagers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "support/HeadlessGame.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/RaveltController.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

/// One leg of a plan: a gear, a top speed (m/s), a look-ahead (m), the rear axle's path on
/// the ground (x, z) and whether the leg ends by parking (P) in the current place.
struct Leg
{
    bool reverse = false;
    float topSpeed = 2.0f;
    float lookAhead = 2.0f;
    bool park = false;
    std::vector<Vector2> path;
};

/// Plan file: "leg D|R <top speed> <look-ahead>", then one "x z" line per path point, and
/// "park" after a leg that ends in a place.
std::vector<Leg> LoadPlan(const std::string& file, std::string& error)
{
    std::vector<Leg> legs;
    std::ifstream in(file);
    if (!in)
        error = file + ": cannot be read";
    std::string word;
    while (error.empty() && in >> word)
    {
        if (word == "leg")
        {
            Leg leg;
            std::string gear;
            in >> gear >> leg.topSpeed >> leg.lookAhead;
            leg.reverse = gear == "R";
            legs.push_back(leg);
        }
        else if (word == "park" && !legs.empty())
            legs.back().park = true;
        else if (!legs.empty())
        {
            Vector2 p(std::strtof(word.c_str(), nullptr), 0.0f);
            in >> p.y;
            legs.back().path.push_back(p);
        }
        else
            error = file + ": a plan starts with a leg line";
    }
    for (const Leg& leg : legs)
        if (error.empty() && leg.path.size() < 2)
            error = file + ": every leg needs two points or more";
    return legs;
}

/// A rectangle on the ground by its four corners.
struct Footprint
{
    Vector2 corner[4];
};

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b)
{
    const Vector2 ab = b - a;
    const float t = glm::dot(ab, ab) > 0.0f ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

bool Inside(Vector2 p, const Footprint& f)
{
    bool negative = false, positive = false;
    for (int i = 0; i < 4; ++i)
    {
        const Vector2 a = f.corner[i], b = f.corner[(i + 1) % 4];
        ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0.0f ? negative : positive) = true;
    }
    return !(negative && positive);
}

/// Gap between two footprints, -1 when they overlap.
float Gap(const Footprint& a, const Footprint& b)
{
    for (int i = 0; i < 4; ++i)
        if (Inside(a.corner[i], b) || Inside(b.corner[i], a))
            return -1.0f;
    float best = 1e9f;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            best = std::min(best, SegmentDistance(a.corner[i], b.corner[j], b.corner[(j + 1) % 4]));
            best = std::min(best, SegmentDistance(b.corner[i], a.corner[j], a.corner[(j + 1) % 4]));
        }
    return best;
}

bool IsObstacle(const GameObject& object)
{
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent())
        if (t->gameObject().tag == Constants::OBSTACLE_TAG)
            return true;
    return false;
}

class RouteRecorder
{
public:
    explicit RouteRecorder(test::HeadlessGame& game) : m_game(game)
    {
        m_manager = GameManagerIndustrial::instance();
        m_car = m_manager->level.currentCar;
        m_panel = FindObjectOfType<ControlButtons>();
        auto car = RaveltPhysics::LoadCarTemplate(m_car->gameObject().name);
        float front = 0.0f;
        for (const auto& wheel : car.value().wheels)
            (wheel.position.z < 0.0f ? m_rearAxle : front) = wheel.position.z;
        m_wheelBase = front - m_rearAxle;
        m_half = Vector2(car.value().body.width, car.value().body.length) * 0.5f;
        for (BoxCollider* box : FindObjectsOfType<BoxCollider>())
        {
            if (box->isTrigger || !IsObstacle(box->gameObject()))
                continue;
            const Vector3 h = box->size * 0.5f;
            Footprint f;
            const Vector3 local[4] = {{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}};
            for (int i = 0; i < 4; ++i)
            {
                const Vector3 w = box->gameObject().transform().TransformPoint(box->center + local[i]);
                f.corner[i] = Vector2(w.x, w.z);
            }
            m_obstacles.push_back(f);
            m_obstacleNames.push_back(box->gameObject().name);
        }
    }

    /// Drives all legs; false (with the reason printed) when a leg cannot be finished.
    bool Drive(const std::vector<Leg>& legs)
    {
        m_game.StepSeconds(0.5f);  // the car settles on its wheels
        for (std::size_t i = 0; i < legs.size(); ++i)
        {
            const Leg& leg = legs[i];
            if (!Shift(leg.reverse ? GearScroll::GEAR_R : GearScroll::GEAR_D) || !Follow(leg) || !Stop())
                return false;
            const Vector3 p = m_car->transform().position();
            std::printf("leg %zu ended at %.2f s: car (%.2f, %.2f) yaw %.1f\n", i, Now(), p.x, p.z,
                        m_car->transform().eulerAngles().y);
            if (leg.park && !Park())
                return false;
        }
        return true;
    }

    std::string Script() const { return m_script.str(); }
    float narrowestGap() const { return m_narrowest; }
    const std::string& narrowestTo() const { return m_narrowestTo; }

private:
    enum Control { GAS, BRAKE, LEFT, RIGHT };

    double Now() const { return double(Time::unscaledTime()); }

    void Hold(Control control, bool isHeld)
    {
        static const char* NAMES[] = {"gas", "brake", "leftArrow", "rightArrow"};
        if (m_held[control] == isHeld)
            return;
        m_held[control] = isHeld;
        Write(std::string(isHeld ? "press " : "release ") + NAMES[control]);
        isHeld ? m_game.Press(NAMES[control]) : m_game.Release(NAMES[control]);
    }

    void Write(const std::string& action)
    {
        // A millisecond late, so the line is read in the very frame the press was made in.
        char time[32];
        std::snprintf(time, sizeof time, "%.3f ", Now() + 0.001);
        m_script << time << action << "\n";
    }

    /// Steps a frame and watches the gap to every obstacle; false once the car is hit.
    bool StepFrame()
    {
        m_game.StepFrames(1);
        const Transform& t = m_car->transform();
        const float yaw = t.eulerAngles().y * Mathf::Deg2Rad;
        const Vector2 f(std::sin(yaw), std::cos(yaw)), r(std::cos(yaw), -std::sin(yaw));
        const Vector2 c(t.position().x, t.position().z);
        const Footprint car{{c - f * m_half.y - r * m_half.x, c - f * m_half.y + r * m_half.x,
                             c + f * m_half.y + r * m_half.x, c + f * m_half.y - r * m_half.x}};
        for (std::size_t k = 0; k < m_obstacles.size(); ++k)
        {
            const float gap = Gap(car, m_obstacles[k]);
            if (gap < m_narrowest)
            {
                m_narrowest = gap;
                m_narrowestTo = m_obstacleNames[k];
            }
        }
        if (m_manager->isCarHit)
        {
            std::printf("hit at %.2f s, car (%.2f, %.2f)\n", Now(), c.x, c.y);
            return false;
        }
        return true;
    }

    bool Shift(int gear)
    {
        if (GearScroll::instance()->gear == gear)
            return true;
        Hold(GAS, false);
        Hold(BRAKE, true);
        // A finger lands on the selector's middle (R); up takes it to P, down to D.
        const float dy = gear == GearScroll::GEAR_P ? 160.0f : gear == GearScroll::GEAR_R ? 0.0f : -160.0f;
        char action[64];
        std::snprintf(action, sizeof action, "drag gearSelector 0 %.0f 0.3", dy);
        Write(action);
        m_game.Drag("gearSelector", Vector2(0.0f, dy), 0.3f);
        for (int i = 0; i < 27; ++i)
            if (!StepFrame())
                return false;
        if (gear != GearScroll::GEAR_P)
            Hold(BRAKE, false);
        if (GearScroll::instance()->gear != gear)
            std::printf("the selector did not reach gear %d\n", gear);
        return GearScroll::instance()->gear == gear;
    }

    bool Follow(const Leg& leg)
    {
        std::vector<float> along(leg.path.size(), 0.0f);
        for (std::size_t i = 1; i < leg.path.size(); ++i)
            along[i] = along[i - 1] + glm::length(leg.path[i] - leg.path[i - 1]);
        const float total = along.back();
        const Vector2 endDirection = glm::normalize(leg.path.back() - leg.path[leg.path.size() - 2]);
        float travelled = 0.0f;
        const double start = Now();
        while (Now() - start < 90.0)
        {
            const Transform& t = m_car->transform();
            const float yaw = t.eulerAngles().y * Mathf::Deg2Rad;
            const Vector2 forward(std::sin(yaw), std::cos(yaw)), right(std::cos(yaw), -std::sin(yaw));
            const Vector2 rear = Vector2(t.position().x, t.position().z) + forward * m_rearAxle;

            // Progress along the path: the nearest point a little behind or ahead of the last.
            float best = 1e9f, bestAlong = travelled;
            for (std::size_t i = 1; i < leg.path.size(); ++i)
            {
                if (along[i] < travelled - 0.5f)
                    continue;
                if (along[i - 1] > travelled + 3.0f)
                    break;
                const Vector2 a = leg.path[i - 1], ab = leg.path[i] - a;
                const float s = std::clamp(glm::dot(rear - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                const float d = glm::length(rear - (a + ab * s));
                if (d < best)
                {
                    best = d;
                    bestAlong = along[i - 1] + s * glm::length(ab);
                }
            }
            travelled = std::max(travelled, bestAlong);
            const float remaining =
                total - travelled > 1.0f ? total - travelled : glm::dot(leg.path.back() - rear, endDirection);

            // Pure pursuit towards the point one look-ahead further on; reversing mirrors it.
            const float goalAlong = travelled + leg.lookAhead;
            Vector2 goal = leg.path.back() + endDirection * (goalAlong - total);
            if (goalAlong < total)
            {
                std::size_t i = 1;
                while (along[i] < goalAlong)
                    ++i;
                goal = glm::mix(leg.path[i - 1], leg.path[i], (goalAlong - along[i - 1]) / (along[i] - along[i - 1]));
            }
            const Vector2 toGoal = goal - rear;
            const float lateral = glm::dot(toGoal, leg.reverse ? -right : right);
            const float curvature = 2.0f * lateral / std::max(glm::dot(toGoal, toGoal), 0.25f);
            float steer = std::atan(m_wheelBase * curvature) * Mathf::Rad2Deg / m_car->maxSteerAngle;
            steer = std::clamp(leg.reverse ? -steer : steer, -1.0f, 1.0f);
            const float current = m_panel->rightInput - m_panel->leftInput;
            if (steer > current + 0.06f)
            {
                Hold(LEFT, false);
                Hold(RIGHT, true);
            }
            else if (steer < current - 0.06f)
            {
                Hold(RIGHT, false);
                Hold(LEFT, true);
            }
            else if (std::fabs(steer) < 0.05f && std::fabs(current) < 0.08f)
            {
                Hold(LEFT, false);
                Hold(RIGHT, false);
            }

            // Speed: slower towards the end, braking early enough for the ramped brake pedal.
            const float speed = std::fabs(m_car->speed());
            if (remaining < 0.05f + 0.3f * speed + 0.2f * speed * speed)
                return true;
            const float target = std::min(leg.topSpeed, 0.3f + 0.6f * std::sqrt(std::max(0.0f, remaining)));
            const float gas = leg.reverse ? m_panel->gasBackInput : m_panel->gasInput;
            const float wantGas = std::clamp((target - speed) * 0.9f + 0.15f, 0.0f, 1.0f);
            const float wantBrake = std::clamp((speed - target - 0.2f) * 1.2f, 0.0f, 1.0f);
            if (wantGas > gas + 0.04f)
                Hold(GAS, true);
            else if (wantGas < gas - 0.04f)
                Hold(GAS, false);
            if (wantBrake > m_panel->brakeInput + 0.04f)
                Hold(BRAKE, true);
            else if (wantBrake < m_panel->brakeInput - 0.04f)
                Hold(BRAKE, false);

            for (int i = 0; i < 3; ++i)
                if (!StepFrame())
                    return false;
        }
        std::printf("the leg took too long\n");
        return false;
    }

    bool Stop()
    {
        Hold(GAS, false);
        Hold(LEFT, false);
        Hold(RIGHT, false);
        Hold(BRAKE, true);
        int still = 0;
        for (int i = 0; i < 400 && still < 10; ++i)
        {
            if (!StepFrame())
                return false;
            still = std::fabs(m_car->speed()) < 0.02f ? still + 1 : 0;
        }
        return true;
    }

    bool Park()
    {
        const int place = m_manager->currentFinishIndex;
        if (!Shift(GearScroll::GEAR_P))
            return false;
        Hold(BRAKE, false);
        const bool done =
            m_game.StepUntil([&] { return m_manager->currentFinishIndex != place || !m_manager->updateControl; }, 2.0f);
        if (!done)
        {
            nlohmann::json level = m_game.State()["level"];
            std::printf("place %d not taken: front %d back %d\n", place + 1, level["triggerFront"].get<bool>(),
                        level["triggerBack"].get<bool>());
            return false;
        }
        m_game.StepSeconds(0.3f);
        return true;
    }

    test::HeadlessGame& m_game;
    ParkingLevelManager* m_manager = nullptr;
    RaveltPhysics::RaveltController* m_car = nullptr;
    ControlButtons* m_panel = nullptr;
    float m_rearAxle = 0.0f;  // z of the rear wheels in the car's frame
    float m_wheelBase = 0.0f;
    Vector2 m_half{0.0f};     // half width, half length
    std::vector<Footprint> m_obstacles;
    std::vector<std::string> m_obstacleNames;
    bool m_held[4] = {};
    std::ostringstream m_script;
    float m_narrowest = 1e9f;
    std::string m_narrowestTo;
};

TEST(IndustrialRouteRecorder, DISABLED_RecordsARoute)
{
    const char* level = std::getenv("KB_ROUTE_LEVEL");
    const char* plan = std::getenv("KB_ROUTE_PLAN");
    const char* out = std::getenv("KB_ROUTE_OUT");
    ASSERT_TRUE(level != nullptr && plan != nullptr && out != nullptr) << "set KB_ROUTE_LEVEL, KB_ROUTE_PLAN, KB_ROUTE_OUT";
    std::string error;
    std::vector<Leg> legs = LoadPlan(plan, error);
    ASSERT_TRUE(error.empty()) << error;

    const fs::path base = fs::path(testing::TempDir()) / ("kerbside-route-recorder-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "config");
    std::ofstream(base / "config" / "settings.json") << R"({"tutorial_game": 1})";
    test::HeadlessGame::Options options;
    options.scene = "Industrial";
    options.level = std::atoi(level);
    options.configDir = (base / "config").string();
    options.dataDir = (base / "data").string();
    {
        test::HeadlessGame game(options);
        ASSERT_TRUE(game.ok()) << game.bootError();
        ASSERT_NE(GameManagerIndustrial::instance(), nullptr);
        RouteRecorder recorder(game);
        const bool driven = recorder.Drive(legs);
        game.StepSeconds(1.0f);
        const bool success = game.State()["level"]["panels"]["success"].get<bool>();
        std::printf("%s; narrowest gap %.2f m (%s)\n", success ? "parked in every place" : "not finished",
                    recorder.narrowestGap(), recorder.narrowestTo().c_str());
        EXPECT_TRUE(driven && success);
        std::ofstream(out) << recorder.Script();
    }
    fs::remove_all(base);
}

}  // namespace
}  // namespace kb
