/*
 * Builds each mesh out of simple solids and flat faces in a local MeshBuilder, which is turned
 * into a named mesh at the end, so no call shares state with another. The builder's colour,
 * sub-mesh and transform are modes that hold for the parts added after them, so the order of calls
 * matters. Boxes are given by centre and full size; a part standing on the ground is therefore
 * centred at half its height. Fences, container ribs and boom stripes first get a whole number of
 * pieces from the length, then spread them evenly over it.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"

namespace kb::Primitives {

MeshPtr Box(const Vector3& size)
{
    MeshBuilder b;
    b.AddBox(Vector3(0.0f), size);
    return b.Build("Box");
}

MeshPtr RoundedBox(const Vector3& size, float radius, int segments)
{
    MeshBuilder b;
    b.AddRoundedBox(Vector3(0.0f), size, radius, segments);
    return b.Build("RoundedBox");
}

MeshPtr Cylinder(float radius, float height, int segments)
{
    MeshBuilder b;
    b.AddCylinder(Vector3(0.0f), radius, height, segments);
    return b.Build("Cylinder");
}

// The builder takes topRadius before height, the reverse of the order here. Both are floats, so a
// swap would compile unnoticed.
MeshPtr Cone(float radius, float height, float topRadius, int segments)
{
    MeshBuilder b;
    b.AddCone(Vector3(0.0f), radius, topRadius, height, segments);
    return b.Build("Cone");
}

MeshPtr TrafficCone(float height)
{
    MeshBuilder b;
    float foot = height * 0.55f;
    b.SetColor(Color(1.0f, 0.42f, 0.05f));
    b.AddBox(Vector3(0.0f, 0.015f, 0.0f), Vector3(foot, 0.03f, foot));
    // The radius shrinks linearly over the part above the 0.03 foot. At height 0.7 it goes from
    // 0.14 to 0.028 over 0.67, and the white band lies between y = 0.33 and 0.47. Neighbouring
    // frusta share a cut and its radius, so the outline has no step.
    float r0 = height * 0.2f, r1 = height * 0.04f;
    float h = height - 0.03f;
    auto radiusAt = [&](float t) { return r0 + (r1 - r0) * t; };
    // Three stacked frusta: orange, white band, orange.
    const float cuts[4] = {0.0f, 0.45f, 0.65f, 1.0f};
    for (int i = 0; i < 3; ++i)
    {
        b.SetColor(i == 1 ? Color(0.95f, 0.95f, 0.95f) : Color(1.0f, 0.42f, 0.05f));
        b.AddCone(Vector3(0.0f, 0.03f + cuts[i] * h, 0.0f), radiusAt(cuts[i]), radiusAt(cuts[i + 1]),
                  (cuts[i + 1] - cuts[i]) * h, 16, i == 2);
    }
    return b.Build("TrafficCone");
}

MeshPtr Wedge(const Vector3& size)
{
    MeshBuilder b;
    float hx = size.x * 0.5f, hz = size.z * 0.5f, y = size.y;
    Vector3 l0(-hx, 0, -hz), r0(hx, 0, -hz), l1(-hx, 0, hz), r1(hx, 0, hz), lt(-hx, y, hz), rt(hx, y, hz);
    // Perpendicular to the ramp direction (0, size.y, size.z), as their dot product is zero. With
    // y = 3 and z = 4 the normal is (0, 0.8, -0.6).
    Vector3 slope = Vec::Normalized(Vector3(0.0f, size.z, -size.y));
    b.AddQuad(l0, r0, rt, lt, slope);
    b.AddQuad(l1, r1, rt, lt, Vec::forward);
    b.AddQuad(l0, r0, r1, l1, -Vec::up);
    b.AddFlatTriangle(l0, l1, lt, -Vec::right);
    b.AddFlatTriangle(r0, r1, rt, Vec::right);
    return b.Build("Wedge");
}

// Every cell adds its own four vertices, so divisions = 4 adds 64 vertices and 32 triangles.
// Adjoining cells compute their common edge with the same expression, which leaves no cracks.
// Divisions below 1 count as 1.
MeshPtr Plane(float width, float depth, Vector2 tiles, int divisions)
{
    MeshBuilder b;
    int n = std::max(divisions, 1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            float x0 = -width * 0.5f + width * float(i) / float(n);
            float x1 = -width * 0.5f + width * float(i + 1) / float(n);
            float z0 = -depth * 0.5f + depth * float(j) / float(n);
            float z1 = -depth * 0.5f + depth * float(j + 1) / float(n);
            std::uint32_t a = b.AddVertex({x0, 0, z0}, Vec::up, {tiles.x * float(i) / float(n), tiles.y * float(j) / float(n)});
            std::uint32_t c = b.AddVertex({x1, 0, z0}, Vec::up, {tiles.x * float(i + 1) / float(n), tiles.y * float(j) / float(n)});
            std::uint32_t d = b.AddVertex({x1, 0, z1}, Vec::up, {tiles.x * float(i + 1) / float(n), tiles.y * float(j + 1) / float(n)});
            std::uint32_t e = b.AddVertex({x0, 0, z1}, Vec::up, {tiles.x * float(i) / float(n), tiles.y * float(j + 1) / float(n)});
            b.AddTriangle(a, c, d, Vec::up);
            b.AddTriangle(a, d, e, Vec::up);
        }
    return b.Build("Plane");
}

MeshPtr Wheel(float radius, float width, float rimShare, int segments, int hubSegments, bool hasSpokes)
{
    MeshBuilder b;
    // Built along y, then turned so the axle is x.
    const Matrix4 toAxle = glm::rotate(Matrix4(1.0f), Mathf::PI * 0.5f, Vec::forward);
    // The quarter turn about z takes +y to -x, so whatever is built towards +y below ends up on
    // the -x face.
    b.SetTransform(toAxle);
    b.SetSubMesh(0);
    float rim = radius * rimShare;
    b.AddCylinder(Vector3(0.0f), radius, width, segments, false);
    // Sidewalls from the tread in to the rim, slightly bulged.
    b.AddCone(Vector3(0.0f, width * 0.5f, 0.0f), radius, radius * 0.93f, width * 0.04f, segments, false);
    // Meets the narrow end of the bulge: 0.5 + 0.04 of the width, at 0.93 of the radius. The
    // opposite side is a flat ring without a bulge.
    b.AddRing(Vector3(0.0f, width * 0.54f, 0.0f), rim, radius * 0.93f, segments, true);
    b.AddRing(Vector3(0.0f, -width * 0.5f, 0.0f), rim, radius, segments, false);
    b.SetSubMesh(1);
    // The rim is narrower than the tyre by this much on each side, which sets its faces back.
    // `face` is the height of the +y one: 0.4 of the width.
    float inset = width * 0.1f;
    float face = width * 0.5f - inset;
    b.AddCylinder(Vector3(0.0f), rim, width - 2.0f * inset, segments, true);
    // Hub and five spokes on the outer face (+x side), a plain disc inside.
    if (!hasSpokes)
        return b.Build("Wheel");
    b.AddCylinder(Vector3(0.0f, face + inset * 0.4f, 0.0f), rim * 0.22f, inset * 0.8f, hubSegments, true);
    for (int s = 0; s < 5; ++s)
    {
        float a = float(s) / 5.0f * 2.0f * Mathf::PI;
        // The right-hand rotation applies first, so each spoke is spread about the build axis in
        // steps of 72 degrees and only then laid over with the axle.
        b.SetTransform(toAxle * glm::rotate(Matrix4(1.0f), a, Vec::up));
        // Reaches from 0.175 to 0.925 of the rim radius. The inner end is buried in the hub (0.22)
        // and the underside sinks slightly into the rim's face, so no gap shows at either.
        b.AddBox(Vector3(rim * 0.55f, face + inset * 0.2f, 0.0f), Vector3(rim * 0.75f, inset * 0.6f, rim * 0.18f));
    }
    b.SetTransform(toAxle);
    return b.Build("Wheel");
}

MeshPtr Kerb(float length, float width, float height, int stripes, Color a, Color c)
{
    MeshBuilder b;
    int n = std::max(stripes, 1);
    // Each block fills 98 % of its share, leaving a thin joint. Four stripes over 2 m give blocks
    // 0.49 long, centred at -0.75, -0.25, 0.25 and 0.75. With no stripes there is a single white
    // block.
    float seg = length / float(n);
    for (int i = 0; i < n; ++i)
    {
        b.SetColor(stripes > 0 ? (i % 2 == 0 ? a : c) : Colors::white);
        float z = -length * 0.5f + seg * (float(i) + 0.5f);
        b.AddBox(Vector3(0.0f, height * 0.5f, z), Vector3(width, height, seg * 0.98f));
    }
    return b.Build("Kerb");
}

MeshPtr PaintedLine(float length, float width)
{
    MeshBuilder b;
    // Lifted 5 mm so that the paint does not flicker against ground at y = 0.
    float hx = width * 0.5f, hz = length * 0.5f, y = 0.005f;
    b.AddQuad({-hx, y, -hz}, {hx, y, -hz}, {hx, y, hz}, {-hx, y, hz}, Vec::up);
    return b.Build("PaintedLine");
}

MeshPtr BayMarking(float width, float length, float lineWidth)
{
    MeshBuilder b;
    float y = 0.005f, hw = width * 0.5f, hl = length * 0.5f, lw = lineWidth;
    for (int side = -1; side <= 1; side += 2)
    {
        // Side lines are centred on the bay's edges, so the outline is one line width wider than
        // the bay: 2.72 for 2.6 with 0.12 lines. The back line reaches just as far out to close
        // the corners, but stays within the length.
        float x = float(side) * hw;
        b.AddQuad({x - lw * 0.5f, y, -hl}, {x + lw * 0.5f, y, -hl}, {x + lw * 0.5f, y, hl}, {x - lw * 0.5f, y, hl}, Vec::up);
    }
    b.AddQuad({-hw - lw * 0.5f, y, hl - lw}, {hw + lw * 0.5f, y, hl - lw}, {hw + lw * 0.5f, y, hl}, {-hw - lw * 0.5f, y, hl},
              Vec::up);
    return b.Build("BayMarking");
}

MeshPtr LampPost(float height, float armLength)
{
    MeshBuilder b;
    b.SetSubMesh(0);
    b.AddCylinder(Vector3(0.0f, 0.4f, 0.0f), 0.14f, 0.8f, 12);
    // The shaft starts on top of the 0.8 m base, so `height` has to be greater than 0.8.
    b.AddCone(Vector3(0.0f, 0.8f, 0.0f), 0.09f, 0.06f, height - 0.8f, 12, true);
    b.AddBox(Vector3(0.0f, height - 0.05f, armLength * 0.5f), Vector3(0.08f, 0.08f, armLength + 0.05f));
    b.AddRoundedBox(Vector3(0.0f, height - 0.1f, armLength), Vector3(0.35f, 0.14f, 0.6f), 0.05f, 1);
    b.SetSubMesh(1);
    // The glass spans height - 0.21 to height - 0.17, directly against the underside of the head.
    // Move both together, along with the light position promised in the header.
    b.AddBox(Vector3(0.0f, height - 0.19f, armLength), Vector3(0.28f, 0.04f, 0.5f));
    return b.Build("LampPost");
}

MeshPtr BarrierBoom(float length)
{
    MeshBuilder b;
    b.SetSubMesh(0);
    b.AddRoundedBox(Vector3(0.0f, 0.55f, 0.0f), Vector3(0.4f, 1.1f, 0.4f), 0.05f, 1);
    b.SetSubMesh(1);
    // Rounds down, so stripes are at least 0.5 long once the length reaches 1 m: 4 m gives eight
    // of 0.5, 1.3 m gives two of 0.65. The boom starts at the housing's side, x = 0.2, and its tip
    // is at length + 0.2.
    int stripes = std::max(2, int(length / 0.5f));
    float seg = length / float(stripes);
    for (int i = 0; i < stripes; ++i)
    {
        b.SetColor(i % 2 == 0 ? Color(0.85f, 0.1f, 0.1f) : Colors::white);
        b.AddBox(Vector3(0.2f + seg * (float(i) + 0.5f), 0.95f, 0.0f), Vector3(seg, 0.1f, 0.08f));
    }
    return b.Build("BarrierBoom");
}

MeshPtr Container(float length, float width, float height)
{
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, height * 0.5f, 0.0f), Vector3(width, height, length));
    // Ribs on the long walls and the front end.
    int ribs = std::max(4, int(length / 0.3f));
    // Ribs sit wholly outside the wall, their inner side flush with it, and add 0.04 to each side
    // of the given width. The default length gives 20 ribs.
    for (int i = 0; i < ribs; ++i)
    {
        float z = -length * 0.5f + length * (float(i) + 0.5f) / float(ribs);
        for (int side = -1; side <= 1; side += 2)
            b.AddBox(Vector3(float(side) * (width * 0.5f + 0.02f), height * 0.5f, z), Vector3(0.04f, height * 0.9f, 0.12f));
    }
    for (int i = 0; i < 4; ++i)
    {
        float x = -width * 0.5f + width * (float(i) + 0.5f) / 4.0f;
        b.AddBox(Vector3(x, height * 0.5f, -length * 0.5f - 0.03f), Vector3(0.05f, height * 0.92f, 0.06f));
    }
    // Corner posts and top and bottom rails.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2)
            b.AddBox(Vector3(float(sx) * (width * 0.5f - 0.06f), height * 0.5f, float(sz) * (length * 0.5f - 0.06f)),
                     Vector3(0.16f, height, 0.16f));
    // Rails run the full length, their outer sides level with the corner posts, 0.02 beyond the
    // wall. They end exactly at y = 0 and at the full height.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int y = 0; y <= 1; ++y)
            b.AddBox(Vector3(float(sx) * (width * 0.5f - 0.05f), y == 0 ? 0.08f : height - 0.08f, 0.0f),
                     Vector3(0.14f, 0.16f, length));
    return b.Build("Container");
}

MeshPtr Fence(float length, float height, float spacing)
{
    MeshBuilder b;
    // `spacing` is an upper limit: the count is rounded up and the posts are then spread evenly
    // from end to end. A 6 m fence with 2.5 spacing gets 4 posts 2 m apart. The minimum of two
    // keeps posts - 1 from being zero in the division below.
    int posts = std::max(2, int(std::ceil(length / std::max(spacing, 0.2f))) + 1);
    b.SetSubMesh(0);
    for (int i = 0; i < posts; ++i)
    {
        float z = -length * 0.5f + length * float(i) / float(posts - 1);
        b.AddBox(Vector3(0.0f, height * 0.5f, z), Vector3(0.08f, height, 0.08f));
    }
    b.SetSubMesh(1);
    b.AddBox(Vector3(0.0f, height * 0.9f, 0.0f), Vector3(0.05f, 0.07f, length));
    b.AddBox(Vector3(0.0f, height * 0.35f, 0.0f), Vector3(0.05f, 0.07f, length));
    // Vertical slats between the rails.
    int slats = int(length / 0.18f);
    // A fence shorter than 0.18 has no slats; the loop is then skipped, and with it the division
    // by `slats`.
    for (int i = 0; i < slats; ++i)
    {
        float z = -length * 0.5f + length * (float(i) + 0.5f) / float(slats);
        b.AddBox(Vector3(0.0f, height * 0.55f, z), Vector3(0.025f, height * 0.85f, 0.06f));
    }
    return b.Build("Fence");
}

}  // namespace kb::Primitives
