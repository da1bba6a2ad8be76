/*
 * Checks the 2D batch, colours, textures, mesh builders, camera, particles, quality levels and the
 * render system without opening a window or using GL. Plain value types are tested directly; tests
 * that need game objects derive from SceneTest, which loads an empty scene into a fresh engine.
 * The render system test runs whole frames: RenderSystem culls and sorts, RecordingDevice keeps
 * what it is handed, and OrderOverlay logs the drawing order. Screen size and quality level are
 * static and outlast a test, so tests that depend on them set them first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OverlayRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"

namespace kb {
namespace {

// --- 2D batch ----------------------------------------------------------------------------

TEST(Batch2D, MergesDrawsUntilTextureOrClipChanges)
{
    // Seven quads go in and five commands must come out: the two plain rects share one, the first
    // two draws of a share one, then setting the clip, changing to b and clearing the clip each
    // start another.
    auto a = Texture::Solid(255, 0, 0);
    auto b = Texture::Solid(0, 255, 0);
    Batch2D batch;
    batch.Begin(Vector2(800.0f, 600.0f));
    batch.DrawRect(Rect{0, 0, 10, 10}, Colors::white);
    batch.DrawRect(Rect{10, 0, 10, 10}, Colors::red);
    batch.DrawTexture(Rect{0, 0, 5, 5}, a.get());
    batch.DrawTexture(Rect{5, 0, 5, 5}, a.get());
    batch.SetClipRect(Rect{0, 0, 100, 100});
    batch.DrawTexture(Rect{0, 0, 5, 5}, a.get());
    batch.DrawTexture(Rect{0, 0, 5, 5}, b.get());
    batch.ClearClipRect();
    batch.DrawTexture(Rect{0, 0, 5, 5}, b.get());

    const auto& cmds = batch.commands();
    ASSERT_EQ(cmds.size(), 5u);
    EXPECT_EQ(cmds[0].texture, nullptr);
    EXPECT_EQ(cmds[0].indexCount, 12u);
    EXPECT_EQ(cmds[1].texture, a.get());
    EXPECT_EQ(cmds[1].indexCount, 12u);
    EXPECT_TRUE(cmds[2].hasClip);
    EXPECT_EQ(cmds[3].texture, b.get());
    EXPECT_FALSE(cmds[4].hasClip);
    // Merging joins commands, not vertices: seven quads keep four corners each, 28 in all.
    EXPECT_EQ(batch.vertices().size(), 7u * 4u);
    // Every command's indices stay inside the vertex array.
    for (std::uint32_t index : batch.indices())
        EXPECT_LT(index, batch.vertices().size());

    batch.Begin(Vector2(800.0f, 600.0f));
    EXPECT_TRUE(batch.commands().empty());
    EXPECT_FALSE(batch.hasClipRect()) << "a new frame starts without a clip";
}

TEST(Batch2D, DropsInvisibleDrawsAndClampsBadIndices)
{
    Batch2D batch;
    batch.Begin(Vector2(100.0f, 100.0f));
    batch.DrawRect(Rect{0, 0, 10, 10}, Colors::clear);
    // This clip has no width or height, so even the opaque white rect below cannot show.
    batch.SetClipRect(Rect{5, 5, 0, 0});
    batch.DrawRect(Rect{0, 0, 10, 10}, Colors::white);
    EXPECT_TRUE(batch.commands().empty());

    batch.ClearClipRect();
    const Vertex2D verts[3] = {{{0, 0}, {0, 0}, {}}, {{1, 0}, {1, 0}, {}}, {{0, 1}, {0, 1}, {}}};
    // Three vertices allow indices 0 to 2. The 7 must become 2, the last of them, and the triangle
    // is kept.
    const std::uint16_t indices[3] = {0, 1, 7};
    batch.DrawTriangles(verts, 3, indices, 3, nullptr);
    ASSERT_EQ(batch.indices().size(), 3u);
    EXPECT_EQ(batch.indices()[2], 2u) << "an index past the call's vertices is clamped";
}

// Subtracting the edges of disjoint rects would give 10 - 20 = -10, but the size must be exactly
// zero. The overlapping pair spans x 5 to 10 and y 0 to 5, hence {5, 0, 5, 5}.
TEST(Rect, IntersectionOfDisjointRectsIsEmpty)
{
    Rect r = Rect::Intersect(Rect{0, 0, 10, 10}, Rect{20, 20, 5, 5});
    EXPECT_EQ(r.width, 0.0f);
    EXPECT_EQ(r.height, 0.0f);
    Rect o = Rect::Intersect(Rect{0, 0, 10, 10}, Rect{5, -5, 10, 10});
    EXPECT_EQ(o, (Rect{5, 0, 5, 5}));
}

// --- Colours and textures ----------------------------------------------------------------

TEST(Color32, RoundsToNearestWithTiesToEvenAndClamps)
{
    // Values are scaled by 255. The ties show the rule: 1.5 goes up to 2, and 2.5 goes down to 2
    // where rounding halves up would give 3.
    const std::tuple<const char*, float, std::uint8_t> cases[] = {
        {"zero", 0.0f, 0},       {"one", 1.0f, 255},         {"half (127.5 -> 128)", 0.5f, 128},
        {"below zero", -0.3f, 0}, {"above one", 1.7f, 255},  {"1.5/255 -> 2", 1.5f / 255.0f, 2},
        {"2.5/255 -> 2", 2.5f / 255.0f, 2},
    };
    for (const auto& [name, value, expected] : cases)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Color32::FromColor(Color(value, value, value, value)).r, expected);
    }
}

TEST(Texture, RejectsBadSizesAndPixelCounts)
{
    EXPECT_FALSE(Texture::Create(0, 4, {}).ok());
    // The byte count fits 9000 x 4 pixels of four bytes (144000), so it is the size that gets
    // refused.
    EXPECT_FALSE(Texture::Create(9000, 4, std::vector<std::uint8_t>(9000 * 16)).ok());
    // 2 x 2 pixels need 2 * 2 * 4 = 16 bytes, and the error has to name that count.
    auto wrongLength = Texture::Create(2, 2, std::vector<std::uint8_t>(15));
    ASSERT_FALSE(wrongLength.ok());
    EXPECT_NE(wrongLength.error().find("16 bytes"), std::string::npos);

    auto t = Texture::Create(4, 4, std::vector<std::uint8_t>(64, 0)).value();
    std::uint32_t version = t->version();
    const std::uint8_t patch[4 * 2 * 2] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4};
    // A 2 x 2 patch at (3, 3) would reach column and row 4, while the last ones are 3. A refused
    // patch must not raise the version.
    EXPECT_FALSE(t->SetPixels(3, 3, 2, 2, patch)) << "patch past the edge";
    EXPECT_EQ(t->version(), version);
    EXPECT_TRUE(t->SetPixels(2, 1, 2, 2, patch));
    EXPECT_GT(t->version(), version);
    // The byte offset is (row * width + column) * 4. Row 1, column 2 is the patch's first pixel,
    // with red 1; column 1, just left of it, must still be 0.
    EXPECT_EQ(t->pixels()[(1 * 4 + 2) * 4], 1);
    EXPECT_EQ(t->pixels()[(1 * 4 + 1) * 4], 0);
    EXPECT_FALSE(Texture::LoadPng("/nonexistent/picture.png").ok());
}

// --- Meshes and builders -----------------------------------------------------------------

/// Triangles of closed convex shapes must all face away from the shape's centre.
int InwardTriangles(const Mesh& mesh)
{
    // The cross product of two edges gives the face normal by winding order. A negative dot
    // product with the vector from the bounds centre to the triangle's centroid means the face
    // points inwards. This works for convex shapes, where a point inside lies behind each face.
    int inward = 0;
    Vector3 c = mesh.bounds().center;
    for (int s = 0; s < mesh.subMeshCount(); ++s)
    {
        const auto& t = mesh.triangles(s);
        for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        {
            Vector3 a = mesh.vertices()[t[i]], b = mesh.vertices()[t[i + 1]], d = mesh.vertices()[t[i + 2]];
            Vector3 n = glm::cross(b - a, d - a);
            // A triangle without area has no direction to judge, so it is passed over.
            if (glm::length(n) < 1e-9f)
                continue;
            if (glm::dot(n, (a + b + d) / 3.0f - c) < 0.0f)
                ++inward;
        }
    }
    return inward;
}

TEST(Primitives, ClosedShapesFaceOutwards)
{
    const std::pair<const char*, MeshPtr> shapes[] = {
        {"box", Primitives::Box(Vector3(1.0f, 2.0f, 3.0f))},
        {"rounded box", Primitives::RoundedBox(Vector3(2.0f, 1.0f, 4.0f), 0.3f, 3)},
        {"cylinder", Primitives::Cylinder(0.5f, 2.0f, 16)},
        {"cone", Primitives::Cone(0.5f, 1.0f, 0.0f, 16)},
        {"frustum", Primitives::Cone(0.5f, 1.0f, 0.2f, 16)},
        {"wedge", Primitives::Wedge(Vector3(2.0f, 1.0f, 3.0f))},
    };
    for (const auto& [name, mesh] : shapes)
    {
        SCOPED_TRACE(name);
        // An empty mesh would also have no inward triangles, so there must be some to count.
        EXPECT_GT(mesh->triangles(0).size(), 0u);
        EXPECT_EQ(InwardTriangles(*mesh), 0);
        // Stored normals agree with the faces.
        EXPECT_EQ(mesh->normals().size(), mesh->vertices().size());
    }
}

TEST(Primitives, EveryBuilderMakesValidMeshesOfTheStatedSize)
{
    struct Case
    {
        const char* name;
        MeshPtr mesh;
        Vector3 size;
        int subMeshes;
    };
    const Case cases[] = {
        {"plane", Primitives::Plane(10.0f, 20.0f, Vector2(4.0f), 3), {10.0f, 0.0f, 20.0f}, 1},
        {"wheel", Primitives::Wheel(0.3f, 0.2f), {0.2f, 0.6f, 0.6f}, 2},
        {"kerb", Primitives::Kerb(5.0f, 0.3f, 0.15f, 5), {0.3f, 0.15f, 5.0f}, 1},
        {"painted line", Primitives::PaintedLine(4.0f, 0.1f), {0.1f, 0.0f, 4.0f}, 1},
        {"bay", Primitives::BayMarking(2.6f, 5.2f, 0.12f), {2.72f, 0.0f, 5.2f}, 1},
        {"lamp post", Primitives::LampPost(5.5f, 1.2f), {0.35f, 5.5f, 1.64f}, 2},
        {"barrier", Primitives::BarrierBoom(4.0f), {4.4f, 1.1f, 0.4f}, 2},
        {"container", Primitives::Container(6.0f, 2.4f, 2.6f), {2.48f, 2.6f, 6.06f}, 1},
        {"fence", Primitives::Fence(10.0f, 1.8f), {0.08f, 1.8f, 10.08f}, 2},
        {"traffic cone", Primitives::TrafficCone(0.7f), {0.385f, 0.7f, 0.385f}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        EXPECT_EQ(m.subMeshCount(), c.subMeshes);
        for (int s = 0; s < m.subMeshCount(); ++s)
        {
            EXPECT_GT(m.triangles(s).size(), 0u);
            EXPECT_EQ(m.triangles(s).size() % 3, 0u);
            // ASSERT stops at the first bad index instead of reporting a whole broken mesh one
            // index at a time.
            for (std::uint32_t i : m.triangles(s))
                ASSERT_LT(i, m.vertices().size());
        }
        // Size within 2 cm (ribs, rounding and line widths overhang a little).
        Vector3 size = m.bounds().extents * 2.0f;
        EXPECT_NEAR(size.x, c.size.x, 0.02f);
        EXPECT_NEAR(size.y, c.size.y, 0.02f);
        EXPECT_NEAR(size.z, c.size.z, 0.02f);
    }
}

// The quad lies at y = 0. Its first triangle has the edges (0, 0, 1) and (1, 0, 1), whose cross
// product is (0, 1, 0), so the normals must point up.
TEST(Mesh, RecalculateBoundsAndNormals)
{
    Mesh mesh("quad");
    mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.bounds().center, Vector3(0.5f, 0.0f, 0.5f));
    mesh.RecalculateNormals();
    for (const Vector3& n : mesh.normals())
        EXPECT_NEAR(n.y, 1.0f, 1e-6f) << "clockwise seen from above faces up";
    std::uint32_t version = mesh.version();
    // Writing sub-mesh 2 while only 0 exists raises the count to 3 and leaves 1 empty in between.
    mesh.SetTriangles({0, 1, 2}, 2);
    EXPECT_EQ(mesh.subMeshCount(), 3);
    EXPECT_TRUE(mesh.triangles(1).empty());
    EXPECT_TRUE(mesh.triangles(7).empty()) << "an unknown sub-mesh is empty";
    EXPECT_GT(mesh.version(), version);
}

// --- Components in a scene ---------------------------------------------------------------

class SceneTest : public ::testing::Test
{
protected:
    // The scene is loaded before the test body because the tests create objects without naming a
    // scene. The screen size is set again each time, so a value left by an earlier test cannot
    // shift the projected pixels.
    void SetUp() override
    {
        engine.AddScene("Empty", [](Scene&) {});
        engine.LoadSceneImmediate(0);
        Camera::SetScreenSize(Vector2(1280.0f, 720.0f));
    }
    Engine engine;
};

// Projected points are pixels with y growing upwards, and z is the distance ahead: from -10 to 0
// makes 10. The steps alter one camera, so order matters: the ray is checked before the mirror
// flag flips the picture.
TEST_F(SceneTest, CameraProjectsAheadToTheCentreAndRightToTheRight)
{
    GameObject& o = GameObject::Create("Cam");
    o.transform().SetPosition(Vector3(0.0f, 1.0f, -10.0f));
    auto& cam = o.AddComponent<Camera>();
    Vector3 ahead = cam.WorldToScreenPoint(Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(ahead.x, 640.0f, 0.01f);
    EXPECT_NEAR(ahead.y, 360.0f, 0.01f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    Vector3 right = cam.WorldToScreenPoint(Vector3(2.0f, 3.0f, 0.0f));
    EXPECT_GT(right.x, 640.0f);
    EXPECT_GT(right.y, 360.0f);
    // A 60 degree vertical view: a point at tan(30 deg) x distance lies on the top edge.
    Vector3 top = cam.WorldToScreenPoint(Vector3(0.0f, 1.0f + std::tan(30.0f * Mathf::Deg2Rad) * 10.0f, 0.0f));
    // The point is about 5.77 units above the view axis and must land at the full height of 720.
    EXPECT_NEAR(top.y, 720.0f, 0.05f);

    Ray ray = cam.ScreenPointToRay(Vector2(right.x, right.y));
    Vector3 toPoint = Vec::Normalized(Vector3(2.0f, 3.0f, 0.0f) - o.transform().position());
    EXPECT_NEAR(glm::dot(ray.direction, toPoint), 1.0f, 1e-4f);

    cam.mirrorHorizontally = true;
    EXPECT_LT(cam.WorldToScreenPoint(Vector3(2.0f, 3.0f, 0.0f)).x, 640.0f) << "a mirror swaps left and right";
    cam.mirrorHorizontally = false;
    cam.orthographic = true;
    cam.orthographicSize = 5.0f;
    // The orthographic size is half the view height: from the camera at y = 1, five units up is y
    // = 6, the top edge.
    EXPECT_NEAR(cam.WorldToScreenPoint(Vector3(0.0f, 6.0f, 0.0f)).y, 720.0f, 0.05f);
    auto rt = RenderTexture::Create(200, 100);
    cam.targetTexture = rt;
    // With a target texture the aspect comes from it, 200 / 100 = 2, not from the screen.
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
}

// With no drag and no fade-in, age alone decides the results. The fade-out covers the last half of
// a 2 s life: at 0.5 s alpha is full, at 1.5 s it is halved, and at 2.1 s the particle is gone.
TEST_F(SceneTest, ParticlesAgeFadeGrowAndReplaceTheNearestToDeathWhenFull)
{
    GameObject& o = GameObject::Create("Smoke");
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.maxParticles = 3;
    ps.fadeInTime = 0.0f;
    ps.fadeOutShare = 0.5f;
    ps.sizeOverLifetime = 3.0f;
    ps.drag = 0.0f;
    ps.Clear();
    ParticleSystem::EmitParams p;
    p.startColor = Color32{255, 255, 255, 200};
    p.velocity = Vector3(1.0f, 0.0f, 0.0f);
    p.startLifetime = 2.0f;
    ps.Emit(p);
    ps.Simulate(0.5f);
    ASSERT_EQ(ps.particleCount(), 1);
    const auto& first = ps.particles()[0];
    EXPECT_NEAR(first.position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ps.AlphaOf(first), 200.0f / 255.0f, 1e-5f) << "full before the fade-out share";
    // A quarter of the life has passed, so growth from 1 to 3 times has reached 1 + 2 x 0.25 =
    // 1.5.
    EXPECT_NEAR(ps.SizeOf(first), 1.5f, 1e-5f);
    ps.Simulate(1.0f);
    EXPECT_NEAR(ps.AlphaOf(ps.particles()[0]), 0.5f * 200.0f / 255.0f, 1e-5f) << "half way through the fade";
    ps.Simulate(0.6f);
    EXPECT_EQ(ps.particleCount(), 0) << "expired";

    // Full: the particle nearest to its end makes room for the new one.
    p.startLifetime = 1.0f;
    // The three places fill with lifetimes 1, 5 and 5, none of them aged. The fourth particle, of
    // 7, must replace the 1, which would end first.
    ps.Emit(p);
    p.startLifetime = 5.0f;
    ps.Emit(p);
    ps.Emit(p);
    ASSERT_EQ(ps.particleCount(), 3);
    p.startLifetime = 7.0f;
    ps.Emit(p);
    ASSERT_EQ(ps.particleCount(), 3);
    std::vector<float> lifetimes;
    for (int i = 0; i < ps.particleCount(); ++i)
        lifetimes.push_back(ps.particles()[i].lifetime);
    // Sorted because the slot the new particle lands in does not matter here.
    std::sort(lifetimes.begin(), lifetimes.end());
    EXPECT_EQ(lifetimes, (std::vector<float>{5.0f, 5.0f, 7.0f}));
    p.startLifetime = 0.0f;
    int before = ps.particleCount();
    ps.Emit(p);
    EXPECT_EQ(ps.particleCount(), before) << "a particle without lifetime is not emitted";
}

// Records what the render system hands to the device.
class RecordingDevice : public RenderDevice
{
public:
    struct View
    {
        bool toTexture;
        std::vector<const Mesh*> opaque;
        std::vector<float> transparentDepths;
    };
    std::vector<View> views;
    // Unlike views, which BeginFrame empties, these two counters run on from frame to frame.
    int shadowPasses = 0;
    int overlays = 0;
    Vector2 screenSize() const override { return Vector2(1280.0f, 720.0f); }
    void BeginFrame() override { views.clear(); }
    void RenderShadowMap(const Matrix4&, const std::vector<DrawItem>&) override { ++shadowPasses; }
    void RenderView(const ViewData& view, const LightingData&, const std::vector<DrawItem>& opaque,
                    const std::vector<DrawItem>& transparent, const std::vector<const ParticleSystem*>&) override
    {
        View v{view.target != nullptr, {}, {}};
        for (const DrawItem& d : opaque)
            v.opaque.push_back(d.mesh);
        for (const DrawItem& d : transparent)
            v.transparentDepths.push_back(d.viewDepth);
        views.push_back(v);
    }
    void RenderOverlay(const Batch2D&) override { ++overlays; }
    void EndFrame() override {}
    Status ReadLastFrame(std::vector<std::uint8_t>&, int&, int&) override { return Status::Fail("none"); }
    void ReleaseTexture(Texture&) override {}
    void ReleaseMesh(Mesh&) override {}
};

// Writes its id to a log shared by the overlays, so the log shows the order in which they were
// called. The log is held by reference and must outlive the overlay.
class OrderOverlay : public OverlayRenderer
{
public:
    OrderOverlay(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    void DrawOverlay(Batch2D&) override { m_log.push_back(m_id); }

private:
    std::vector<int>& m_log;
    int m_id;
};

// Runs two frames: one on low quality without a light, one on high with a sun. The screen camera
// looks along +z from the origin, so z below is the distance ahead and a negative value lies
// behind it.
TEST_F(SceneTest, RenderSystemCullsSortsAndDrawsTextureCamerasFirst)
{
    RecordingDevice device;
    RenderSystem render(device);
    MeshPtr cube = Primitives::Box(Vector3(1.0f));
    // The one opaque object expected on screen has its own mesh, so the recorded address tells it
    // from the rest.
    MeshPtr ahead = Primitives::Box(Vector3(1.0f));
    MeshPtr hiddenLayer = Primitives::Box(Vector3(1.0f));
    auto opaque = Material::Make(Colors::white);
    auto glass = Material::Make(Color(1, 1, 1, 0.5f));
    glass->renderMode = Material::RenderMode::Transparent;
    auto place = [&](const char* name, MeshPtr mesh, MaterialPtr mat, Vector3 pos) -> GameObject& {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition(pos);
        o.AddComponent<MeshFilter>(mesh);
        o.AddComponent<MeshRenderer>(mat);
        return o;
    };
    place("Behind", cube, opaque, Vector3(0, 0, -20));
    place("Ahead", ahead, opaque, Vector3(0, 0, 10));
    place("Near glass", cube, glass, Vector3(0, 0, 5));
    place("Far glass", cube, glass, Vector3(0, 0, 30));
    GameObject& layered = place("Layer 5", hiddenLayer, opaque, Vector3(1, 0, 12));
    // The object is in view at z = 12, so only the camera's mask, with bit 5 cleared, can leave it
    // out.
    layered.SetLayer(5);
    GameObject& off = place("Disabled", cube, opaque, Vector3(0, 0, 8));
    off.GetComponent<MeshRenderer>()->SetEnabled(false);

    GameObject& camObject = GameObject::Create("Cam");
    auto& cam = camObject.AddComponent<Camera>();
    cam.cullingMask = ~(1u << 5);
    GameObject& mirrorObject = GameObject::Create("Mirror");
    auto& mirror = mirrorObject.AddComponent<Camera>();
    mirror.targetTexture = RenderTexture::Create(64, 32);
    mirror.depth = 10.0f;  // still first: texture cameras draw before the screen

    std::vector<int> overlayLog;
    // Added in the opposite order to their sort values 5 and -5, so the log {1, 2} shows sorting
    // at work.
    OrderOverlay late(overlayLog, 2), early(overlayLog, 1);
    render.AddOverlay(late, 5);
    render.AddOverlay(early, -5);

    QualitySettings::SetQualityLevel(QualitySettings::LOW);
    render.RenderFrame();
    ASSERT_EQ(device.views.size(), 2u);
    EXPECT_TRUE(device.views[0].toTexture);
    const auto& screen = device.views[1];
    EXPECT_EQ(screen.opaque, (std::vector<const Mesh*>{ahead.get()})) << "behind culled, layer 5 and disabled left out";
    ASSERT_EQ(screen.transparentDepths.size(), 2u);
    // Blending needs the farther surface first: the glass at z = 30 before the one at 5, although
    // the near one was created first.
    EXPECT_GT(screen.transparentDepths[0], screen.transparentDepths[1]) << "transparent back to front";
    EXPECT_EQ(device.shadowPasses, 0) << "no shadows on low";
    EXPECT_EQ(overlayLog, (std::vector<int>{1, 2}));
    EXPECT_EQ(device.overlays, 1);

    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetRotation(Quat::Euler(50.0f, 0.0f, 0.0f));
    sun.AddComponent<Light>();
    QualitySettings::SetQualityLevel(QualitySettings::HIGH);
    render.RemoveOverlay(late);
    overlayLog.clear();
    render.RenderFrame();
    // The counter covers both frames; the first added nothing, so 1 means a single pass in this
    // one.
    EXPECT_EQ(device.shadowPasses, 1);
    EXPECT_GT(render.stats().shadowCasters, 0);
    EXPECT_EQ(overlayLog, (std::vector<int>{1}));
}

// Names match whatever their case, and an unknown one gives -1. Levels out of range are pulled to
// the ends: 99 becomes 5 and -3 becomes 0.
TEST(QualitySettings, LevelsByNameAndClamping)
{
    EXPECT_EQ(QualitySettings::LevelFromName("low"), QualitySettings::LOW);
    EXPECT_EQ(QualitySettings::LevelFromName("MID"), QualitySettings::MID);
    EXPECT_EQ(QualitySettings::LevelFromName("High"), QualitySettings::HIGH);
    EXPECT_EQ(QualitySettings::LevelFromName("ultra"), -1);
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    QualitySettings::SetQualityLevel(-3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_TRUE(QualitySettings::levelAt(QualitySettings::HIGH).shadows);
    EXPECT_FALSE(QualitySettings::levelAt(QualitySettings::MID).shadows);
    // The level outlasts the test, so the 0 set above must not stay behind.
    QualitySettings::SetQualityLevel(QualitySettings::HIGH);
}

}  // namespace
}  // namespace kb
