// The stock car on the test track with the real physics world and the silent audio device:
// a handbrake slide on asphalt lays skid marks, smokes and squeals, and all of it stops once
// the car stops sliding; on the gravel strip it raises dust and leaves no marks.
#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "scenes/TestTrackScene.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/RaveltAudio.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltTireEffects.h"
#include "vehicle/TireMarksRenderer.h"
#include "vehicle/TireParticleEmitter.h"

namespace kb::RaveltPhysics {
namespace {

constexpr float FRAME_DT = 1.0f / 60.0f;

class TrackSkid : public ::testing::Test
{
protected:
    // The pointers can be looked up only after the scene is loaded. The fatal asserts stop the
    // set-up at a missing object, before a test could dereference it. The closing half second, 30
    // frames, lets the car settle before a test begins.
    void SetUp() override
    {
        Random::InitState(21);
        engine = std::make_unique<Engine>();
        CarBuilder::buildVisuals() = false;
        engine->AddSystem<PhysicsSystem>();
        engine->AddSystem<AudioSystem>(std::make_unique<NullAudioBackend>());
        engine->AddScene("TestTrack", [](Scene& scene) { BuildTestTrackScene(scene); });
        engine->LoadSceneImmediate(0);
        car = engine->activeScene().FindObjectOfType<RaveltController>();
        ASSERT_NE(car, nullptr);
        input = car->GetComponent<RaveltStandardInput>();
        audio = car->GetComponent<RaveltAudio>();
        effects = car->GetComponent<RaveltTireEffects>();
        ASSERT_NE(audio, nullptr);
        ASSERT_NE(effects, nullptr);
        car->GetComponent<TestTrackKeyDriver>()->enabledKeys = false;
        marks = FindObject<TireMarksRenderer>("TireMarks");
        smoke = FindObject<ParticleSystem>("TireSmoke");
        dust = FindObject<ParticleSystem>("TireDust");
        ASSERT_NE(marks, nullptr);
        ASSERT_NE(smoke, nullptr);
        ASSERT_NE(dust, nullptr);
        Run(0.5f);
    }
    // The engine goes before the shared clock is reset, so nothing in the scene runs against a
    // restarted time. The raw pointers below are invalid from here on.
    void TearDown() override
    {
        engine.reset();
        Time::Reset();
    }
    // Gives null both when the object is missing and when it lacks the component, so one assert
    // covers both.
    template <class T>
    T* FindObject(const char* name)
    {
        GameObject* object = FindGameObject(name);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame count. Without it a quotient just under 30 would
        // be cut to 29; 0.8 s gives 48 frames.
        for (int i = 0, n = int(seconds / FRAME_DT + 0.5f); i < n; ++i)
            engine->RunFrame(FRAME_DT);
    }
    void Commands(float gas, float brake, float steer, float handbrake)
    {
        // The values stay in force over the following frames until the next call. The reverse
        // pedal is cleared each time, as it would win over the others.
        input->gas = gas;
        input->gasBack = 0.0f;
        input->brake = brake;
        input->steer = steer;
        input->handbrake = handbrake;
    }
    void Place(const Vector3& position)
    {
        Rigidbody* body = car->cachedRigidbody();
        body->SetPosition(position);
        body->SetRotation(Quat::identity);
        // Both velocities are cleared so that motion from before the move does not carry over to
        // the new place.
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
        Run(0.2f);
    }
    /// Speeds up straight ahead to `speed`, then slides with the handbrake and full steer.
    void SpeedUpAndSlide(float speed, float slideSeconds)
    {
        Commands(1.0f, 0.0f, 0.0f, 0.0f);
        // The limit of 1200 frames is 20 s, so a car that never reaches the speed cannot hang the
        // test; the slide then starts from whatever speed it has.
        for (int i = 0; i < 1200 && car->speed() < speed; ++i)
            engine->RunFrame(FRAME_DT);
        Commands(0.0f, 0.0f, 1.0f, 1.0f);
        Run(slideSeconds);
    }
    // A time of zero or more marks a wheel that is emitting; a stopped one holds -1.
    bool AnyWheelEmitting() const
    {
        for (const TireFxData& fx : effects->fxData())
            if (fx.lastParticleTime >= 0.0f)
                return true;
        return false;
    }

    // The engine owns the scene and with it the objects the raw pointers refer to.
    std::unique_ptr<Engine> engine;
    RaveltController* car = nullptr;
    RaveltStandardInput* input = nullptr;
    RaveltAudio* audio = nullptr;
    RaveltTireEffects* effects = nullptr;
    TireMarksRenderer* marks = nullptr;
    ParticleSystem* smoke = nullptr;
    ParticleSystem* dust = nullptr;
};

TEST_F(TrackSkid, SlideOnAsphaltLeavesMarksAndSmokeUntilTheCarStopsSliding)
{
    Run(2.0f);
    EXPECT_EQ(marks->segmentCount(), 0) << "standing still leaves nothing";
    EXPECT_TRUE(audio->engine.audioSource->isPlaying());

    SpeedUpAndSlide(16.0f, 0.8f);
    // Marks and sound are sampled early in the slide, before the further 1.2 s that the smoke
    // needs to gather.
    const int slideSegments = marks->segmentCount();
    const float skidVolume = audio->wheels.skidAudioSource->volume;
    Run(1.2f);  // still sliding: the smoke has built up by now
    const int smokeParticles = smoke->particleCount();
    std::printf("[ vehicle  ] slide: %d mark quads after 0.8 s, %d after 2 s, %d smoke particles, skid volume %.2f\n",
                slideSegments, marks->segmentCount(), smokeParticles, skidVolume);
    EXPECT_GT(slideSegments, 20);
    EXPECT_GT(skidVolume, 0.3f);
    EXPECT_GT(smokeParticles, 0);
    EXPECT_EQ(dust->particleCount(), 0);

    // Let go and brake gently to a stop: the slide ends, and so do marks and smoke.
    Commands(0.0f, 0.3f, 0.0f, 0.0f);
    Run(6.0f);
    // Fatal, because the checks below mean nothing on a car that still moves. The absolute value
    // also catches one rolling backwards.
    ASSERT_LT(std::fabs(car->speed()), 0.3f);
    // Marks laid while braking are allowed, so the count is taken only now and must hold for the
    // next 2 s.
    const int settledSegments = marks->segmentCount();
    Run(2.0f);
    EXPECT_EQ(marks->segmentCount(), settledSegments) << "no marks once the car has stopped sliding";
    EXPECT_FALSE(AnyWheelEmitting()) << "no smoke once the car has stopped sliding";
    EXPECT_LT(audio->wheels.skidAudioSource->volume, 0.01f);
}

TEST_F(TrackSkid, GravelRaisesDustAndTakesNoMarks)
{
    // The middle of the strip leaves equal room on both sides for the car to swing out in the
    // slide.
    Place(Vector3((TestTrack::GRAVEL_X0 + TestTrack::GRAVEL_X1) * 0.5f, 0.1f, 0.0f));
    SpeedUpAndSlide(12.0f, 1.0f);
    std::printf("[ vehicle  ] gravel: %d dust particles, %d mark quads\n", dust->particleCount(), marks->segmentCount());
    EXPECT_GT(dust->particleCount(), 0);
    // The count covers the speeding up as well as the slide, so wheelspin on gravel must leave no
    // marks either.
    EXPECT_EQ(marks->segmentCount(), 0);
    EXPECT_EQ(smoke->particleCount(), 0);
}

}  // namespace
}  // namespace kb::RaveltPhysics
