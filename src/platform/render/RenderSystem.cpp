/*
 * Turns the registered cameras, lights, renderers and particle systems into sorted draw lists and
 * hands them to a RenderDevice. RenderFrame() sets the order: static batches are brought up to
 * date, CollectLighting() gathers the lights and draws one shadow map around the main camera,
 * RenderCamera() runs once per camera, and the overlays follow. Both passes weigh batches through
 * AddStaticBatch() and skip renderers already merged into one. The draw lists, lighting data and
 * stats are members reused from frame to frame, so each step clears what it fills.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DetailLevels.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OverlayRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ShadowCasterCulling.h"

namespace kb {
namespace {

constexpr int MAX_POINT_LIGHTS = 8;

// Layer n is bit n of the mask: layer 3 shows under mask 8. The layer must be 0 to 31, since a
// larger shift of a 32-bit value is undefined.
bool IsVisibleOnLayer(int layer, std::uint32_t mask) { return (mask >> layer) & 1u; }
bool IsVisibleOnLayer(const GameObject& object, std::uint32_t mask) { return IsVisibleOnLayer(object.layer(), mask); }

// Static batches hold their vertices in world space.
const Matrix4 WORLD{1.0f};

// What a draw costs the software rasteriser's driver on the main thread, in triangles' worth
// (measured: about 7 us a draw, 85 ns a triangle).
constexpr int DRAW_COST_TRIANGLES = 80;

// Hands `add` what to draw of a static batch that touches the frustum: the whole when it lies
// inside, else the whole or only its parts in view, whichever costs the driver less (a view
// that sees two boxes of a region does not pay for the region's hundred). A part drawn on its
// own may be a coarser stand-in (`pick` gives the mesh to draw), so a batch of parts with
// coarser levels is weighed even when it lies inside: three far cars' coarse bodies cost less
// than the batch of their full ones. `castersOnly` picks the parts that cast shadows and the
// casters' sub-mesh. Returns the draws it added.
template <class Pick, class Add>
int AddStaticBatch(const StaticBatches::Batch& batch, const Frustum& frustum, bool castersOnly, Pick pick, Add add)
{
    const int subMesh = castersOnly ? StaticBatches::CASTERS_SUB_MESH : 0;
    const int wholeTriangles = castersOnly ? batch.casterTriangles : batch.triangles;
    const bool isInside = frustum.Contains(batch.bounds);
    // With every part in view and none coarser, the parts cannot cost less than the whole, so the
    // weighing is skipped.
    if (isInside && !batch.hasCoarserParts)
    {
        add(batch.mesh.get(), subMesh, batch.material.get(), WORLD, false);
        return 1;
    }
    auto isDrawn = [&](const StaticBatches::Part& part) {
        return (part.castShadows || !castersOnly) && (isInside || frustum.Intersects(part.bounds));
    };
    int partsCost = 0;
    for (const StaticBatches::Part& part : batch.parts)
        if (isDrawn(part))
            partsCost += DRAW_COST_TRIANGLES + int(pick(part)->triangles(part.subMesh).size() / 3);
    // A tie goes to the whole, so a batch of one full-detail part is drawn whole. With 5000
    // triangles in the batch and two parts of 300 in view, the parts cost 2 * (80 + 300) = 760
    // against 5080 and are drawn on their own. When no part is in view the cost is 0 and the loop
    // below adds nothing.
    if (partsCost >= DRAW_COST_TRIANGLES + wholeTriangles)
    {
        add(batch.mesh.get(), subMesh, batch.material.get(), WORLD, false);
        return 1;
    }
    int draws = 0;
    for (const StaticBatches::Part& part : batch.parts)
        if (isDrawn(part))
        {
            const Mesh* mesh = pick(part);
            // A part is drawn from its source mesh, which is in the object's own space, so it
            // needs the object's matrix instead of WORLD.
            add(mesh, part.subMesh, part.material, *part.model, mesh != part.mesh);
            ++draws;
        }
    return draws;
}

}  // namespace

// The previous device is read in the initialiser list, before the body replaces it.
RenderSystem::RenderSystem(RenderDevice& device) : m_device(device), m_previousDevice(RenderDevice::Current())
{
    RenderDevice::SetCurrent(&device);
}

// Puts the earlier device back only while this one is still current, so a device made current
// since then stays in place.
RenderSystem::~RenderSystem()
{
    // The desktop device outlives engines (it was current before), so meshes freed after
    // this system still release their GPU buffers to it.
    if (RenderDevice::Current() == &m_device)
        RenderDevice::SetCurrent(m_previousDevice);
}

void RenderSystem::AddOverlay(OverlayRenderer& overlay, int order)
{
    // Removing first makes a second registration a move to the new order, not a duplicate that
    // would draw twice. upper_bound then places the overlay after those of equal order: adding
    // order 0 to {0, 0, 5} puts it third, so equals draw in the order they were added.
    RemoveOverlay(overlay);
    auto at = std::upper_bound(m_overlays.begin(), m_overlays.end(), order,
                               [](int o, const OverlayEntry& e) { return o < e.order; });
    m_overlays.insert(at, OverlayEntry{&overlay, order});
}

void RenderSystem::RemoveOverlay(OverlayRenderer& overlay)
{
    m_overlays.erase(std::remove_if(m_overlays.begin(), m_overlays.end(),
                                    [&](const OverlayEntry& e) { return e.overlay == &overlay; }),
                     m_overlays.end());
}

void RenderSystem::Render() { RenderFrame(); }

void RenderSystem::OnSceneLoaded(Scene& scene) { (void)scene; }

// Fills `lighting` for the frame and, when the sun casts shadows, collects the casters and draws
// the shadow map. `lighting` still holds the last frame's values on entry, so the flags and the
// point lights are reset first. An early return leaves hasShadows false.
void RenderSystem::CollectLighting(const Camera* mainCamera, LightingData& lighting)
{
    lighting.settings = RenderSettings::current();
    lighting.hasSun = false;
    lighting.hasShadows = false;
    lighting.pointLights.clear();
    const Light* sun = nullptr;
    for (const Light* light : Light::all())
    {
        Color c = light->color;
        // Intensity is multiplied into the colour here, with negative values taken as 0, so a
        // light can never subtract.
        float k = std::max(light->intensity, 0.0f);
        Color scaled(c.r * k, c.g * k, c.b * k, 1.0f);
        if (light->type == Light::Type::Directional)
        {
            // The first directional light in Light::all() is the sun; later ones are ignored.
            if (sun == nullptr)
            {
                sun = light;
                lighting.hasSun = true;
                lighting.sunDirection = Vec::Normalized(light->transform().forward());
                lighting.sunColor = scaled;
            }
        }
        else if (int(lighting.pointLights.size()) < 64)
        {
            // The lower bound keeps the range above zero.
            lighting.pointLights.push_back(PointLightData{light->transform().position(), scaled, std::max(light->range, 0.01f)});
        }
    }
    if (mainCamera != nullptr && int(lighting.pointLights.size()) > MAX_POINT_LIGHTS)
    {
        Vector3 eye = mainCamera->transform().position();
        // Keeps the lights whose reach comes nearest the eye, by squared distance minus squared
        // range. A light 10 m away with range 8 scores 100 - 64 = 36 and beats one 7 m away with
        // range 2, which scores 49 - 4 = 45. Only the first MAX_POINT_LIGHTS places need sorting,
        // as the rest are cut off.
        std::partial_sort(lighting.pointLights.begin(), lighting.pointLights.begin() + MAX_POINT_LIGHTS,
                          lighting.pointLights.end(), [&](const PointLightData& a, const PointLightData& b) {
                              return Vec::SqrMagnitude(a.position - eye) - a.range * a.range <
                                     Vec::SqrMagnitude(b.position - eye) - b.range * b.range;
                          });
        lighting.pointLights.resize(MAX_POINT_LIGHTS);
    }

    const QualitySettings::Level& quality = QualitySettings::current();
    m_casters.clear();
    if (sun == nullptr || !sun->shadows || !quality.shadows || mainCamera == nullptr)
        return;

    // The shadow map covers a sphere in front of the main camera; its centre is snapped to
    // whole shadow-map texels so the edges do not crawl as the camera moves.
    float distance = std::max(lighting.settings.shadowDistance, 5.0f);
    // The centre lies 0.45 of the distance ahead and the radius is 0.55 of it, so the sphere ends
    // exactly at the shadow distance. For 60 m the centre is 27 m ahead and the radius 33 m, which
    // covers from 6 m behind the eye to 60 m in front.
    float radius = distance * 0.55f;
    Vector3 eye = mainCamera->transform().position();
    Vector3 centre = eye + mainCamera->transform().forward() * (distance * 0.45f);
    Vector3 dir = lighting.sunDirection;
    // A light pointing almost straight up or down is nearly parallel to Vec::up, and a view built
    // from two parallel vectors has no defined sideways axis.
    Vector3 up = std::abs(dir.y) > 0.99f ? Vec::forward : Vec::up;
    // The view stays at the world origin and only turns with the light, so the texel grid the
    // centre is snapped to does not move with the camera.
    Matrix4 lightView = glm::lookAtLH(Vector3(0.0f), dir, up);
    Vector3 lc = Vector3(lightView * Vector4(centre, 1.0f));
    // World size of one texel: a radius of 33 m on a 2048 map gives 66 / 2048, about 0.032 m.
    float texel = (2.0f * radius) / float(std::max(quality.shadowMapSize, 1));
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    float depthRange = radius * 4.0f;
    // Light-space z grows along the light's travel, so the box reaches four radii back towards the
    // sun and one radius past the centre. Casters standing well outside the sphere but between it
    // and the sun are still drawn. The whole depth is five radii, 165 m for a radius of 33 m, and
    // the caster culling below uses it as its reach.
    Matrix4 lightProj = glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                        lc.z - depthRange, lc.z + radius);
    lighting.shadowMatrix = lightProj * lightView;
    lighting.hasShadows = true;
    lighting.shadowStrength = Mathf::Clamp01(sun->shadowStrength);

    Frustum lightFrustum(lighting.shadowMatrix);
    // A shadow falls at most the depth of the light's box away from its caster.
    ShadowCasterCulling casterCulling;
    casterCulling.Begin(dir, depthRange + radius);
    for (const Camera* camera : Camera::all())
        casterCulling.AddView(camera->projectionMatrix() * camera->worldToCameraMatrix());
    // A shadow-map texel is the pixel of the shadow view: coarser stand-ins whose difference
    // stays within about one texel cast the same shadow.
    DetailScale shadowScale;
    shadowScale.isOrthographic = true;
    // The inverse of the texel size: 2048 texels over 66 m are about 31 per metre.
    shadowScale.pixelsPerMetre = float(std::max(quality.shadowMapSize, 1)) / (2.0f * radius);
    auto pickCaster = [&](const StaticBatches::Part& part) {
        return part.renderer->MeshToDraw(DetailView::Shadow, shadowScale, part.bounds);
    };
    for (const StaticBatches::Batch& batch : m_staticBatches.batches())
        if (batch.mesh && batch.castShadows && lightFrustum.Intersects(batch.bounds) &&
            casterCulling.MayShadowAView(batch.bounds))
            AddStaticBatch(batch, lightFrustum, true, pickCaster,
                           [&](const Mesh* mesh, int subMesh, const Material* material, const Matrix4& model,
                               bool isCoarser) {
                               m_stats.coarserParts += isCoarser ? 1 : 0;
                               // Casters are not sorted, so their view depth is left at 0.
                               m_casters.push_back(DrawItem{mesh, subMesh, material, model, 0.0f, true});
                           });
    for (MeshRenderer* renderer : MeshRenderer::all())
    {
        // Renderers in a static batch have already been handled through it above and would be
        // drawn twice.
        if (!renderer->castShadows || renderer->isInStaticBatch())
            continue;
        MeshFilter* filter = renderer->meshFilter();
        if (filter == nullptr || !filter->mesh)
            continue;
        const Matrix4& model = renderer->transform().localToWorldMatrix();
        const Bounds world = filter->mesh->bounds().Transformed(model);
        if (!lightFrustum.Intersects(world) || !casterCulling.MayShadowAView(world))
            continue;
        const Mesh* mesh = renderer->MeshToDraw(DetailView::Shadow, shadowScale, world);
        if (mesh != filter->mesh.get())
            m_stats.coarserParts += std::max(mesh->subMeshCount(), 1);
        // A mesh without sub-meshes still counts as one part.
        for (int s = 0; s < std::max(mesh->subMeshCount(), 1); ++s)
        {
            // Sub-meshes beyond the material list use its last entry: with two materials, sub-mesh
            // 2 takes material 1. Unlike in the camera pass, a missing material does not stop a
            // part from casting.
            const Material* material = renderer->materials.empty()
                                           ? nullptr
                                           : renderer->materials[std::size_t(std::min(s, int(renderer->materials.size()) - 1))].get();
            if (material != nullptr && material->renderMode == Material::RenderMode::Transparent)
                continue;
            m_casters.push_back(DrawItem{mesh, s, material, model, 0.0f, true});
        }
    }
    m_stats.shadowCasters = int(m_casters.size());
    // Also called with an empty list, since hasShadows is already set and the views will read the
    // map of this frame.
    m_device.RenderShadowMap(lighting.shadowMatrix, m_casters);
}

// Draws one camera: sets up its view, fills the three draw lists with what its frustum and culling
// mask let through, sorts them and passes them to the device. The lists are shared by all cameras,
// so they are valid only until the next call.
void RenderSystem::RenderCamera(Camera& camera, LightingData& lighting)
{
    Vector2 full = camera.targetTexture
                       ? Vector2(float(camera.targetTexture->width()), float(camera.targetTexture->height()))
                       : m_device.screenSize();
    ViewData view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.position = camera.transform().position();
    view.clearMode = int(camera.clearMode);
    view.clearColor = camera.backgroundColor;
    view.target = camera.targetTexture.get();
    // viewportRect holds fractions of the target as x, y, width and height: on a target 1280 wide,
    // x 0.25 and width 0.5 give 320 and 640. Width and height are at least 1 pixel, so the
    // viewport is never empty.
    view.viewport[0] = int(full.x * camera.viewportRect.x);
    view.viewport[1] = int(full.y * camera.viewportRect.y);
    view.viewport[2] = std::max(1, int(full.x * camera.viewportRect.z));
    view.viewport[3] = std::max(1, int(full.y * camera.viewportRect.w));
    // Mirroring the picture reverses the winding of every triangle, so the device has to be told
    // that front and back faces swap.
    view.frontFaceFlipped = camera.mirrorHorizontally;

    Matrix4 viewProjection = view.projection * view.view;
    Frustum frustum(viewProjection);
    Vector3 forward = camera.transform().forward();
    // The screen's picture is drawn at the quality level's scale; detail follows its pixels.
    const float drawnHeight =
        float(view.viewport[3]) * (view.target != nullptr ? 1.0f : QualitySettings::current().renderScale);
    const DetailScale detailScale = DetailScale::Of(view.projection, view.position, forward, drawnHeight);
    const DetailView detailView = view.target != nullptr ? DetailView::Texture : DetailView::Screen;
    auto pickPart = [&](const StaticBatches::Part& part) {
        return part.renderer->MeshToDraw(detailView, detailScale, part.bounds);
    };

    m_opaque.clear();
    m_transparent.clear();
    m_particles.clear();
    for (const StaticBatches::Batch& batch : m_staticBatches.batches())
    {
        // A batch whose members have all left keeps its slot with a null mesh.
        if (!batch.mesh || !IsVisibleOnLayer(batch.layer, camera.cullingMask))
            continue;
        // A batch out of view counts as one culled part, however many it holds.
        if (!frustum.Intersects(batch.bounds))
        {
            m_stats.culled += 1;
            continue;
        }
        AddStaticBatch(batch, frustum, false, pickPart,
                       [&](const Mesh* mesh, int subMesh, const Material* material, const Matrix4& model,
                           bool isCoarser) {
                           m_stats.coarserParts += isCoarser ? 1 : 0;
                           // AddStaticBatch() passes either the batch's own mesh or a part's, so
                           // comparing pointers tells them apart. The batch's bounds are in world
                           // space already, while a part's must be transformed first.
                           const bool isWhole = mesh == batch.mesh.get();
                           const Vector3 centre =
                               isWhole ? batch.bounds.center : mesh->bounds().Transformed(model).center;
                           m_stats.staticBatches += isWhole ? 1 : 0;
                           // The depth is measured along the camera's forward axis, not as the
                           // distance to the eye.
                           m_opaque.push_back(DrawItem{mesh, subMesh, material, model,
                                                       glm::dot(centre - view.position, forward),
                                                       batch.receiveShadows});
                       });
    }
    for (MeshRenderer* renderer : MeshRenderer::all())
    {
        if (renderer->isInStaticBatch() || !IsVisibleOnLayer(renderer->gameObject(), camera.cullingMask))
            continue;
        MeshFilter* filter = renderer->meshFilter();
        // An empty material list must be ruled out here, because the index taken below would
        // become -1.
        if (filter == nullptr || !filter->mesh || renderer->materials.empty())
            continue;
        const Mesh& mesh = *filter->mesh;
        const Matrix4& model = renderer->transform().localToWorldMatrix();
        Bounds world = mesh.bounds().Transformed(model);
        int parts = std::max(mesh.subMeshCount(), 1);
        // A changing mesh whose box is a point (an empty ring of tire marks) shows nothing.
        if (!frustum.Intersects(world) || (mesh.isDynamic() && world.extents == Vector3(0.0f)))
        {
            m_stats.culled += parts;
            continue;
        }
        // One depth from the box centre serves all sub-meshes of the renderer.
        float depth = glm::dot(world.center - view.position, forward);
        const Mesh* drawn = renderer->MeshToDraw(detailView, detailScale, world);
        if (drawn != &mesh)
            m_stats.coarserParts += parts;
        for (int s = 0; s < parts; ++s)
        {
            const Material* material =
                renderer->materials[std::size_t(std::min(s, int(renderer->materials.size()) - 1))].get();
            if (material == nullptr)
                continue;
            DrawItem item{drawn, s, material, model, depth, renderer->receiveShadows};
            if (material->renderMode == Material::RenderMode::Transparent)
                m_transparent.push_back(item);
            else
                m_opaque.push_back(item);
        }
    }
    // Front to back, so hidden surfaces fail the depth test before they are shaded.
    std::sort(m_opaque.begin(), m_opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.viewDepth < b.viewDepth; });
    // The queue offset decides first, and only equal offsets are sorted back to front, as blending
    // needs: offset 0 at 5 m draws before offset 1 at 50 m. Materials can be read without a check,
    // since parts with none were skipped above.
    std::sort(m_transparent.begin(), m_transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->renderQueueOffset != b.material->renderQueueOffset)
            return a.material->renderQueueOffset < b.material->renderQueueOffset;
        return a.viewDepth > b.viewDepth;
    });
    for (const ParticleSystem* system : ParticleSystem::all())
        if (system->particleCount() > 0 && IsVisibleOnLayer(system->gameObject(), camera.cullingMask))
        {
            m_particles.push_back(system);
            m_stats.particles += system->particleCount();
        }
    // Particles are counted apart and are not part of `drawn`.
    m_stats.drawn += int(m_opaque.size() + m_transparent.size());
    m_device.RenderView(view, lighting, m_opaque, m_transparent, m_particles);
    if (camera.targetTexture)
        camera.targetTexture->lastRenderedFrame++;
}

void RenderSystem::RenderFrame()
{
    // Cleared at the start and not at the end, so stats() keeps the finished frame's counts until
    // the next one begins.
    m_stats = FrameStats{};
    m_device.BeginFrame();
    Vector2 screen = m_device.screenSize();
    // Must come before any camera is used, so this frame's views are set up with the device's
    // present size.
    Camera::SetScreenSize(screen);

    // A copy is sorted, so the order of Camera::all() is left alone.
    m_cameraOrder.assign(Camera::all().begin(), Camera::all().end());
    // Insertion sort: stable like std::stable_sort, without its temporary buffer (a few cameras).
    auto before = [](const Camera* a, const Camera* b) {
        // Cameras with a target texture go first whatever their depth, so a screen camera or an
        // overlay that shows the texture gets this frame's picture.
        bool aTex = bool(a->targetTexture);
        bool bTex = bool(b->targetTexture);
        if (aTex != bTex)
            return aTex;
        return a->depth < b->depth;
    };
    // Each camera moves forward only past those it must strictly precede, so equal ones keep their
    // order. Screen depths {1, 0, 0} become {0, 0, 1} with the two zeros in their old sequence.
    for (std::size_t i = 1; i < m_cameraOrder.size(); ++i)
        for (std::size_t j = i; j > 0 && before(m_cameraOrder[j], m_cameraOrder[j - 1]); --j)
            std::swap(m_cameraOrder[j], m_cameraOrder[j - 1]);
    // Must run before lighting and cameras: both walk the batches, whose parts hold pointers to
    // renderers, meshes and matrices that are renewed only here.
    m_staticBatches.Update(MeshRenderer::all());
    // Lighting and the shadow map are made once, around the main camera, and shared by every
    // camera of the frame.
    CollectLighting(Camera::main(), m_lighting);
    for (Camera* camera : m_cameraOrder)
    {
        ++m_stats.cameras;
        RenderCamera(*camera, m_lighting);
    }

    // All overlays write into one Batch2D in registration order and are drawn after the last
    // camera, so they lie on top of the scene.
    m_batch.Begin(screen);
    for (const OverlayEntry& entry : m_overlays)
        entry.overlay->DrawOverlay(m_batch);
    m_device.RenderOverlay(m_batch);
    m_device.EndFrame();
}

}  // namespace kb
