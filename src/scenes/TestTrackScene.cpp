/*
 * Builds a drivable test ground in code and the small components that run on it.
 * BuildTestTrackSceneWithCar lays the track first, then spawns the car, and adds key input, a
 * state report and a follow camera only if the spawn worked. Key input flows from
 * TestTrackKeyDriver into the car's input record, while the camera reads the car's transform and
 * view distances. Positions come from the TestTrack constants, which the ground pieces, blocks and
 * platform share, though some tile edges are plain numbers that have to agree with them.
 */
#include "scenes/TestTrackScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/StateReport.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "scenes/GroundTiles.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarStateJson.h"
#include "vehicle/GroundMaterialManager.h"
#include "vehicle/StandardGroundMaterials.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltView.h"

namespace kb {

using namespace RaveltPhysics;

// --- Components ---------------------------------------------------------------------------------

void TestTrackKeyDriver::Update()
{
    // Returning here leaves the record as it was, so values set by a caller stay in place while
    // the keys are off.
    if (!enabledKeys || input == nullptr)
        return;
    // All five fields are rewritten on each update, so a released key drops to 0 at once and a
    // value set elsewhere lasts only until the next update.
    input->gas = Input::GetKey(Key::W) ? 1.0f : 0.0f;
    input->gasBack = Input::GetKey(Key::S) ? 1.0f : 0.0f;
    input->brake = Input::GetKey(Key::Space) ? 1.0f : 0.0f;
    input->handbrake = Input::GetKey(Key::H) ? 1.0f : 0.0f;
    // Holding A and D together cancels to 0.
    input->steer = (Input::GetKey(Key::D) ? 1.0f : 0.0f) - (Input::GetKey(Key::A) ? 1.0f : 0.0f);
}

void TestTrackCarReport::Awake()
{
    // The callback holds `this`, so the section is registered under this component and OnDestroy
    // has to remove it before the pointer goes stale.
    StateReport::AddSection(this, "car", [this](nlohmann::json& out) {
        // Looked up at report time, so a car without a controller leaves `out` untouched.
        if (const auto* car = GetComponent<RaveltController>())
            out = CarStateJson(*car);
    });
}

void TestTrackCarReport::OnDestroy() { StateReport::RemoveSections(this); }

void PlatformMover::Start()
{
    // BuildTrack adds the Rigidbody before this component; without one, FixedUpdate does nothing.
    m_body = GetComponent<Rigidbody>();
}

void PlatformMover::FixedUpdate()
{
    // A travel of 0 would make the fmod below divide by zero and send the body to a NaN position.
    if (m_body == nullptr || travel <= 0.0f)
        return;
    m_time += Time::deltaTime();
    // Triangle wave: out along +z, back, and again.
    const float phase = std::fmod(m_time * speed, 2.0f * travel);
    // With travel 12 and speed 1.5 a full cycle is 24 m or 16 s. At 10 s the phase is 15, past the
    // turn, so z = 24 - 15 = 9 on the way back.
    const float z = phase < travel ? phase : 2.0f * travel - phase;
    m_body->MovePosition(origin + Vector3(0.0f, 0.0f, z));
}

void TestTrackFollowCamera::LateUpdate()
{
    if (target == nullptr)
        return;
    const Transform& car = target->transform();
    float distance = 10.0f, height = 3.5f;
    // The car's own view distances replace the 10 m and 3.5 m defaults when it has a RaveltView.
    if (const RaveltView* view = target->GetComponent<RaveltView>())
    {
        distance = view->viewDistance;
        height = view->viewHeight;
    }
    // Only the heading counts: dropping y keeps the camera at a steady height offset when the car
    // pitches on the slope. A car pointing straight up has no heading left, so +z stands in for
    // the zero vector.
    Vector3 back = car.forward();
    back.y = 0.0f;
    back = Vec::Normalized(back);
    if (back == Vector3(0.0f))
        back = Vec::forward;
    transform().SetPosition(car.position() - back * distance + Vec::up * height);
    transform().LookAt(car.position() + Vec::up * 0.8f);
}

// --- Scene --------------------------------------------------------------------------------------

namespace {

// One physics material per kind of surface. BuildTrack gives the same object to the colliders and,
// as a raw pointer, to the matching row of the ground table, so both sides refer to one identity.
struct Surfaces
{
    std::shared_ptr<PhysicMaterial> asphalt = std::make_shared<PhysicMaterial>("asphalt");
    std::shared_ptr<PhysicMaterial> wet = std::make_shared<PhysicMaterial>("wet asphalt");
    std::shared_ptr<PhysicMaterial> concrete = std::make_shared<PhysicMaterial>("concrete");
    std::shared_ptr<PhysicMaterial> hay = std::make_shared<PhysicMaterial>("hay");
    std::shared_ptr<PhysicMaterial> gravel = std::make_shared<PhysicMaterial>("gravel");
    std::shared_ptr<PhysicMaterial> verge = std::make_shared<PhysicMaterial>("verge");
};

MaterialPtr Paint(std::uint32_t rgb, const char* name)
{
    MaterialPtr m = Material::Make(Color::FromHex(rgb), name);
    m->smoothness = 0.1f;
    m->specular = 0.05f;
    return m;
}

/// A static box with a centre and size, drawn as a box.
GameObject& Block(Scene& scene, const char* name, const Vector3& centre, const Vector3& size,
                  const std::shared_ptr<PhysicMaterial>& surface, const MaterialPtr& look,
                  const Quaternion& rotation = Quat::identity)
{
    // Collider and mesh both take their dimensions from `size` and the transform's scale is left
    // alone, so what is seen and what is hit agree.
    GameObject& block = scene.CreateObject(name);
    block.transform().SetPositionAndRotation(centre, rotation);
    BoxCollider& box = block.AddComponent<BoxCollider>();
    box.size = size;
    box.sharedMaterial = surface;
    block.AddComponent<MeshFilter>(Primitives::Box(size));
    block.AddComponent<MeshRenderer>(look);
    return block;
}

void BuildTrack(Scene& scene, const Surfaces& s)
{
    using namespace TestTrack;
    GroundMaterialManager& table = scene.CreateObject("GroundMaterials").AddComponent<GroundMaterialManager>();
    // Asphalt has no rolling drag so the stock car can reach its top speed, which the
    // drive-force curve alone sets; the wet patch and the hay are what grip and drag are for.
    // Asphalt, concrete and the wet patch take skid marks; the wet patch makes no smoke.
    const StandardGroundMaterials standard =
        StandardGroundMaterials::Create(scene, s.asphalt.get(), s.gravel.get(), s.verge.get());
    // Rows tie a physics material to its driving behaviour. A null in the smoke place is what
    // keeps the wet patch from smoking, and hay passes null for both marks and smoke.
    table.groundMaterials.push_back(standard.asphalt);
    table.groundMaterials.push_back({s.wet.get(), 0.5f, 0.02f, standard.skidMarks, nullptr, GroundMaterial::SurfaceType::Hard});
    table.groundMaterials.push_back(
        {s.concrete.get(), 1.0f, 0.0f, standard.skidMarks, standard.smoke, GroundMaterial::SurfaceType::Hard});
    table.groundMaterials.push_back({s.hay.get(), 0.6f, 0.5f, nullptr, nullptr, GroundMaterial::SurfaceType::Soft});
    table.groundMaterials.push_back(standard.gravel);
    table.groundMaterials.push_back(standard.verge);

    const MaterialPtr asphaltLook = Paint(0x3a3d42, "Asphalt");
    const MaterialPtr wetLook = Paint(0x23303d, "WetAsphalt");
    // Overrides the dull finish Paint gives, so the low-grip area stands out as shiny.
    wetLook->smoothness = 0.8f;
    wetLook->specular = 0.6f;
    const MaterialPtr concreteLook = Paint(0xa8a49c, "Concrete");
    const MaterialPtr hayLook = Paint(0xd8b95a, "Hay");
    const MaterialPtr kerbLook = Paint(0xd0d0d0, "Kerb");
    const MaterialPtr platformLook = Paint(0x2e6fb0, "Platform");
    const MaterialPtr lineLook = Paint(0xf2f2f2, "Line");
    const MaterialPtr gravelLook = Paint(0x8a7a62, "Gravel");
    const MaterialPtr vergeLook = Paint(0x4f7a3a, "Verge");

    const float far = STRAIGHT_LENGTH;
    // The asphalt is laid in pieces round the wet patch, all at height 0, so their edges must meet
    // without overlap. The patch centre (80, 100) gives x 60..100 and z 60..140; the literal 60
    // here must equal wx0, so moving the patch means changing this edge too.
    TiledGround(scene, "Ground", -130.0f, 60.0f, -100.0f, far, 0.0f, s.asphalt, asphaltLook, 500.0f);
    const float wx0 = LOW_GRIP_CENTRE.x - 20.0f, wx1 = LOW_GRIP_CENTRE.x + 20.0f;
    const float wz0 = LOW_GRIP_CENTRE.z - 40.0f, wz1 = LOW_GRIP_CENTRE.z + 40.0f;
    TiledGround(scene, "GroundEastNear", wx0, wx1, -100.0f, wz0, 0.0f, s.asphalt, asphaltLook, 500.0f);
    TiledGround(scene, "WetPatch", wx0, wx1, wz0, wz1, 0.0f, s.wet, wetLook, 500.0f);
    TiledGround(scene, "GroundEastFar", wx0, wx1, wz1, far, 0.0f, s.asphalt, asphaltLook, 500.0f);
    // Runs from the patch's east edge at x = 100 to 130, which is GRAVEL_X0, where the gravel
    // strip begins.
    TiledGround(scene, "GroundEdge", wx1, 130.0f, -100.0f, far, 0.0f, s.asphalt, asphaltLook, 500.0f);
    // Beyond the east edge: a gravel strip and a grass verge.
    TiledGround(scene, "GravelStrip", GRAVEL_X0, GRAVEL_X1, -100.0f, 400.0f, 0.0f, s.gravel, gravelLook, 500.0f);
    TiledGround(scene, "Verge", GRAVEL_X1, VERGE_X1, -100.0f, 400.0f, 0.0f, s.verge, vergeLook, 500.0f);

    // Lane lines along the straight, every 10 m, so speed shows on screen.
    MeshPtr dash = Primitives::PaintedLine(4.0f, 0.15f);
    // Gives 40 dashes, at z = 0 to 390, all drawing the one shared mesh.
    for (float z = 0.0f; z < 400.0f; z += 10.0f)
    {
        GameObject& line = scene.CreateObject("LaneLine", nullptr);
        line.transform().SetPosition(Vector3(-2.0f, 0.0f, z));
        line.AddComponent<MeshFilter>(dash);
        line.AddComponent<MeshRenderer>(lineLook);
    }

    // The 10 % slope: a slab rising along +z from its foot, with a flat top after it.
    const float angle = std::atan(SLOPE_GRADE);
    // `along` points up the ramp and `normal` out of its top face; both have length 1. A grade of
    // 0.10 gives an angle of about 5.7 degrees, sin 0.0995 and cos 0.995.
    const Vector3 along(0.0f, std::sin(angle), std::cos(angle));
    const Vector3 normal(0.0f, std::cos(angle), -std::sin(angle));
    const Vector3 topCentre = SLOPE_FOOT + along * (SLOPE_LENGTH * 0.5f);
    const Quaternion tilt = Quat::LookRotation(along, normal);
    // `topCentre` is the middle of the driving surface, while Block wants the middle of the slab.
    // Moving half the 1 m thickness against the normal keeps the surface starting exactly at
    // SLOPE_FOOT.
    Block(scene, "Slope", topCentre - normal * 0.5f, Vector3(12.0f, 1.0f, SLOPE_LENGTH), s.concrete, concreteLook, tilt);
    // Comes to about (-40, 5.97, 79.7). The flat block is as high as that y and centred at half of
    // it, so it stands on the ground with its top level with the ramp's end; adding half its 20 m
    // length makes it begin there.
    const Vector3 slopeTop = SLOPE_FOOT + along * SLOPE_LENGTH;
    Block(scene, "SlopeTop", Vector3(slopeTop.x, slopeTop.y * 0.5f, slopeTop.z + 10.0f),
          Vector3(12.0f, slopeTop.y, 20.0f), s.concrete, concreteLook);

    // Kerbs on both sides of the start lane.
    MeshPtr kerb = Primitives::Kerb(40.0f, 0.3f, 0.15f, 20);
    // Mirrors the kerb about x = 0, giving lines at x = 12 and x = -12.
    for (float x : {KERB_START.x, -KERB_START.x})
    {
        GameObject& k = scene.CreateObject("Kerb");
        // The object sits at the kerb's middle, so half of the 40 m length is added: the kerb runs
        // from z = 10 to 50.
        k.transform().SetPosition(Vector3(x, 0.0f, KERB_START.z + 20.0f));
        BoxCollider& box = k.AddComponent<BoxCollider>();
        box.size = Vector3(0.3f, 0.15f, 40.0f);
        // The object's origin is at ground level; raising the box by half its 0.15 m height makes
        // it rest on the ground.
        box.center = Vector3(0.0f, 0.075f, 0.0f);
        box.sharedMaterial = s.concrete;
        k.AddComponent<MeshFilter>(kerb);
        k.AddComponent<MeshRenderer>(kerbLook);
    }

    Block(scene, "Wall", WALL_CENTRE, Vector3(14.0f, 3.0f, 1.0f), s.concrete, concreteLook);
    Block(scene, "HayWall", SOFT_WALL_CENTRE, Vector3(10.0f, 2.0f, 2.0f), s.hay, hayLook);

    GameObject& platform = Block(scene, "MovingPlatform", PLATFORM_START, Vector3(8.0f, 0.3f, 8.0f), s.concrete,
                                 platformLook);
    Rigidbody& platformBody = platform.AddComponent<Rigidbody>();
    platformBody.SetMass(5000.0f);
    // Kinematic, so the body goes where PlatformMover sends it and neither gravity nor a car on
    // top pushes it.
    platformBody.SetKinematic(true);
    PlatformMover& mover = platform.AddComponent<PlatformMover>();
    // The same point the block was placed at, so the motion starts from there without a jump.
    mover.origin = PLATFORM_START;
    mover.travel = PLATFORM_TRAVEL;
    mover.speed = PLATFORM_SPEED;

    GameObject& sun = scene.CreateObject("Sun");
    sun.transform().SetRotation(Quat::Euler(50.0f, -30.0f, 0.0f));
    sun.AddComponent<Light>();
}

}  // namespace

void BuildTestTrackSceneWithCar(Scene& scene, const std::string& carId)
{
    Surfaces surfaces;
    BuildTrack(scene, surfaces);

    Result<GameObject*> car = CarBuilder::Spawn(carId, TestTrack::START, Quat::identity);
    // A failed spawn returns before the camera is made, so the scene then has the track but no
    // main camera.
    if (!car)
    {
        Log::Error("testtrack", car.error() + "; the track has no car");
        return;
    }
    GameObject& root = *car.value();
    TestTrackKeyDriver& driver = root.AddComponent<TestTrackKeyDriver>();
    // May be null if the car has no such component; the key driver checks for that.
    driver.input = root.GetComponent<RaveltStandardInput>();
    root.AddComponent<TestTrackCarReport>();

    GameObject& cameraObject = scene.CreateObject("MainCamera");
    cameraObject.tag = "MainCamera";
    Camera& camera = cameraObject.AddComponent<Camera>();
    // Shorter than the 2400 m straight, so its far end comes into view only as the car drives on.
    camera.farClipPlane = 1500.0f;
    cameraObject.AddComponent<TestTrackFollowCamera>().target = root.GetComponent<RaveltController>();
}

void BuildTestTrackScene(Scene& scene)
{
    BuildTestTrackSceneWithCar(scene, TestTrack::DEFAULT_CAR);
}

}  // namespace kb
