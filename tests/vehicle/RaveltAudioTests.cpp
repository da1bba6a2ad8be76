// The car's sound: the simulated gear and engine rpm from the driven wheels, the turbo, skid,
// scrape, impact and bump sounds, the start sound and pause. The controller is switched off
// after its set-up so each test writes the wheel, scrape and impact state it needs.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/GroundMaterial.h"
#include "vehicle/GroundMaterialManager.h"
#include "vehicle/RaveltAudio.h"
#include "vehicle/RaveltController.h"

namespace kb::RaveltPhysics {
namespace {

// Frames and Seconds share this step, so one second is 60 frames.
constexpr float FRAME_DT = 1.0f / 60.0f;

/// Wheel spin in rad/s for a wheel rpm as the sound reads it (rad/s × 57.29578 / 6).
float SpinFor(float wheelRpm) { return wheelRpm * 6.0f / 57.29578f; }

// Makes a clip of constant samples at 8000 per second, so 0.1 s is 800 samples. The tests look at
// which clip plays and for how long, never at its content.
std::unique_ptr<AudioClip> Tone(const char* name, float seconds)
{
    return AudioClip::FromFloats(name, std::vector<float>(std::size_t(seconds * 8000.0f), 0.1f), 1, 8000);
}

// CountStartSound is a free function without access to the fixture, so its counter lives at file
// level and SetUp has to clear it.
int startSoundCalls = 0;
void CountStartSound() { ++startSoundCalls; }

// Runs the real physics and audio systems on a four-wheeled car, with a null backend in place of
// sound output. A test writes wheel, scrape or impact state into the controller, runs frames so
// that the sound component reacts, then reads that component and its audio sources.
class CarSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Random::InitState(5);
        startSoundCalls = 0;
        engine = std::make_unique<Engine>();
        // The hook must be in place before the scene loads, because the start sound is already
        // requested by the time SetUp ends.
        RaveltAudio::carStartSound() = &CountStartSound;
        engine->AddSystem<PhysicsSystem>();
        engine->AddSystem<AudioSystem>(std::make_unique<NullAudioBackend>());
        engine->AddScene("Sound", [this](Scene& scene) { Build(scene); });
        engine->LoadSceneImmediate(0);
        // The controller is still on for this frame. Switching it off earlier could leave its
        // set-up undone; leaving it on would let it overwrite what the tests write.
        Frames(1);
        // From here on the tests own the wheel state.
        controller->SetEnabled(false);
    }
    void TearDown() override
    {
        // The engine goes first, while the clips and materials its components point to still
        // exist. The clock is reset after that, so the next test doesn't inherit this one's time.
        engine.reset();
        Time::Reset();
    }

