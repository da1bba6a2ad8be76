// Skid marks and tire smoke: the marks ring (points, quads, fade), the emission clock, and the
// per-wheel strips and smoke build-up of RaveltTireEffects fed with hand-written wheel state.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/GroundMaterialManager.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltTireEffects.h"
#include "vehicle/TireMarksRenderer.h"
#include "vehicle/TireParticleEmitter.h"

namespace kb::RaveltPhysics {
namespace {

constexpr float FRAME_DT = 1.0f / 60.0f;

/// A scene with one marks renderer and one emitter, nothing else.
class TireFxObjects : public ::testing::Test
{
protected:
    // The scene function fills the pointers while the scene loads, so they are usable as soon as
    // this returns. The mark limit is set there too, because activation reads it to size the ring.
    // A second call in one test needs the old engine to be reset first.
    void Load(int maxMarks = 1024)
    {
        Random::InitState(3);
        engine = std::make_unique<Engine>();
        engine->AddScene("Fx", [this, maxMarks](Scene& scene) {
            GameObject& m = scene.CreateObject("Marks");
            // A position away from zero gives the origin check something to prove.
            m.transform().SetPosition(Vector3(5.0f, 1.0f, 5.0f));
            marks = &m.AddComponent<TireMarksRenderer>();
            marks->maxMarks = maxMarks;
            // With this mode slip plays no part in whether a point is accepted; the test that
            // needs slip switches the mode itself.
            marks->mode = TireMarksRenderer::Mode::PressureOnly;
            GameObject& e = scene.CreateObject("Smoke");
            particles = &e.AddComponent<ParticleSystem>();
            emitter = &e.AddComponent<TireParticleEmitter>();
        });
        engine->LoadSceneImmediate(0);
    }
    // Also works after a test has already reset the engine itself, since resetting an empty
    // pointer does nothing.
    void TearDown() override
    {
        engine.reset();
        Time::Reset();
    }
    /// `count` points of one strip along +z, 0.2 m apart, at full pressure.
    int Strip(int count, int last = -1, float z0 = 0.0f)
    {
        // Each call gets the index returned by the one before, which is what joins the points. The
        // first point has no predecessor, so n points make n - 1 quads. The 0.2 m step is wide
        // enough that no point is dropped as too close.
        for (int i = 0; i < count; ++i)
            last = marks->AddMark(Vector3(0.0f, 0.0f, z0 + 0.2f * float(i)), Vec::up, 1.0f, 1.0f, 0.2f, last);
        return last;
    }
    /// Alpha of the first and the last vertex of quad k in the uploaded mesh.
    Vector2 QuadAlpha(int k) const
    {
        // Each quad has four vertices in a row, so quad 2 is read at 8 and 11: one on its start
        // edge and one on its end edge. The colours are current only after RefreshMesh.
        const std::vector<Color>& colors = marks->mesh()->colors();
        return Vector2(colors[std::size_t(4 * k)].a, colors[std::size_t(4 * k + 3)].a);
    }

