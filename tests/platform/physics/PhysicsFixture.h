/*
 * Gives physics tests an engine with the physics system added, plus short helpers that put boxes
 * and triggers into the current scene and build grid meshes. SetUp has to run first, because the
 * object helpers reach the scene through the engine it prepares. A test then builds its objects,
 * calls Steps to let time pass, and reads the results. TearDown puts process-wide physics settings
 * back, so one test's changes don't reach the next.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace kb::test {

/// An engine with the physics system; every frame is exactly one 0.02 s physics step.
class PhysicsFixture : public EngineFixture
{
protected:
    // Tests work out their expected numbers from this length: 50 steps are 1 s, 100 steps are 2 s.
    static constexpr float STEP = 0.02f;

    void SetUp() override
    {
        // The base must go first: the next line needs the engine to exist.
        EngineFixture::SetUp();
        engine->AddSystem<PhysicsSystem>();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        // Layer settings are process-wide: leave them as found.
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b)
                Physics::IgnoreLayerCollision(a, b, false);
        // Tests compare with results such as -9.81 m/s after 1 s of falling, so a changed gravity
        // must not outlive its test.
        Physics::SetGravity({0.0f, -9.81f, 0.0f});
        Physics::SetQueriesHitTriggers(true);
    }

    void Steps(int count) { RunFrames(count, STEP); }

    /// A static box whose top face is at y = topY.
    GameObject& Ground(float topY = 0.0f, Vector3 size = {200.0f, 1.0f, 200.0f})
    {
        GameObject& g = scene().CreateObject("Ground");
        // A box is centred on its object, so the centre goes half a height below the top: topY = 0
        // with size.y = 1 gives y = -0.5.
        g.transform().SetPosition({0.0f, topY - 0.5f * size.y, 0.0f});
        g.AddComponent<BoxCollider>().size = size;
        return g;
    }

    GameObject& StaticBox(const std::string& name, Vector3 position, Vector3 size)
    {
        GameObject& g = scene().CreateObject(name);
        g.transform().SetPosition(position);
        g.AddComponent<BoxCollider>().size = size;
        return g;
    }

    GameObject& DynamicBox(const std::string& name, Vector3 position, Vector3 size, float mass = 1.0f)
    {
        GameObject& g = scene().CreateObject(name);
        g.transform().SetPosition(position);
        g.AddComponent<BoxCollider>().size = size;
        // This component is what makes the box move; StaticBox is the same without it.
        g.AddComponent<Rigidbody>().SetMass(mass);
        return g;
    }

    GameObject& Trigger(const std::string& name, Vector3 position, Vector3 size)
    {
        GameObject& g = scene().CreateObject(name);
        g.transform().SetPosition(position);
        auto& box = g.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        return g;
    }

public:
    /// A flat square grid of 2 × cells² triangles centred on the origin at height y.
    static std::shared_ptr<CollisionMesh> GridMesh(int cells, float cellSize, float y = 0.0f)
    {
        auto mesh = std::make_shared<CollisionMesh>();
        // Subtracting this centres the grid: 2 cells of 1 m give vertices from -1 to 1.
        const float half = 0.5f * float(cells) * cellSize;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x)
                mesh->vertices.push_back({float(x) * cellSize - half, y, float(z) * cellSize - half});
        // A row of cells has one more vertex than it has cells.
        const auto row = std::uint32_t(cells + 1);
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x)
            {
                // Index of the cell's corner with the lowest x and z; vertices were pushed with x
                // running fastest.
                const std::uint32_t i = std::uint32_t(z) * row + std::uint32_t(x);
                // Both triangles are wound so that their normals point up (+y). With cells = 2, a
                // row has 3 vertices and the cell at x = 1, z = 1 has i = 4, giving the triangles
                // 4, 7, 5 and 5, 7, 8.
                mesh->indices.insert(mesh->indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
            }
        return mesh;
    }

protected:
    // The active scene's world only: objects kept with DontDestroyOnLoad are counted in the
    // persistent scene's world.
    PhysicsWorld& world() { return scene().extension<PhysicsWorld>(); }
};

}  // namespace kb::test