    void Build(Scene& scene)
    {
        GameObject& car = scene.CreateObject("Car");
        car.transform().SetPosition(Vector3(0.0f, 5.0f, 0.0f));
        GroundMaterialManager& table = scene.CreateObject("Surfaces").AddComponent<GroundMaterialManager>();
        table.groundMaterials.push_back({hardMaterial.get(), 1.0f, 0.1f, nullptr, nullptr, GroundMaterial::SurfaceType::Hard});
        table.groundMaterials.push_back({softMaterial.get(), 1.0f, 0.1f, nullptr, nullptr, GroundMaterial::SurfaceType::Soft});
        Rigidbody& body = car.AddComponent<Rigidbody>();
        // Without gravity the car doesn't fall during the many seconds some tests run.
        body.SetUseGravity(false);
        controller = &car.AddComponent<RaveltController>();
        // Indices 0 and 1 are the pair at +z, which drives and steers; 2 and 3 are the pair at -z.
        const Vector3 positions[4] = {{-0.8f, 0.4f, 1.3f}, {0.8f, 0.4f, 1.3f}, {-0.8f, 0.4f, -1.3f}, {0.8f, 0.4f, -1.3f}};
        for (int i = 0; i < 4; ++i)
        {
            GameObject& node = scene.CreateObject("Wheel" + std::to_string(i), &car.transform());
            node.transform().SetLocalPosition(positions[i]);
            Wheel wheel;
            wheel.wheelCollider = &node.AddComponent<WheelCollider>();
            wheel.drive = i < 2;
            wheel.steer = i < 2;
            // The list has to be complete when the controller builds its wheelData from it, since
            // the tests loop over that data and index it.
            controller->wheels.push_back(wheel);
        }
        audio = &car.AddComponent<RaveltAudio>();
        audio->engine.audioSource = Loop(car, "Engine");
        audio->engineExtras.turboAudioSource = Loop(car, "Turbo");
        audio->engineExtras.transmissionAudioSource = Loop(car, "Transmission");
        audio->wheels.skidAudioSource = Loop(car, "Skid");
        audio->drags.hardDragAudioSource = Loop(car, "HardDrag");
        audio->drags.softDragAudioSource = Loop(car, "SoftDrag");
        audio->wind.windAudioSource = Loop(car, "Wind");
        // The sound component gets plain pointers from here on. The fixture keeps ownership, so
        // the clips must outlive the engine.
        audio->wheels.bumpAudioClip = bumpClip.get();
        audio->impacts.hardImpactAudioClip = hardClip.get();
        audio->impacts.softImpactAudioClip = softClip.get();
        audio->drags.scratchAudioClip = scratchClip.get();
        // Serves only as the other collider in the hand-made contacts of Impact.
        wall = &scene.CreateObject("Wall").AddComponent<BoxCollider>();
    }
    // Gives each loop its own source on a child object, so a test can check one sound without the
    // others. The source is not started here: whether it plays is up to the sound component.
    AudioSource* Loop(GameObject& car, const char* name)
    {
        AudioSource& source = car.scene().CreateObject(name, &car.transform()).AddComponent<AudioSource>();
        source.clip = loopClip.get();
        return &source;
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine->RunFrame(FRAME_DT);
    }
    // Adding 0.5 rounds to the nearest frame. 1.8 s is 108 frames, but a float quotient just under
    // 108 would be cut to 107 without it.
    void Seconds(float s) { Frames(int(s / FRAME_DT + 0.5f)); }
    // Sets the speed the sound should follow, not the one it has. The sound's own wheel rpm
    // approaches it by at most 400 per second, so tests must run frames afterwards. The value
    // stays put because the controller is off.
    void SetDrivenWheelRpm(float rpm)
    {
        for (WheelData& wd : controller->wheelData())
            if (wd.wheel.drive)
                wd.angularVelocity = SpinFor(rpm);
    }
    /// One-shot sound objects now sounding with `clip`.
    int OneShotsWith(const AudioClip* clip) const
    {
        int n = 0;
        // One-shots are direct children of the car with this fixed name. The loop sources have
        // other names and are skipped, and so is a one-shot object that is still there but has
        // finished playing.
        for (Transform* child : controller->transform().children())
            if (child->gameObject().name == "OneShotAudio")
                if (AudioSource* s = child->gameObject().GetComponent<AudioSource>(); s->isPlaying() && s->clip == clip)
                    ++n;
        return n;
    }
    /// An impact of the car body against the wall, raised at once, with the given mean velocity.
    void Impact(float speed, bool hardWall)
    {
        // Hardness is looked up from the collider's material, so it must be set before the contact
        // is processed.
        wall->sharedMaterial = hardWall ? hardMaterial : softMaterial;
        // The body always moves at 1 m/s into the wall, enough to count as an impact whatever
        // `speed` is. `speed` goes only into the relative velocity, so even a 0.05 m/s case
        // reaches the sound component.
        controller->cachedRigidbody()->SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
        ContactPoint contact;
        contact.point = controller->transform().position() + Vector3(0.9f, 0.5f, 0.0f);
        contact.normal = Vector3(-1.0f, 0.0f, 0.0f);
        contact.otherCollider = wall;
        std::vector<ContactPoint> contacts{contact};
        Collision collision;
        collision.collider = wall;
        collision.relativeVelocity = Vector3(speed, 0.0f, 0.0f);
        collision.contacts = contacts;
        controller->ProcessContacts(collision, false);
        // The controller is off, so the event has to be raised by hand. It still obeys the minimum
        // interval, which is why tests let time pass between two impacts.
        controller->HandleImpacts();
    }
    std::unique_ptr<AudioClip> loopClip = Tone("loop", 1.0f);
    // Long enough that a bump is still sounding, and so still counted, a few frames after it
    // started.
    std::unique_ptr<AudioClip> bumpClip = Tone("bump", 0.3f);
    std::unique_ptr<AudioClip> hardClip = Tone("hard", 0.1f);
    std::unique_ptr<AudioClip> softClip = Tone("soft", 0.1f);
    std::unique_ptr<AudioClip> scratchClip = Tone("scratch", 0.4f);
    std::shared_ptr<PhysicMaterial> hardMaterial = std::make_shared<PhysicMaterial>("hard");
    std::shared_ptr<PhysicMaterial> softMaterial = std::make_shared<PhysicMaterial>("soft");
    std::unique_ptr<Engine> engine;
    // These point into the scene and are valid only until TearDown resets the engine.
    RaveltController* controller = nullptr;
    RaveltAudio* audio = nullptr;
    BoxCollider* wall = nullptr;
};

