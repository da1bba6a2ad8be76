#include "scenes/IndustrialScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "parking/GameManagers.h"
#include "parking/LevelProps.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "scenes/ParkingScene.h"
#include "tutorial/TutorialTemplate.h"
#include "vehicle/GroundMaterialManager.h"
#include "vehicle/StandardGroundMaterials.h"

namespace kb {
namespace {

using RaveltPhysics::GroundMaterial;
using RaveltPhysics::GroundMaterialManager;
using RaveltPhysics::StandardGroundMaterials;

/// The yard's surfaces; the surface table keys on them, so they live as long as the scene.
struct YardSurfaces : SceneExtension
{
    explicit YardSurfaces(Scene&) {}
    std::shared_ptr<PhysicMaterial> asphalt = std::make_shared<PhysicMaterial>("asphalt");
    std::shared_ptr<PhysicMaterial> concrete = std::make_shared<PhysicMaterial>("concrete apron");
    std::shared_ptr<PhysicMaterial> gravel = std::make_shared<PhysicMaterial>("gravel");
    std::shared_ptr<PhysicMaterial> verge = std::make_shared<PhysicMaterial>("grass verge");
};

MaterialPtr Ground(Color color, const char* name)
{
    MaterialPtr m = Material::Make(color, name);
    m->smoothness = 0.08f;
    m->specular = 0.04f;
    return m;
}

/// Flat ground with its top at y = 0 over [x0, x1] x [z0, z1], as tiles of at most 40 m (ray
/// hits on very large boxes lose precision, which the suspension feels as bumps).
void GroundArea(Scene& scene, const char* name, float x0, float x1, float z0, float z1,
                const std::shared_ptr<PhysicMaterial>& surface, const MaterialPtr& look, float top = 0.0f)
{
    constexpr float TILE = 40.0f;
    const int nx = std::max(1, int(std::ceil((x1 - x0) / TILE)));
    const int nz = std::max(1, int(std::ceil((z1 - z0) / TILE)));
    const float w = (x1 - x0) / float(nx), d = (z1 - z0) / float(nz);
    MeshPtr plane = Primitives::Plane(w, d, Vector2(w / 4.0f, d / 4.0f));
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k)
        {
            GameObject& piece = scene.CreateObject(name);
            piece.transform().SetPosition(Vector3(x0 + (float(i) + 0.5f) * w, top, z0 + (float(k) + 0.5f) * d));
            BoxCollider& box = piece.AddComponent<BoxCollider>();
            box.size = Vector3(w, 1.0f, d);
            box.center = Vector3(0.0f, -0.5f, 0.0f);
            box.sharedMaterial = surface;
            piece.AddComponent<MeshFilter>(plane);
            MeshRenderer& r = piece.AddComponent<MeshRenderer>(look);
            r.castShadows = false;
        }
}

void Prop(Scene& scene, LevelProps::Kind kind, Vector3 position, float yaw, Vector3 size = Vector3(0.0f), int variant = 0)
{
    GameObject& prop = scene.CreateObject(std::string(LevelProps::KindName(kind)));
    prop.transform().SetPositionAndRotation(position, Quat::Euler(0.0f, yaw, 0.0f));
    LevelProps::Build(prop, kind, size == Vector3(0.0f) ? LevelProps::DefaultSize(kind) : size, variant);
}

void BuildYard(Scene& scene)
{
    YardSurfaces& s = scene.extension<YardSurfaces>();
    GroundMaterialManager& table = scene.CreateObject("GroundMaterials").AddComponent<GroundMaterialManager>();
    // Skid marks and smoke on asphalt and the concrete apron, dust on the gravel, a soft verge.
    const StandardGroundMaterials standard =
        StandardGroundMaterials::Create(scene, s.asphalt.get(), s.gravel.get(), s.verge.get());
    standard.AddTo(table);
    table.groundMaterials.push_back(
        {s.concrete.get(), 1.0f, 0.0f, standard.skidMarks, standard.smoke, GroundMaterial::SurfaceType::Hard});

    // The driving area and its surroundings: asphalt in the middle, a concrete apron in front
    // of the warehouses, a gravel strip along the east fence.
    GroundArea(scene, "Asphalt", -40.0f, 40.0f, -48.0f, 48.0f, s.asphalt, Ground(Color::FromBytes(72, 74, 78), "Asphalt"));
    GroundArea(scene, "Apron", -40.0f, 40.0f, 48.0f, 68.0f, s.concrete, Ground(Color::FromBytes(158, 154, 146), "Concrete"));
    GroundArea(scene, "Apron", -40.0f, 40.0f, -68.0f, -48.0f, s.concrete, Ground(Color::FromBytes(158, 154, 146), "Concrete"));
    GroundArea(scene, "Gravel", 40.0f, 52.0f, -68.0f, 68.0f, s.gravel, Ground(Color::FromBytes(132, 112, 88), "Gravel"));
    GroundArea(scene, "Verge", -52.0f, -40.0f, -68.0f, 68.0f, s.verge, Ground(Color::FromBytes(92, 118, 68), "Grass"));
    GroundArea(scene, "Outskirts", -140.0f, 140.0f, -140.0f, -68.0f, s.concrete, Ground(Color::FromBytes(110, 112, 108), "Far"), -0.02f);
    GroundArea(scene, "Outskirts", -140.0f, 140.0f, 68.0f, 140.0f, s.concrete, Ground(Color::FromBytes(110, 112, 108), "Far"), -0.02f);
    GroundArea(scene, "Outskirts", -140.0f, -52.0f, -68.0f, 68.0f, s.concrete, Ground(Color::FromBytes(110, 112, 108), "Far"), -0.02f);
    GroundArea(scene, "Outskirts", 52.0f, 140.0f, -68.0f, 68.0f, s.concrete, Ground(Color::FromBytes(110, 112, 108), "Far"), -0.02f);

    using K = LevelProps::Kind;
    // Warehouses on the aprons, north and south, with loading-dock doors facing the yard.
    for (int i = 0; i < 3; ++i)
    {
        float x = -26.0f + float(i) * 26.0f;
        Prop(scene, K::Building, Vector3(x, 0.0f, 62.0f), 180.0f, Vector3(22.0f, 9.0f + float(i % 2) * 2.0f, 10.0f), i);
        Prop(scene, K::Building, Vector3(x, 0.0f, -62.0f), 0.0f, Vector3(22.0f, 8.0f + float((i + 1) % 2) * 3.0f, 10.0f), i + 1);
    }
    // Container stacks in the corners.
    for (int i = 0; i < 4; ++i)
    {
        Prop(scene, K::Container, Vector3(-46.0f, 0.0f, -40.0f + float(i) * 7.0f), 0.0f, {}, i);
        Prop(scene, K::Container, Vector3(46.0f, 0.0f, 20.0f + float(i) * 7.0f), 0.0f, {}, i + 2);
    }
    // Fences east and west, lamp posts along them.
    for (float z = -60.0f; z < 60.0f; z += 20.0f)
    {
        Prop(scene, K::Fence, Vector3(53.0f, 0.0f, z + 10.0f), 90.0f, Vector3(20.0f, 2.0f, 0.1f));
        Prop(scene, K::Fence, Vector3(-53.0f, 0.0f, z + 10.0f), 90.0f, Vector3(20.0f, 2.0f, 0.1f));
        Prop(scene, K::LampPost, Vector3(42.0f, 0.0f, z + 10.0f), -90.0f);
        Prop(scene, K::LampPost, Vector3(-42.0f, 0.0f, z + 10.0f), 90.0f);
    }
    // Kerbs along the apron edges, oil stains on the asphalt.
    Prop(scene, K::Kerb, Vector3(0.0f, 0.0f, 48.2f), 90.0f, Vector3(0.3f, 0.15f, 80.0f));
    Prop(scene, K::Kerb, Vector3(0.0f, 0.0f, -48.2f), 90.0f, Vector3(0.3f, 0.15f, 80.0f));
    const Vector3 stains[] = {{-12, 0, 30}, {18, 0, -22}, {-30, 0, -8}, {6, 0, 40}, {32, 0, 10}};
    for (std::size_t i = 0; i < std::size(stains); ++i)
        Prop(scene, K::OilStain, stains[i], float(i) * 37.0f, Vector3(1.2f + 0.3f * float(i % 3), 0.0f, 0.9f));
}

}  // namespace

void BuildIndustrialScene(Scene& scene)
{
    ParkingMapLook look;
    look.skyZenith = Color::FromBytes(70, 130, 210);
    look.skyHorizon = Color::FromBytes(196, 216, 232);
    look.skyGround = Color::FromBytes(120, 120, 118);
    look.ambientSky = Color::FromBytes(150, 165, 185);
    look.ambientGround = Color::FromBytes(85, 80, 72);
    look.sunColor = Color::FromBytes(255, 244, 226);
    look.sunIntensity = 1.05f;
    look.sunPitch = 48.0f;
    look.sunYaw = 35.0f;

    GameManagerIndustrial& manager = scene.CreateObject("GameManager").AddComponent<GameManagerIndustrial>();
    manager.tutorialGame = TutorialTemplate::Make();
    BuildParkingScene(scene, look, manager, BuildYard);
}

}  // namespace kb