    // Owns the scene; the pointers below are set again by every Load.
    std::unique_ptr<Engine> engine;
    TireMarksRenderer* marks = nullptr;
    ParticleSystem* particles = nullptr;
    TireParticleEmitter* emitter = nullptr;
};

TEST_F(TireFxObjects, RendererActivationMakesTheRingAtTheOrigin)
{
    Load(5);
    EXPECT_EQ(marks->maxMarks, 10) << "5 is raised to 10";
    EXPECT_EQ(marks->segmentArraySize(), 10);
    ASSERT_NE(marks->mesh(), nullptr);
    // Ten quads take 4 vertices each, 40 in all, and 6 indices each for two triangles, 60 in all.
    // Both arrays have full size before any mark is added.
    EXPECT_EQ(marks->mesh()->vertices().size(), 40u);
    EXPECT_EQ(marks->mesh()->triangles().size(), 60u);
    EXPECT_EQ(marks->transform().position(), Vector3(0.0f)) << "mark vertices are world positions";
    EXPECT_NE(marks->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_FALSE(marks->GetComponent<MeshRenderer>()->castShadows);
    // The filter must show the very mesh that the renderer updates, so the pointers are compared,
    // not the contents.
    EXPECT_EQ(marks->GetComponent<MeshFilter>()->mesh, marks->mesh());
}

TEST_F(TireFxObjects, AddMarkPointsAndStrips)
{
    Load();
    marks->mode = TireMarksRenderer::Mode::PressureAndSkid;
    // The third argument is the load and the fourth the slip. If either is zero in this mode, the
    // point is refused with -1 and the count stays as it was.
    EXPECT_EQ(marks->AddMark(Vector3(0.0f), Vec::up, 1.0f, 0.0f, 0.2f, -1), -1) << "no slip: no mark";
    EXPECT_EQ(marks->markCount(), 0);
    EXPECT_EQ(marks->AddMark(Vector3(0.0f), Vec::up, 0.0f, 1.0f, 0.2f, -1), -1) << "no load: no mark";

    const int first = marks->AddMark(Vector3(0.0f), Vec::up, 1.0f, 1.0f, 0.2f, -1);
    EXPECT_EQ(first, 0);
    // Returning the old index lets a caller pass the result on each time without checking whether
    // a point was added.
    EXPECT_EQ(marks->AddMark(Vector3(0.0f, 0.0f, 0.05f), Vec::up, 1.0f, 1.0f, 0.2f, first), first)
        << "closer than minDistance: not added, same index";
    EXPECT_EQ(marks->markCount(), 1);
    EXPECT_EQ(marks->segmentCount(), 0);

    // This point is 0.3 m from the first, far enough to be added, and as the second of its strip
    // it makes the first quad.
    const int second = marks->AddMark(Vector3(0.0f, 0.0f, 0.3f), Vec::up, 1.0f, 1.0f, 0.2f, first);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(marks->segmentCount(), 1);
    // The first quad of a strip has zero length: its start takes the second point's edges.
    const MarkPoint& a = marks->markPoint(first);
    const MarkPoint& b = marks->markPoint(second);
    // A single point has no direction, so its edges can be known only once a second point follows.
    EXPECT_EQ(a.posl, b.posl);
    EXPECT_NEAR(Vec::Distance(b.posl, b.posr), 0.2f, 1e-5f);
    EXPECT_NEAR(b.pos.y, 0.02f, 1e-6f) << "lifted by groundOffset";
    EXPECT_LT(b.posl.x, b.posr.x) << "a strip going +z has its left edge at -x";

    marks->SetEnabled(false);
    EXPECT_EQ(marks->AddMark(Vector3(0.0f, 0.0f, 1.0f), Vec::up, 1.0f, 1.0f, 0.2f, second), -1)
        << "an inactive renderer accepts nothing";
}

TEST_F(TireFxObjects, OldestQuadsFadeOnceTheRingIsHalfFull)
{
    // One row of the fade table; each row fills a fresh ring.
    struct FadeCase
    {
        const char* name;
        int segments;     // quads added in total
        int quad;         // quad looked at
        Vector2 alpha;    // its first and last vertex alpha
    };
    // maxMarks 1024 and fadeOutRange 0.5: F = 512. Quad k (oldest live first, rank j) gets
    // f = (k0 + j) / 512 on its start and 1/512 + f on its end.
    const FadeCase cases[] = {
        {"512 quads: none faded", 512, 0, {1.0f, 1.0f}},
        {"513 quads: the oldest starts to fade", 513, 0, {511.0f / 512.0f, 1.0f / 512.0f + 511.0f / 512.0f}},
        {"1024 quads: the oldest is invisible", 1024, 0, {0.0f, 1.0f / 512.0f}},
        {"1024 quads: rank 511 nearly full", 1024, 511, {511.0f / 512.0f, 1.0f}},
        {"1024 quads: the newer half untouched", 1024, 700, {1.0f, 1.0f}},
        {"1124 quads: quad 100 is now the oldest", 1124, 100, {0.0f, 1.0f / 512.0f}},
        {"1124 quads: quad 99 is the newest", 1124, 99, {1.0f, 1.0f}},
    };
    // With 513 quads k0 works out as 1024 - 513 = 511, so the oldest quad starts at 511/512 and
    // ends at 512/512. At 1024 quads k0 is 0, and the oldest starts at 0. With 1124 quads the
    // first 100 slots have been written again, so the oldest quad is in slot 100 and the newest in
    // slot 99.
    for (const FadeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Load();
        // One point more than quads, because the first point makes none.
        Strip(c.segments + 1);
        ASSERT_EQ(marks->segmentCount(), c.segments);
        // The colours are read from the mesh, which has to be brought up to date after the points
        // are added.
        marks->RefreshMesh();
        const Vector2 alpha = QuadAlpha(c.quad);
        EXPECT_NEAR(alpha.x, c.alpha.x, 1e-5f);
        EXPECT_NEAR(alpha.y, c.alpha.y, 1e-5f);
        // The next row loads a new scene and must start from an empty ring and a clock at zero.
        engine.reset();
        Time::Reset();
    }
}

TEST_F(TireFxObjects, RingOverwritesTheOldestPointsAndQuads)
{
    Load(10);
    // Indices run on and do not wrap: 25 points end at index 24, while the ring keeps only points
    // 5 to 24. The segment count likewise tells how many quads were made, 24, not the 10 that are
    // still held.
    const int last = Strip(25);  // 20 points and 10 quads fit
    EXPECT_EQ(last, 24);
    EXPECT_EQ(marks->segmentCount(), 24);
    // A strip whose previous point was overwritten goes on without a connecting quad.
    const int next = marks->AddMark(Vector3(3.0f, 0.0f, 0.0f), Vec::up, 1.0f, 1.0f, 0.2f, 2);
    // Point 2 lies below the oldest kept index, 5. The new point is still stored, but its slot
    // must not be joined to the unrelated point that has taken the old one's place.
    EXPECT_EQ(next, 25);
    EXPECT_EQ(marks->segmentCount(), 24);
}

// The returned value is the clock for the next call: the time of the last emission, or -1 when
// emission has stopped. Passing -1 in starts it afresh.
TEST_F(TireFxObjects, EmissionClock)
{
    Load();
    const Vector3 at(0.0f, 0.1f, 0.0f);
    const Vector3 v(5.0f, 0.0f, 0.0f);
    // Moves the clock off zero, so that the returned time differs from a plain default.
    engine->RunFrame(0.25f);
    float last = emitter->EmitParticle(at, v, Vector3(0.0f), 1.0f, 1.0f, -1.0f);
    EXPECT_FLOAT_EQ(last, Time::time()) << "a fresh emission makes one particle now";
    EXPECT_EQ(particles->particleCount(), 1);

    // Two particles join the first one, which makes three.
    engine->RunFrame(0.25f);
    last = emitter->EmitParticle(at, v, Vector3(0.0f), 1.0f, 1.0f, last);
    EXPECT_EQ(particles->particleCount(), 3) << "0.25 s at 10 per second: 2.5, so two";
    EXPECT_FLOAT_EQ(last, Time::time()) << "without shuffle the clock restarts now";

    // 0.05 s at 10 per second is half a particle. The old time is returned unchanged so that the
    // wait goes on adding up; restarting it here would keep short frames from ever emitting.
    engine->RunFrame(0.05f);
    EXPECT_FLOAT_EQ(emitter->EmitParticle(at, v, Vector3(0.0f), 1.0f, 1.0f, last), last) << "none due yet";
    EXPECT_EQ(particles->particleCount(), 3);

    // 0.3 s have now passed since the last emission, enough for three particles, so the unchanged
    // count shows that load and activation decide, not the wait.
    engine->RunFrame(0.25f);
    EXPECT_EQ(emitter->EmitParticle(at, v, Vector3(0.0f), 0.0f, 1.0f, last), -1.0f) << "zero load: zero lifetime";
    // Full load and intensity are passed next, so only the disabled state can be the cause of the
    // -1.
    emitter->SetEnabled(false);
    EXPECT_EQ(emitter->EmitParticle(at, v, Vector3(0.0f), 1.0f, 1.0f, last), -1.0f) << "inactive";
    EXPECT_EQ(particles->particleCount(), 3);

    // Each particle: lifetime 7 × load × intensity × [0.6, 1.4], velocity 0.9 of the wheel's.
    // Each particle: lifetime 7 × load × intensity × [0.6, 1.4], size lifetime / 7 × [0.8, 1.4].
    for (int i = 0; i < particles->particleCount(); ++i)
    {
        // The shortest lifetime is 7 × 0.6 = 4.2 s and the test runs for 0.8 s, so no particle has
        // expired and all three are looked at.
        const ParticleSystem::Particle& p = particles->particles()[i];
        EXPECT_GE(p.lifetime, 7.0f * 0.6f);
        EXPECT_LE(p.lifetime, 7.0f * 1.4f);
        // Dividing by lifetime / 7 takes out the part of the size that follows the lifetime and
        // leaves the random factor alone. The small margin absorbs float rounding.
        EXPECT_GE(p.size / (p.lifetime / 7.0f), 0.8f - 1e-4f);
        EXPECT_LE(p.size / (p.lifetime / 7.0f), 1.4f + 1e-4f);
        EXPECT_EQ(p.color, Color32::FromColor(emitter->Color1));
    }
}

TEST_F(TireFxObjects, DustLifetimeFollowsSpeed)
{
    Load();
    // Both calls pass an intensity of 0, which would give no lifetime in the mode used by the
    // clock test.
    emitter->mode = TireParticleEmitter::Mode::PressureAndVelocity;
    engine->RunFrame(0.25f);
    EXPECT_EQ(emitter->EmitParticle(Vector3(0.0f), Vector3(0.5f, 0.0f, 0.0f), Vector3(0.0f), 1.0f, 0.0f, -1.0f), -1.0f)
        << "below minVelocity: no dust";
    EXPECT_GE(emitter->EmitParticle(Vector3(0.0f), Vector3(8.0f, 0.0f, 0.0f), Vector3(0.0f), 1.0f, 0.0f, -1.0f), 0.0f)
        << "the intensity is not used in this mode";
    // One particle from two calls: the slow wheel added none.
    EXPECT_EQ(particles->particleCount(), 1);
}

// --- Per wheel --------------------------------------------------------------------------------------

/// A four-wheeled car whose controller is switched off after its set-up, with one surface row
/// that has marks and smoke and one that has neither.
class WheelFx : public ::testing::Test
{
protected:
    // One frame runs with the controller on, so that it creates its wheel data. Switching it off
    // afterwards keeps it from overwriting the values the tests write by hand. With all wheels off
    // the ground, only wheel 0 can leave marks or smoke once a test puts it down.
    void SetUp() override
    {
        Random::InitState(9);
        engine = std::make_unique<Engine>();
        engine->AddSystem<PhysicsSystem>();
        engine->AddScene("WheelFx", [this](Scene& scene) { Build(scene); });
        engine->LoadSceneImmediate(0);
        engine->RunFrame(FRAME_DT);
        controller->SetEnabled(false);
        for (WheelData& wd : controller->wheelData())
            wd.grounded = false;
    }
    void TearDown() override
    {
        engine.reset();
        Time::Reset();
    }
    void Build(Scene& scene)
    {
        // The renderer and the emitter are made before the table, because the first row stores
        // pointers to them.
        marks = &scene.CreateObject("Marks").AddComponent<TireMarksRenderer>();
        GameObject& smokeObject = scene.CreateObject("Smoke");
        particles = &smokeObject.AddComponent<ParticleSystem>();
        smoke = &smokeObject.AddComponent<TireParticleEmitter>();
        table = &scene.CreateObject("Surfaces").AddComponent<GroundMaterialManager>();
        table->groundMaterials.push_back({nullptr, 1.0f, 0.0f, marks, smoke, GroundMaterial::SurfaceType::Hard});
        // Both rows are added before a test takes a pointer to one; a later push_back could move
        // the rows and leave that pointer dangling.
        table->groundMaterials.push_back({nullptr, 1.0f, 0.0f, nullptr, nullptr, GroundMaterial::SurfaceType::Hard});

        GameObject& car = scene.CreateObject("Car");
        // The scene has no ground, so with gravity on the car would fall.
        car.AddComponent<Rigidbody>().SetUseGravity(false);
        controller = &car.AddComponent<RaveltController>();
        for (int i = 0; i < 4; ++i)
        {
            GameObject& node = scene.CreateObject("Wheel" + std::to_string(i), &car.transform());
            // Even numbers sit at -x and the first two in front: wheel 0 is at (-0.8, 0.4, 1.3)
            // and wheel 3 at (0.8, 0.4, -1.3).
            node.transform().SetLocalPosition(Vector3(i % 2 == 0 ? -0.8f : 0.8f, 0.4f, i < 2 ? 1.3f : -1.3f));
            Wheel wheel;
            wheel.wheelCollider = &node.AddComponent<WheelCollider>();
            controller->wheels.push_back(wheel);
        }
        effects = &car.AddComponent<RaveltTireEffects>();
    }

    /// Wheel 0 on `row`, sliding along +z at 6 m/s with combined slip `slip`, full load.
    void Slide(GroundMaterial* row, float slip)
    {
        WheelData& wd = controller->wheelData()[0];
        wd.grounded = true;
        wd.groundMaterial = row;
        wd.combinedTireSlip = slip;
        wd.downforceRatio = 1.0f;
        wd.velocity = Vector3(0.0f, 0.0f, 6.0f);
        wd.rayHit.normal = Vec::up;
    }
    void Frames(int n)
    {
        WheelData& wd = controller->wheelData()[0];
        for (int i = 0; i < n; ++i)
        {
            // The contact point moves before the frame runs, so the effects see this frame's
            // position. At 6 m/s that is 0.1 m per frame; in the air the point stays put.
            if (wd.grounded)
                wd.rayHit.point += wd.velocity * FRAME_DT;
            engine->RunFrame(FRAME_DT);
        }
    }
    const TireFxData& fx() const { return effects->fxData()[0]; }
    GroundMaterial* withEffects() { return &table->groundMaterials[0]; }
    GroundMaterial* plain() { return &table->groundMaterials[1]; }

    // Owns all objects below; the table holds the rows that the wheel data points to.
    std::unique_ptr<Engine> engine;
    TireMarksRenderer* marks = nullptr;
    ParticleSystem* particles = nullptr;
    TireParticleEmitter* smoke = nullptr;
    GroundMaterialManager* table = nullptr;
    RaveltController* controller = nullptr;
    RaveltTireEffects* effects = nullptr;
};

TEST_F(WheelFx, NoSlipNoMarks)
{
    // Grounded, loaded and moving, so the missing slip is the only reason for the empty result.
    Slide(withEffects(), 0.0f);
    Frames(30);
    EXPECT_EQ(marks->markCount(), 0);
    EXPECT_EQ(fx().lastMarksIndex, -1) << "the strip stays closed";
    EXPECT_EQ(particles->particleCount(), 0);
}

TEST_F(WheelFx, SlidingDrawsAStripThatEndsWhenTheWheelLeavesTheGround)
{
    Slide(withEffects(), 5.0f);
    // A frame of 1/60 s is shorter than the 0.02 s interval, so about every second frame adds a
    // point: some 30 in 60 frames, with one more for the first.
    Frames(60);
    EXPECT_GE(fx().lastMarksIndex, 0);
    // One point per updateInterval (0.02 s) at most, each at least minDistance apart.
    EXPECT_GE(marks->markCount(), 18);
    EXPECT_LE(marks->markCount(), 31);
    // One unbroken strip of n points has n - 1 quads; a break would leave fewer.
    EXPECT_EQ(marks->segmentCount(), marks->markCount() - 1);
    const int before = marks->markCount();
    controller->wheelData()[0].grounded = false;
    // Lifting off closes the strip and the emission clock, both to -1, and adds no last point.
    Frames(2);
    EXPECT_EQ(fx().lastMarksIndex, -1);
    EXPECT_EQ(fx().lastParticleTime, -1.0f);
    EXPECT_EQ(marks->markCount(), before);
    // Back on the ground: a new strip, not joined to the old one.
    controller->wheelData()[0].grounded = true;
    Frames(1);
    // Fatal, because the index is used on the next line and -1 names no point. A negative
    // predecessor there marks the start of a strip.
    ASSERT_GE(fx().lastMarksIndex, 0);
    EXPECT_LT(marks->markPoint(fx().lastMarksIndex).lastIndex, 0);
}

TEST_F(WheelFx, SurfaceWithoutMarksThenOneWithMarks)
{
    // The wheel slides fully here, so the missing renderer and emitter of this row are what keep
    // the counts at zero.
    Slide(plain(), 5.0f);
    Frames(30);
    EXPECT_EQ(marks->markCount(), 0);
    EXPECT_EQ(particles->particleCount(), 0);
    Slide(withEffects(), 5.0f);
    // The first frame on the new surface already adds its point, without joining it to the part of
    // the slide that left no marks.
    Frames(1);
    ASSERT_EQ(marks->markCount(), 1);
    EXPECT_LT(marks->markPoint(0).lastIndex, 0) << "a new strip starts";
}

TEST_F(WheelFx, SmokeBuildsUpOverSecondsOfSliding)
{
    // Full slip at full load adds one second of slip time per second.
    Slide(withEffects(), 5.0f);
    // 29 frames are 0.483 s and the two more below make 0.517 s. The test steps over the 0.5 s
    // limit, since at exactly 30 frames rounding would decide the result.
    Frames(29);
    EXPECT_NEAR(fx().slipTime, 29.0f / 60.0f, 1e-4f);
    EXPECT_EQ(particles->particleCount(), 0) << "no smoke before 0.5 s of sliding";
    EXPECT_EQ(fx().lastParticleTime, -1.0f);
    Frames(2);
    EXPECT_GE(fx().lastParticleTime, 0.0f) << "smoke from 0.5 s on";
    // 330 more frames bring the total to 361, or 6.017 s, which fits between the two bounds.
    Frames(int(5.5f * 60.0f));
    EXPECT_GT(fx().slipTime, 6.0f) << "full smoke from 6 s";
    EXPECT_LT(fx().slipTime, 6.2f);
    EXPECT_GT(particles->particleCount(), 20);
    float longest = 0.0f;
    // The random factor can shorten a lifetime to 0.6 of its base, so the longest one is compared
    // with 7 × 0.9 × 0.6 = 3.78 s. A base of at least nine tenths of the full one therefore passes
    // with any seed.
    for (int i = 0; i < particles->particleCount(); ++i)
        longest = std::max(longest, particles->particles()[i].lifetime);
    EXPECT_GT(longest, 7.0f * 0.9f * 0.6f) << "lifetimes near the full 7 s by now";

    // The slide stops: the slip time winds down at one second per second.
    const float slipTime = fx().slipTime;
    // Only the slip drops to zero; the wheel stays loaded on the same surface. Emission ends
    // although about 5 s of slip time remain, so both are needed for smoke.
    Slide(withEffects(), 0.0f);
    Frames(60);
    EXPECT_NEAR(fx().slipTime, slipTime - 1.0f, 1e-3f);
    EXPECT_EQ(fx().lastParticleTime, -1.0f) << "no slip, no lifetime: emission stops";
}

}  // namespace
}  // namespace kb::RaveltPhysics