// --- Gear and engine rpm -------------------------------------------------------------------------

struct GearCase
{
    const char* name;
    float wheelsRpm;
    // -1 is reverse, 0 neutral, and 1 to 5 the forward gears.
    int gear;
    // The rpm that the engine note is heading for. It may lie above the engine's maximum.
    float targetRpm;
};

// With c as wheel rpm times 16, 200 rpm gives c = 3200, still first gear, and 3200 + 600 = 3800.
// 300 rpm gives 4800, which is 400 past the end of first gear, so second gear at 2500 + 400 =
// 2900. 431.25 rpm gives 6900 = 4400 + 2500, exactly where third begins. Reverse uses the size of
// the speed: 1600 + 600 = 2200.
TEST(RaveltAudioGear, GearAndTargetRpmFromWheelRpm)
{
    // Defaults: idle 600, shift up at 5000 to 2500, 16 engine rpm per wheel rpm, 5 gears, so
    // first gear ends at c = 4400 and each further gear spans 2500 of c.
    const GearCase cases[] = {
        {"300 rpm: second gear, 400 into it", 300.0f, 2, 2900.0f},
        {"200 rpm: first gear", 200.0f, 1, 3800.0f},
        {"0.5 rpm: neutral at idle", 0.5f, 0, 608.0f},
        {"-0.5 rpm still counts as neutral", -0.5f, 0, 608.0f},
        {"just at the first shift point", 275.0f, 2, 2500.0f},
        {"just at the second shift point", 431.25f, 3, 2500.0f},
        {"very high: stays in fifth, beyond maxRpm", 2000.0f, 5, 2500.0f + (32000.0f - 4400.0f - 7500.0f)},
        {"rolling backwards: reverse", -100.0f, -1, 2200.0f},
    };
    // ComputeGear depends only on its arguments, so default settings are enough and no engine or
    // scene is needed.
    const RaveltAudio::Engine settings;
    for (const GearCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The result is not limited to the maximum: 2000 rpm gives 32000 - 11900 + 2500 = 22600.
        // The limit shows only in the simulated engine rpm.
        const RaveltAudio::GearAndRpm g = RaveltAudio::ComputeGear(settings, c.wheelsRpm);
        EXPECT_EQ(g.gear, c.gear);
        EXPECT_NEAR(g.targetRpm, c.targetRpm, 0.01f);  // float sums of a few thousand rpm
    }
}

TEST(RaveltAudioGear, ShiftPointsInTheWrongOrderStayInFirstGear)
{
    RaveltAudio::Engine settings;
    // Shifting up at 2000 and landing at 2500 would make each further gear span -500, which can't
    // be divided into gears. Everything then stays in first: 300 × 16 + 600 = 5400.
    settings.gearUpRpm = 2000.0f;
    settings.gearDownRpm = 2500.0f;
    const RaveltAudio::GearAndRpm g = RaveltAudio::ComputeGear(settings, 300.0f);
    EXPECT_EQ(g.gear, 1);
    EXPECT_FLOAT_EQ(g.targetRpm, 4800.0f + 600.0f);
}

TEST_F(CarSound, WheelRpmChangesAtMost400PerSecond)
{
    // 1000 and later -1000 are both out of reach in the time given, so the rate limit alone
    // decides the values.
    SetDrivenWheelRpm(1000.0f);
    Frames(1);
    EXPECT_NEAR(audio->wheelsRpm(), 400.0f / 60.0f, 0.01f);
    Frames(59);
    EXPECT_NEAR(audio->wheelsRpm(), 400.0f, 0.5f);  // sixty frames of 400/60 each
    SetDrivenWheelRpm(-1000.0f);
    Frames(1);
    // A reversed target takes one step down, to about 393, rather than a jump. The wider tolerance
    // covers the rounding of sixty additions.
    EXPECT_NEAR(audio->wheelsRpm(), 400.0f - 400.0f / 60.0f, 0.5f);
}

