/*
 * Builds the shared tire effects and the ground rows that point at them. Create puts one marks
 * object and two particle emitters under a single root in the scene, tunes them, then fills three
 * rows with plain pointers to those components; AddTo copies the rows into a manager's table. The
 * effect objects must stay alive for as long as a row is in use.
 */
#include "vehicle/StandardGroundMaterials.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/GroundMaterialManager.h"
#include "vehicle/TireMarksRenderer.h"
#include "vehicle/TireParticleEmitter.h"

namespace kb::RaveltPhysics {
namespace {

// The ParticleSystem goes on first because the emitter's OnEnable looks it up on the same object;
// the other way round, the emitter could be left with a null system and emit nothing.
TireParticleEmitter& Emitter(Scene& scene, Transform& parent, const char* name, int maxParticles)
{
    GameObject& object = scene.CreateObject(name, &parent);
    ParticleSystem& particles = object.AddComponent<ParticleSystem>();
    particles.maxParticles = maxParticles;
    return object.AddComponent<TireParticleEmitter>();
}

}  // namespace

StandardGroundMaterials StandardGroundMaterials::Create(Scene& scene, const PhysicMaterial* asphaltMaterial,
                                                        const PhysicMaterial* gravelMaterial,
                                                        const PhysicMaterial* vergeMaterial)
{
    StandardGroundMaterials set;
    GameObject& root = scene.CreateObject("TireEffects");

    // Marks: only the vertex alpha carries the intensity; the colour is a dark rubber grey.
    MaterialPtr marks = Material::Make(Color(0.04f, 0.04f, 0.045f, 0.85f), "TireMarks");
    marks->renderMode = Material::RenderMode::Transparent;
    // TireMarksRenderer makes its vertex colours black and writes only their alpha, so using their
    // colour too would lose the grey.
    marks->vertexColors = Material::VertexColors::AlphaOnly;
    marks->smoothness = 0.05f;
    marks->specular = 0.0f;
    marks->renderQueueOffset = -10;  // under smoke and other transparent things at equal depth
    GameObject& marksObject = scene.CreateObject("TireMarks", &root.transform());
    // Filter and renderer come before TireMarksRenderer, whose OnEnable makes its own when it
    // finds none, and could do so before its material is set.
    marksObject.AddComponent<MeshFilter>();
    MeshRenderer& marksRenderer = marksObject.AddComponent<MeshRenderer>(marks);
    marksRenderer.castShadows = false;
    set.skidMarks = &marksObject.AddComponent<TireMarksRenderer>();
    set.skidMarks->material = marks;

    // Smoke rises slowly and spreads; up to 4 wheels × 10 per second × 9.8 s fit in the buffer.
    set.smoke = &Emitter(scene, root.transform(), "TireSmoke", 600);
    // Rate and lifetime keep the emitter's defaults, 10 per second and 7 s. The longest random
    // draw is 7 × 1.4 = 9.8 s, so 4 × 10 × 9.8 = 392 particles of the 600.
    ParticleSystem& smoke = *set.smoke->GetComponent<ParticleSystem>();
    smoke.gravityModifier = -0.08f;  // lifts off the ground before it spreads
    smoke.drag = 0.8f;
    smoke.sizeOverLifetime = 3.0f;
    set.smoke->Color1 = Color(0.95f, 0.95f, 0.95f, 0.7f);
    set.smoke->Color2 = Color(0.8f, 0.8f, 0.82f, 0.6f);
    set.smoke->randomColor = true;

    // Dust is thrown up by any rolling wheel, more with speed, and settles quickly.
    set.dust = &Emitter(scene, root.transform(), "TireDust", 400);
    ParticleSystem& dust = *set.dust->GetComponent<ParticleSystem>();
    dust.gravityModifier = 0.05f;
    dust.drag = 1.2f;
    dust.sizeOverLifetime = 2.5f;
    set.dust->mode = TireParticleEmitter::Mode::PressureAndVelocity;
    set.dust->maxLifetime = 2.5f;
    // A speed of 2 or less gives no dust and 18 or more the full lifetime; 10 gives (10 - 2) / 16
    // = 0.5.
    set.dust->minVelocity = 2.0f;
    set.dust->maxVelocity = 18.0f;
    set.dust->emissionRate = 8.0f;
    set.dust->emissionShuffle = 0.3f;
    set.dust->Color1 = Color(0.55f, 0.43f, 0.3f, 0.8f);
    set.dust->Color2 = Color(0.44f, 0.35f, 0.25f, 0.7f);
    set.dust->randomColor = true;

    set.asphalt = {asphaltMaterial, 1.0f, 0.0f, set.skidMarks, set.smoke, GroundMaterial::SurfaceType::Hard};
    set.gravel = {gravelMaterial, 0.75f, 0.05f, nullptr, set.dust, GroundMaterial::SurfaceType::Hard};
    set.verge = {vergeMaterial, 0.6f, 0.3f, nullptr, nullptr, GroundMaterial::SurfaceType::Soft};
    return set;
}

void StandardGroundMaterials::AddTo(GroundMaterialManager& table) const
{
    table.groundMaterials.push_back(asphalt);
    table.groundMaterials.push_back(gravel);
    table.groundMaterials.push_back(verge);
}

}  // namespace kb::RaveltPhysics