TEST_F(CarSound, VeryHighWheelSpeedHoldsTopGearAndMaxRpm)
{
    SetDrivenWheelRpm(1000.0f);  // c = 16000: past the fifth gear's range
    // The wheel rpm needs 2.5 s to climb to 1000; the rest lets the engine rpm settle.
    Seconds(8.0f);
    EXPECT_EQ(audio->simulatedGear(), 5);
    // Fifth gear begins at c = 11900, so the target would be 2500 + 4100 = 6600. The simulated rpm
    // stops at 6000, and the next check makes sure that it doesn't overshoot.
    EXPECT_NEAR(audio->simulatedEngineRpm(), 6000.0f, 1.0f);
    EXPECT_LE(audio->simulatedEngineRpm(), 6000.0f);
    EXPECT_NEAR(audio->engine.audioSource->pitch, 1.5f, 0.01f);
    SetDrivenWheelRpm(-120.0f);
    // Going from 1000 to -120 takes 1120 / 400 = 2.8 s, which again leaves time to settle.
    Seconds(6.0f);
    EXPECT_EQ(audio->simulatedGear(), -1);
    EXPECT_NEAR(audio->simulatedEngineRpm(), 120.0f * 16.0f + 600.0f, 5.0f);
}

TEST_F(CarSound, NoDrivenWheelStopsTheEngineNote)
{
    SetDrivenWheelRpm(100.0f);
    Frames(5);
    EXPECT_TRUE(audio->engine.audioSource->isPlaying());
    // The flag is changed in the wheel data, the same data that SetDrivenWheelRpm uses to find
    // driven wheels, and the very next frame must respond to it.
    for (WheelData& wd : controller->wheelData())
        wd.wheel.drive = false;
    Frames(1);
    EXPECT_FALSE(audio->engine.audioSource->isPlaying());
    EXPECT_TRUE(audio->wind.windAudioSource->isPlaying()) << "the other sounds go on";
}

// --- Turbo, skid, scrape ----------------------------------------------------------------------------

TEST_F(CarSound, TurboNeedsThrottle)
{
    // 425 × 16 = 6800, and 6800 - 4400 + 2500 = 4900: just under the shift at 5000, so the rpm is
    // high without a gear change.
    SetDrivenWheelRpm(425.0f);  // second gear near its top: engine at 4900 rpm
    Seconds(4.0f);
    ASSERT_GT(audio->simulatedEngineRpm(), 4500.0f);
    // High rpm alone must give exactly nothing, since the throttle is still at 0. The assertion
    // above makes sure that the rpm is not the reason for the silence.
    EXPECT_EQ(audio->turboRatio(), 0.0f);
    EXPECT_EQ(audio->engineExtras.turboAudioSource->volume, 0.0f);
    controller->throttleInput = 1.0f;
    Seconds(1.0f);
    EXPECT_GT(audio->engineExtras.turboAudioSource->volume, 0.3f);
}

struct SkidCase
{
    const char* name;
    int softWheels;       // of four, all sliding with slip 7 (full skid each)
    bool tableRows;       // false: no surface row under any wheel
    // A sum over the wheels, not an average: one soft wheel of four leaves 3.
    float skidRatio;      // settled
};

TEST_F(CarSound, SkidSoundOnlyFromWheelsOffSoftGround)
{
    // These are assigned straight to the wheels, so the scene's surface table plays no part. They
    // have to stay alive through all the frames below.
    GroundMaterial hard;
    GroundMaterial soft;
    soft.surfaceType = GroundMaterial::SurfaceType::Soft;
    const SkidCase cases[] = {
        {"all four on soft ground", 4, true, 0.0f},
        {"one on soft ground", 1, true, 3.0f},
        {"all on hard ground", 0, true, 4.0f},
        {"no surface rows: they count", 0, false, 4.0f},
    };
    for (const SkidCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        int i = 0;
        for (WheelData& wd : controller->wheelData())
        {
            wd.combinedTireSlip = 7.0f;
            // The counter moves only when rows are used. With softWheels = 1, the first wheel gets
            // the soft row and the other three the hard one.
            wd.groundMaterial = !c.tableRows ? nullptr : (i++ < c.softWheels ? &soft : &hard);
        }
        Seconds(0.5f);
        EXPECT_NEAR(audio->skidRatio(), c.skidRatio, 0.001f);
        // Ratios 3 and 4 give the same 0.75, so the volume has already reached its ceiling with
        // three skidding wheels.
        EXPECT_NEAR(audio->wheels.skidAudioSource->volume, c.skidRatio > 0.0f ? 0.75f : 0.0f, 0.001f);
    }
}

TEST_F(CarSound, SoftScrapePlaysTheSoftLoopAndNoScratches)
{
    struct ScrapeCase
    {
        const char* name;
        // Negative is soft and positive is hard, the same signs that impacts add up.
        int hardness;
        bool hardLoop;
        bool softLoop;
        bool scratches;
    };
    const ScrapeCase cases[] = {
        {"soft obstacle", -1, false, true, false},
        {"hard obstacle", 1, true, false, true},
    };
    for (const ScrapeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        int scratches = 0;
        int sounding = 0;
        for (int frame = 0; frame < 600; ++frame)
        {
            // Repeated in every frame because the drag velocity is smoothed towards the value
            // passed in, and the switched-off controller doesn't refresh it.
            controller->UpdateDragState(Vector3(0.9f, 0.5f, 0.0f), Vector3(0.0f, 0.0f, 8.0f), c.hardness);
            Frames(1);
            const int now = OneShotsWith(scratchClip.get());
            // Counts rises in the number sounding. A 0.4 s scratch lasts some 24 frames at normal
            // pitch and would otherwise be counted again in each of them.
            scratches += now > sounding ? 1 : 0;
            sounding = now;
        }
        EXPECT_EQ(audio->drags.hardDragAudioSource->isPlaying(), c.hardLoop);
        EXPECT_EQ(audio->drags.softDragAudioSource->isPlaying(), c.softLoop);
        EXPECT_EQ(scratches > 0, c.scratches);
        // Below the cut-out speed both loops stop.
        for (int frame = 0; frame < 120; ++frame)
        {
            // Two seconds of zero velocity let the smoothed value fade out. This also silences the
            // loops, so the second case doesn't start with the first one's sound.
            controller->UpdateDragState(Vector3(0.9f, 0.5f, 0.0f), Vector3(0.0f), c.hardness);
            Frames(1);
        }
        EXPECT_FALSE(audio->drags.hardDragAudioSource->isPlaying());
        EXPECT_FALSE(audio->drags.softDragAudioSource->isPlaying());
    }
}

// --- One-shots ------------------------------------------------------------------------------------

TEST_F(CarSound, ImpactsBelowTheMinimumSpeedAreSilent)
{
    struct ImpactCase
    {
        const char* name;
        float speed;
        bool hard;
        int hardSounds;
        int softSounds;
    };
    // 0.1 m/s is silent and 0.2 m/s is not, so a speed equal to 0.1 is not yet enough. The last
    // two rows check that each surface uses its own clip.
    const ImpactCase cases[] = {
        {"0.1 m/s is silent", 0.1f, true, 0, 0},
        {"0.05 m/s is silent", 0.05f, true, 0, 0},
        {"0.2 m/s sounds", 0.2f, true, 1, 0},
        {"6 m/s into a hard wall", 6.0f, true, 1, 0},
        {"3 m/s into a soft wall", 3.0f, false, 0, 1},
    };
    for (const ImpactCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Seconds(1.5f);  // past the impact interval and every earlier one-shot (0.1 s clips, pitch >= 0.1)
        Impact(c.speed, c.hard);
        // No frame runs after Impact, so the one-shot must already be playing when the event call
        // returns.
        EXPECT_EQ(OneShotsWith(hardClip.get()), c.hardSounds);
        EXPECT_EQ(OneShotsWith(softClip.get()), c.softSounds);
    }
}

TEST_F(CarSound, OneImpactMakesOneSoundAfterReactivation)
{
    GameObject& car = controller->gameObject();
    car.SetActive(false);
    // Activating again subscribes to the impact event again. If the earlier subscription had
    // survived, one impact would make two sounds and the count below would be 2.
    car.SetActive(true);
    controller->SetEnabled(false);
    Seconds(1.0f);
    Impact(4.0f, true);
    EXPECT_EQ(OneShotsWith(hardClip.get()), 1);
}

TEST_F(CarSound, OnlyAnEnabledSoundHearsTheCarsImpacts)
{
    // Listening follows the enabled state: a disabled component still exists but must not react.
    audio->SetEnabled(false);
    Impact(4.0f, true);
    EXPECT_EQ(OneShotsWith(hardClip.get()), 0) << "disabled";
    audio->SetEnabled(true);
    Seconds(1.0f);  // past the impact interval
    Impact(4.0f, true);
    EXPECT_EQ(OneShotsWith(hardClip.get()), 1) << "enabled again";

    Destroy(*audio);
    // The destruction is given a frame to take effect before the event list is checked.
    Frames(1);
    EXPECT_TRUE(controller->onImpact.empty()) << "a destroyed sound must not be called";
    Seconds(1.0f);
    // No count is checked here. The impact only has to run through: a listener left behind would
    // be called on a destroyed component.
    Impact(4.0f, true);
}

TEST_F(CarSound, SuspensionForceJumpsMakeBumps)
{
    // The sound compares each wheel's downforce with the value it stored last, so a bump depends
    // on the rise and not on the level.
    WheelData& wd = controller->wheelData()[0];
    // Two frames hold at least one physics step each at 60 frames per second.
    wd.downforce = 1500.0f;  // a rise of 1500 N: below the bump threshold
    Frames(2);
    EXPECT_EQ(OneShotsWith(bumpClip.get()), 0);
    // A rise of 10500 N over the stored 1500, well past the threshold.
    wd.downforce = 12000.0f;
    Frames(2);
    EXPECT_EQ(OneShotsWith(bumpClip.get()), 1);
    Frames(3);
    // Three frames are only 0.05 s, so the first bump is still among those counted. A count of 1
    // therefore means that no second one started.
    EXPECT_EQ(OneShotsWith(bumpClip.get()), 1) << "a steady force makes no further bump";
    // The stored force has caught up, so the next comparison finds no rise.
    EXPECT_EQ(audio->audioData()[0].lastDownforce, 12000.0f);
}

// --- Start sound and pause --------------------------------------------------------------------------

TEST_F(CarSound, EngineIsMutedWhileTheStartSoundPlays)
{
    EXPECT_EQ(startSoundCalls, 1);
    EXPECT_TRUE(audio->engine.audioSource->mute);
    Seconds(1.8f);
    // Together with the next step this places the end of the mute between about 1.8 and 2.1 s
    // after the start, counting the one frame SetUp ran.
    EXPECT_TRUE(audio->engine.audioSource->mute);
    Seconds(0.3f);
    EXPECT_FALSE(audio->engine.audioSource->mute);
    // Unmuting must not request the start sound again.
    EXPECT_EQ(startSoundCalls, 1);
}

TEST_F(CarSound, PausedCarStopsEveryLoop)
{
    SetDrivenWheelRpm(300.0f);
    // Slip is set so that the skid loop really runs. Without this and the assertions below, its
    // silence during the pause would prove nothing.
    for (WheelData& wd : controller->wheelData())
        wd.combinedTireSlip = 7.0f;
    Frames(10);
    ASSERT_TRUE(audio->engine.audioSource->isPlaying());
    ASSERT_TRUE(audio->wheels.skidAudioSource->isPlaying());
    controller->SetPaused(true);
    Frames(1);
    // The two drag loops are left out because nothing in this test makes the car scrape.
    for (AudioSource* s : {audio->engine.audioSource, audio->engineExtras.turboAudioSource,
                           audio->engineExtras.transmissionAudioSource, audio->wheels.skidAudioSource,
                           audio->wind.windAudioSource})
        EXPECT_FALSE(s->isPlaying()) << s->gameObject().name;
    controller->SetPaused(false);
    Frames(1);
    // The wheel state was not touched during the pause, so the engine note has to return by itself
    // within one frame.
    EXPECT_TRUE(audio->engine.audioSource->isPlaying());
}

}  // namespace
}  // namespace kb::RaveltPhysics
