/*
 * Turns a CarBodyParams into a drawable car: preset lookup, body mesh, materials and the object
 * tree with wheels and ground shadow. Preset fills the parameters, Layout clamps them into a
 * consistent set of dimensions, and BuildMesh sweeps cross-section rings along the car into two
 * grids (lower body and glass house), then adds boxes for mirrors, trim and lamps. The surface
 * queries build the same Layout, so a point they return matches the mesh. Space is x across, y up
 * and +z towards the nose, with the origin at ground level midway along the length. Sub-mesh
 * numbers 0 to 4 tie BuildMesh to the order of the list from BuildMaterials, so the two must
 * change together.
 */
#include "vehicle/CarBody.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Session.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/ProceduralTextures.h"
#include "vehicle/CarDetailLevels.h"

namespace kb {
namespace {

// Sizes are in metres. hood, cabin and trunk are shares of the length and add up to 1 in each row;
// belt is the share of the height above the clearance where the windows start. windshield and rear
// are slants: how far the screen runs along z for one metre of cabin height.
struct Shape
{
    const char* kind;
    float length, width, height, clearance, hood, cabin, trunk, belt, windshield, rear, wheelRadius, wheelbase;
};

// Eight body styles; the 32 presets are these in four sizes and colour schemes.
const Shape SHAPES[8] = {
    {"hatchback", 3.95f, 1.74f, 1.46f, 0.18f, 0.27f, 0.58f, 0.15f, 0.50f, 0.85f, 0.25f, 0.31f, 2.50f},
    {"saloon", 4.55f, 1.80f, 1.44f, 0.17f, 0.29f, 0.44f, 0.27f, 0.53f, 0.95f, 0.70f, 0.32f, 2.70f},
    {"estate", 4.65f, 1.80f, 1.50f, 0.18f, 0.27f, 0.62f, 0.11f, 0.52f, 0.90f, 0.15f, 0.32f, 2.72f},
    {"coupe", 4.35f, 1.82f, 1.32f, 0.14f, 0.34f, 0.42f, 0.24f, 0.56f, 1.20f, 1.10f, 0.33f, 2.60f},
    {"suv", 4.60f, 1.90f, 1.72f, 0.26f, 0.26f, 0.60f, 0.14f, 0.52f, 0.75f, 0.25f, 0.37f, 2.75f},
    {"van", 4.90f, 1.92f, 1.95f, 0.20f, 0.15f, 0.80f, 0.05f, 0.42f, 0.55f, 0.05f, 0.34f, 3.00f},
    {"city", 3.40f, 1.62f, 1.52f, 0.17f, 0.20f, 0.68f, 0.12f, 0.48f, 0.70f, 0.15f, 0.28f, 2.30f},
    {"sports", 4.30f, 1.90f, 1.20f, 0.12f, 0.38f, 0.38f, 0.24f, 0.58f, 1.50f, 1.20f, 0.34f, 2.55f},
};

// Indexed by the whole preset number, not by style, so the four sizes of one style differ in
// colour. The count must stay equal to the modulus in Preset.
const Color PAINTS[32] = {
    Color::FromHex(0xc0261f), Color::FromHex(0x1f5fbf), Color::FromHex(0xe8e8e4), Color::FromHex(0x26282b),
    Color::FromHex(0xf2b31d), Color::FromHex(0x2e8b57), Color::FromHex(0x8a8f96), Color::FromHex(0xe8621a),
    Color::FromHex(0x5b2a86), Color::FromHex(0x7fb8e0), Color::FromHex(0x9c1d3c), Color::FromHex(0x3d4f2f),
    Color::FromHex(0xd9d2b6), Color::FromHex(0x14305c), Color::FromHex(0xb5b9be), Color::FromHex(0x6b3e26),
    Color::FromHex(0xff4f7a), Color::FromHex(0x00a3a3), Color::FromHex(0xf5e04b), Color::FromHex(0x4a4e69),
    Color::FromHex(0x9bc53d), Color::FromHex(0xc44536), Color::FromHex(0x2d6a8f), Color::FromHex(0xfaf3e3),
    Color::FromHex(0x1b998b), Color::FromHex(0x8d0801), Color::FromHex(0xf28f3b), Color::FromHex(0x3a3a3a),
    Color::FromHex(0x4361ee), Color::FromHex(0xa7c957), Color::FromHex(0x7d4e57), Color::FromHex(0xd4af37),
};

}  // namespace

// Splits the wrapped index into a style (i % 8) and a size (i / 8). Preset 9, for example, is
// style 1 (saloon) at size 1, so it keeps the table's 4.55 m length. Fields not assigned here keep
// the defaults of CarBodyParams.
CarBodyParams CarBodyParams::Preset(int index)
{
    // The second modulo is for negative input, as % keeps the sign in C++: -1 gives -1, then 31,
    // then 31, the last preset.
    int i = ((index % 32) + 32) % 32;
    const Shape& s = SHAPES[i % 8];
    // Each style comes in four sizes: compact, standard, long, wide.
    const float scaleL[4] = {0.94f, 1.0f, 1.06f, 1.0f};
    const float scaleW[4] = {0.97f, 1.0f, 1.0f, 1.05f};
    int size = i / 8;
    CarBodyParams p;
    p.length = s.length * scaleL[size];
    p.width = s.width * scaleW[size];
    // The wide size is also 3% lower; the other sizes keep the table height.
    p.height = s.height * (size == 3 ? 0.97f : 1.0f);
    p.groundClearance = s.clearance;
    p.hoodShare = s.hood;
    p.cabinShare = s.cabin;
    p.trunkShare = s.trunk;
    p.beltShare = s.belt;
    p.windshieldSlant = s.windshield;
    p.rearSlant = s.rear;
    p.wheelRadius = s.wheelRadius;
    // Tyres widen with the size number, from 0.20 m at size 0 to 0.26 m at size 3.
    p.wheelWidth = 0.2f + 0.02f * float(size);
    // Scaled with the length, so the axles keep their place relative to the body.
    p.wheelbase = s.wheelbase * scaleL[size];
    // Style 5, the van, gets tighter corners. Layout multiplies the bevel by 1.6, so this is an
    // end radius of 0.16 m instead of 0.224 m when the roof is not round and no limit cuts in.
    p.bevel = (i % 8 == 5) ? 0.1f : 0.14f;
    p.bodyColor = PAINTS[i];
    p.windowColor = size == 2 ? Color(0.08f, 0.09f, 0.1f) : Color(0.12f, 0.16f, 0.2f);
    return p;
}

namespace {

/// The body's dimensions worked out once from the parameters (sanitised), shared by the mesh
/// and the surface queries so lamps land where the mesh is.
struct Layout
{
    // front is half the length, so the body spans z from -front to +front; cabinFront and
    // cabinBack are z positions, while hood and cabin are lengths. endRadius rounds the nose and
    // tail, and hoodDrop is how far the bonnet falls by the nose.
    float L, W, H, clearance, beltY, front, cabinFront, cabinBack, hood, cabin, endRadius, hoodDrop;
    bool round, bed;

    // The order matters: H depends on the clamped clearance, beltY on H, and the radii on beltY.
    // With preset 9 the belt is 0.17 + 1.27 * 0.53 = 0.843 m, cabinFront is 2.275 - 1.32 = 0.956
    // and cabinBack is -1.047.
    explicit Layout(const CarBodyParams& p)
    {
        L = std::max(p.length, 1.0f);
        W = std::max(p.width, 0.6f);
        clearance = std::clamp(p.groundClearance, 0.02f, 0.6f);
        // Leaves at least 0.5 m between floor and roof. With the belt floor below, the lower body
        // is then at least 0.25 m high, which keeps the upper limits of the later clamps above
        // their lower ones.
        H = std::max(p.height, clearance + 0.5f);
        // Dividing by the sum lets the shares be given in any proportion; the small minimum avoids
        // dividing by zero.
        float shares = std::max(p.hoodShare + p.cabinShare + p.trunkShare, 0.01f);
        hood = std::max(p.hoodShare, 0.0f) / shares * L;
        cabin = std::max(p.cabinShare, 0.05f) / shares * L;
        front = L * 0.5f;
        cabinFront = front - hood;
        // The share minimums can push the cabin past the tail, so its back stops there and the
        // length is taken again from the two ends.
        cabinBack = std::max(cabinFront - cabin, -front);
        cabin = cabinFront - cabinBack;
        beltY = clearance + (H - clearance) * std::clamp(p.beltShare, 0.2f, 0.9f);
        // The wheels must fit under the belt line with some panel above the arch.
        beltY = std::max(beltY, std::min(clearance + 0.3f, H - 0.25f));
        round = p.roundRoof;
        // A bed needs more than 0.4 m behind the cab; otherwise the request is ignored and the
        // rear is built as a closed deck.
        bed = p.openBed && cabinBack > -front + 0.4f;
        float lowerH = beltY - clearance;
        endRadius = std::clamp(std::max(p.bevel * 1.6f, 0.08f) * (round ? 2.2f : 1.0f), 0.04f,
                               std::min({lowerH * 0.45f, W * 0.3f, L * 0.12f}));
        hoodDrop = std::clamp(p.hoodDrop * (round ? 3.0f : 1.0f), 0.0f, lowerH * 0.35f);
    }

    /// Inward shrink of the ring at distance d from the body's end (rounded end).
    float EndShrink(float d) const
    {
        // A quarter circle: the shrink is the full endRadius at the very end (d = 0), about 13% of
        // it at half the radius, and nothing from endRadius inwards. EndSurfaceZ inverts this
        // formula, so change both together.
        if (d >= endRadius)
            return 0.0f;
        float u = endRadius - std::max(d, 0.0f);
        return endRadius - std::sqrt(std::max(endRadius * endRadius - u * u, 0.0f));
    }
    /// Top of the lower body (the shoulder line) along z, before the end rounding.
    float Top(float z) const
    {
        // t runs from 0 at the windscreen's foot to 1 at the nose, so the line leaves the belt
        // without a step and is lower by the whole hoodDrop at the end.
        if (z > cabinFront)
        {
            float t = (z - cabinFront) / std::max(front - cabinFront, 0.05f);
            return beltY - hoodDrop * (round ? t * t : std::pow(t, 1.4f));
        }
        // The tail falls less than the nose, by 40% of hoodDrop, or 80% with a round roof. An open
        // bed keeps its sides level at the belt.
        if (z < cabinBack && !bed)
        {
            float t = (cabinBack - z) / std::max(cabinBack + front, 0.05f);
            return beltY - hoodDrop * (round ? 0.8f * t * t : 0.4f * t);
        }
        return beltY;
    }
    float HalfWidth(float z) const
    {
        // Noses and tails narrow a little in plan.
        float t = std::abs(z) / front;
        // The sixth power keeps the sides nearly straight until close to the ends: halfway to the
        // nose the loss is under 1 mm, at the nose 5 cm per side, or 15 cm with a round roof.
        return W * 0.5f - 0.05f * std::pow(t, 6.0f) * (round ? 3.0f : 1.0f);
    }
    float TopRadius() const { return std::clamp(endRadius * (round ? 0.8f : 0.9f), 0.03f, (beltY - clearance) * 0.4f); }
};

// A quad grid (rows of equal length) turned into triangles with normals smoothed across
// edges whose faces differ by less than the crease angle, so rounded panels shade smoothly
// and arches, caps and bed walls keep their edges. The ring of each row runs bottom -> +x
// side -> top -> -x side, rows go along +z; a sub-mesh below 0 leaves the quad out.
struct Grid
{
    // Points per row. Every row must have exactly this many, because Emit pairs points of
    // neighbouring rows by column.
    int cols = 0;
    std::vector<std::vector<Vector3>> rows;
    std::vector<std::vector<int>> sub;  // per quad: rows-1 x cols-1
    bool wrap = false;                  // last column equals the first (closed ring)

    // Not normalised: its length grows with the quad's area, which is how Emit recognises
    // collapsed quads. With rings ordered as described above, it points out of the body.
    Vector3 FaceNormal(int i, int j) const
    {
        const Vector3& a = rows[i][j];
        const Vector3& c = rows[i + 1][j + 1];
        // Both triangles' normals, so a quad with one degenerate side still gets one.
        return glm::cross(rows[i][j + 1] - a, rows[i + 1][j] - a) + glm::cross(c - rows[i + 1][j], c - rows[i][j + 1]);
    }

    // Works in two passes: first a unit normal per quad, then per corner a sum over the
    // neighbouring quads within the crease angle. A quad left out by its sub-mesh still counts in
    // its neighbours' normals; a collapsed one does not.
    void Emit(MeshBuilder& b, float creaseDegrees) const
    {
        int nr = int(rows.size()), nq = cols - 1;
        if (nr < 2 || nq < 1)
            return;
        std::vector<Vector3> normals(std::size_t((nr - 1) * nq));
        std::vector<bool> valid(normals.size());
        for (int i = 0; i + 1 < nr; ++i)
            for (int j = 0; j < nq; ++j)
            {
                Vector3 n = FaceNormal(i, j);
                float len = glm::length(n);
                valid[std::size_t(i * nq + j)] = len > 1e-7f;
                normals[std::size_t(i * nq + j)] = len > 1e-7f ? n / len : Vector3(0.0f);
            }
        const float cosCrease = std::cos(creaseDegrees * Mathf::Deg2Rad);
        // Quads meeting at a grid point on a smooth panel give it the same normal: they share
        // one vertex there, so the driver shades it once instead of four times (across a
        // crease each side keeps its own). A ring's closing column is its first one.
        struct PointVertex
        {
            Vector3 position;
            Vector3 normal;
            std::uint32_t index;
        };
        std::vector<std::vector<PointVertex>> atPoint(std::size_t(nr * cols));
        // Exact comparison of floats is enough here, since the corners meeting at a grid point add
        // the same quads in the same order and so get identical sums on a smooth panel. On a
        // closed ring this also needs the last column to be an exact copy of the first.
        auto shared = [&](int gi, int gj, const Vector3& pos, const Vector3& n) {
            std::vector<PointVertex>& known = atPoint[std::size_t(gi * cols + (wrap && gj == nq ? 0 : gj))];
            for (const PointVertex& v : known)
                if (v.normal == n && v.position == pos)
                    return v.index;
            const std::uint32_t index = b.AddVertex(pos, n, Vector2(pos.z, pos.y));
            known.push_back(PointVertex{pos, n, index});
            return index;
        };
        // Index of a usable quad, or -1 beyond the grid or where the quad has no area. On a closed
        // ring the column wraps round, so shading runs across the seam at the bottom centre.
        auto quad = [&](int i, int j) -> int {
            if (i < 0 || i >= nr - 1)
                return -1;
            if (j < 0 || j >= nq)
            {
                if (!wrap)
                    return -1;
                j = (j + nq) % nq;
            }
            return valid[std::size_t(i * nq + j)] ? i * nq + j : -1;
        };
        for (int i = 0; i + 1 < nr; ++i)
            for (int j = 0; j < nq; ++j)
            {
                int q = i * nq + j;
                if (!valid[std::size_t(q)] || sub[std::size_t(i)][std::size_t(j)] < 0)
                    continue;
                const Vector3 nq0 = normals[std::size_t(q)];
                std::uint32_t idx[4];
                const int corner[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                for (int c = 0; c < 4; ++c)
                {
                    int gi = i + corner[c][0], gj = j + corner[c][1];
                    Vector3 sum(0.0f);
                    // The four quads around grid point (gi, gj).
                    for (int di = -1; di <= 0; ++di)
                        for (int dj = -1; dj <= 0; ++dj)
                        {
                            int other = quad(gi + di, gj + dj);
                            // The quad itself always passes this test, so a corner with no smooth
                            // neighbour ends up with the quad's own flat normal.
                            if (other >= 0 && glm::dot(normals[std::size_t(other)], nq0) >= cosCrease)
                                sum += normals[std::size_t(other)];
                        }
                    float len = glm::length(sum);
                    Vector3 n = len > 1e-6f ? sum / len : nq0;
                    const Vector3& pos = rows[std::size_t(gi)][std::size_t(gj)];
                    idx[c] = shared(gi, gj, pos, n);
                }
                b.SetSubMesh(sub[std::size_t(i)][std::size_t(j)]);
                b.AddTriangle(idx[0], idx[1], idx[2], nq0);
                b.AddTriangle(idx[0], idx[2], idx[3], nq0);
            }
    }
};

// Closes an end with a fan around the average of the ring's points. The ring must repeat its first
// point at the end, because the loop does not join last to first. The vertices are new ones with
// the outward normal, which keeps the edge to the body sharp. Coinciding ring points would give
// triangles without area, so those are skipped.
void AddCap(MeshBuilder& b, const std::vector<Vector3>& ring, const Vector3& outward)
{
    Vector3 centre(0.0f);
    for (const Vector3& v : ring)
        centre += v;
    centre /= float(ring.size());
    std::uint32_t c = b.AddVertex(centre, outward, Vector2(centre.x, centre.y));
    std::vector<std::uint32_t> idx;
    for (const Vector3& v : ring)
        idx.push_back(b.AddVertex(v, outward, Vector2(v.x, v.y)));
    for (std::size_t k = 0; k + 1 < idx.size(); ++k)
        if (glm::length(glm::cross(ring[k] - centre, ring[k + 1] - centre)) > 1e-8f)
            b.AddTriangle(c, idx[k], idx[k + 1], outward);
}

}  // namespace

// Wheels are numbered 0 front left, 1 front right, 2 rear left, 3 rear right, with left at -x;
// CreateModel names them in that order. The height equals the wheel radius, so the tyres touch y =
// 0.
Vector3 CarBodyParams::WheelPosition(int wheel) const
{
    // The tyre's outer face sits just inside the body side, so the body reads as the arch.
    float x = width * 0.5f - trackInset - wheelWidth * 0.5f;
    float z = wheelbase * 0.5f;
    bool left = wheel == 0 || wheel == 2;
    bool front = wheel < 2;
    // The axles sit a little behind the middle of the body when the hood is long.
    float shift = axleCentreZ ? *axleCentreZ : (hoodShare - trunkShare) * length * 0.15f;
    // The shift moves both axles alike and leaves the wheelbase as it is; a positive value goes
    // towards the nose. Derived from hood 0.29, trunk 0.27 and length 4.55, it is 0.02 * 4.55 *
    // 0.15, about 0.014 m.
    return Vector3(left ? -x : x, wheelRadius, (front ? z : -z) + shift);
}

// A negative lampHeight means "derive it": 72% of the way up the lower body, about 0.65 m for a
// body from 0.17 to 0.843. A given height is kept 5 cm inside the panel at both edges.
float CarBodyParams::LampCentreHeight() const
{
    Layout l(*this);
    if (lampHeight >= 0.0f)
        return std::clamp(lampHeight, l.clearance + 0.05f, l.beltY - 0.05f);
    return l.clearance + (l.beltY - l.clearance) * 0.72f;
}

// Finds the z of the nose or tail skin at (x, y) by asking how far from the end the shrinking ring
// still contains that point.
float CarBodyParams::EndSurfaceZ(float x, float y, bool front) const
{
    Layout l(*this);
    float zEnd = front ? l.front : -l.front;
    float top = l.Top(zEnd);
    // Distance from the point to the nearest edge of the end's outline. The lower edge counts
    // double because BuildMesh raises the bottom by only half the shrink.
    float room = std::min({top - y, l.HalfWidth(zEnd) - std::abs(x), 2.0f * (y - l.clearance)});
    float r = l.endRadius;
    float d = 0.0f;
    // Outside the outline the answer is where the rounding begins. Within it, the EndShrink
    // formula is solved for d: with r = 0.224 and room = 0.112 the skin lies about 0.03 m behind
    // the end. With room of r or more, the point is on the flat face.
    if (room <= 0.0f)
        d = r;
    else if (room < r)
        d = r - std::sqrt(std::max(r * r - (r - room) * (r - room), 0.0f));
    return front ? l.front - d : -l.front + d;
}

// Returns the centre of a lamp box seated on the nose or tail; centre.z is ignored. x and y are
// first pulled in so that the box stays clear of most of the rounded rim, and the lower limit is
// applied last, so it wins on a body too low for both.
Vector3 CarBodyParams::LampOnEnd(const Vector3& centre, const Vector3& size, bool front) const
{
    Layout l(*this);
    float zEnd = front ? l.front : -l.front;
    float hx = std::max(size.x, 0.0f) * 0.5f, hy = std::max(size.y, 0.0f) * 0.5f;
    float maxX = std::max(l.HalfWidth(zEnd) - 0.3f * l.endRadius - hx, 0.0f);
    float x = std::clamp(centre.x, -maxX, maxX);
    float y = std::min(centre.y, l.Top(zEnd) - 0.3f * l.endRadius - hy);
    y = std::max(y, l.clearance + 0.05f + hy);
    // Takes the furthest protruding of nine sample points on the lamp's face, since the skin
    // curves back towards the corners. The start value lies behind any real surface.
    float reach = front ? -1e9f : 1e9f;
    for (float dx : {-hx, 0.0f, hx})
        for (float dy : {-hy, 0.0f, hy})
        {
            float z = EndSurfaceZ(x + dx, y + dy, front);
            reach = front ? std::max(reach, z) : std::min(reach, z);
        }
    float half = std::max(size.z, 0.0f) * 0.5f;
    // The box's back face sinks 4 mm into the skin at that furthest point, and the rest stands
    // proud.
    return Vector3(x, y, front ? reach + half - 0.004f : reach - half + 0.004f);
}

namespace CarBody {

namespace {
// A rounded box, or a plain one at no rounding segments.
void AddPart(MeshBuilder& b, const Vector3& centre, const Vector3& size, float radius, int segments)
{
    if (segments > 0)
        b.AddRoundedBox(centre, size, radius, segments);
    else
        b.AddBox(centre, size);
}
}  // namespace

// Builds the lower body first, then the glass house, then the loose parts. The detail only changes
// step counts, never the dimensions, so coarser meshes keep the same outline measures.
MeshPtr BuildMesh(const CarBodyParams& p, const CarBodyDetail& detail)
{
    // The step counts are used as divisors below, hence the minimum of 1.
    const int endSteps = std::max(detail.endSteps, 1);
    const int archSteps = std::max(detail.archSteps, 1);
    const int bonnetSteps = std::max(detail.bonnetSteps, 1);
    const int shoulder = std::max(detail.shoulderSegments, 1);
    const int rail = std::max(detail.roofRailSegments, 1);
    const Layout l(p);
    const float r = l.endRadius;
    // At 48% of the belt height the wheel's diameter stays under the belt line.
    const float wheelR = std::clamp(p.wheelRadius, 0.1f, (l.beltY) * 0.48f);
    const float archR = wheelR + 0.05f;
    const float axleF = p.WheelPosition(0).z, axleR = p.WheelPosition(2).z;

    // Stations along the car: dense over the rounded ends, the arches and the bonnet curve.
    std::vector<float> zs;
    for (int k = 0; k <= endSteps; ++k)
    {
        float a = float(k) / float(endSteps);
        // Cosine spacing puts the stations at equal angles round the quarter circle of EndShrink,
        // from the very end (k = 0) to where the side runs straight.
        float d = r * (1.0f - std::cos(a * Mathf::PI * 0.5f));
        zs.push_back(-l.front + d);
        zs.push_back(l.front - d);
    }
    for (float axle : {axleF, axleR})
        for (int k = -archSteps; k <= archSteps; ++k)
            zs.push_back(axle + archR * std::sin(float(k) / float(archSteps) * Mathf::PI * 0.5f) * 1.001f);
    for (int k = 1; k < bonnetSteps; ++k)
        zs.push_back(l.cabinFront + (l.front - l.cabinFront) * float(k) / float(bonnetSteps));
    zs.push_back(l.cabinFront);
    zs.push_back(l.cabinBack);
    zs.push_back(0.5f * (l.cabinBack - l.front));
    std::sort(zs.begin(), zs.end());
    // Drops stations off the car and those within 4 mm of the previous one, which would only give
    // sliver quads.
    std::vector<float> unique;
    for (float z : zs)
        if (z >= -l.front && z <= l.front && (unique.empty() || z - unique.back() > 0.004f))
            unique.push_back(z);
    zs.swap(unique);

    // The load bed: a notch in the top from behind the cab to the tailgate.
    const float bedFront = l.cabinBack - 0.03f, bedBack = -l.front + std::max(0.07f, r);
    // The floor clears the rear tyres.
    const float bedFloor =
        std::min(std::max({l.beltY - 0.42f, l.clearance + 0.12f, 2.0f * std::max(p.wheelRadius, 0.0f) + 0.06f}), l.beltY - 0.12f);
    // One cross-section of the lower body. Two stations may share a z, one shut and one open, so
    // that the quads between them stand upright as a wall of the bed. This is why they are
    // inserted after the 4 mm filter, which would merge them.
    struct Station
    {
        float z;
        bool open;
    };
    std::vector<Station> stations;
    for (float z : zs)
    {
        bool open = l.bed && z < bedFront && z > bedBack;
        if (l.bed && !stations.empty() && stations.back().z < bedBack && z > bedBack)
        {
            stations.push_back({bedBack, false});
            stations.push_back({bedBack, true});
        }
        if (l.bed && !stations.empty() && stations.back().z < bedFront && z > bedFront)
        {
            stations.push_back({bedFront, true});
            stations.push_back({bedFront, false});
        }
        stations.push_back({z, open});
    }

    // Lower edge of the side panel. Within archR of an axle it follows a circle around the wheel
    // centre: for wheelR 0.32 and archR 0.37 it is at 0.69 above the axle. Just beyond the arch it
    // falls back to the clearance, which is why the arch stations are stretched by 1.001 to land
    // outside. The cap keeps 4 cm of panel before the end rounding.
    auto bottomAt = [&](float z, float top) {
        float y = l.clearance;
        for (float axle : {axleF, axleR})
        {
            float dz = z - axle;
            if (std::abs(dz) < archR)
                y = std::max(y, wheelR + std::sqrt(archR * archR - dz * dz));
        }
        return std::min(y, top - 0.04f);
    };

    MeshBuilder b;
    Grid lower;
    const float topR = l.TopRadius();
    const float botR = 0.03f;
    for (const Station& st : stations)
    {
        float d = l.front - std::abs(st.z);
        float s = l.EndShrink(d);
        float top = l.Top(st.z) - s;
        float hw = l.HalfWidth(st.z) - s;
        // Half the shrink at the bottom, so the ends curve up less than they curve in; EndSurfaceZ
        // relies on this factor.
        float bottom = bottomAt(st.z, top) + s * 0.5f;
        float tr = std::min(topR, std::max((top - bottom) * 0.45f, 0.005f));
        float br = std::min(botR, (top - bottom) * 0.2f);
        float inner = hw - std::max(tr, 0.07f);
        // On a shut station the floor points fall onto the top points. The ring keeps its point
        // count, and the collapsed wall quads are dropped by Emit.
        float floorY = st.open ? bedFloor : top;
        std::vector<Vector3> ring;
        ring.reserve(18);
        auto arc = [&](float cx, float cy, float rad, float a0, float a1, int n) {
            for (int k = 0; k <= n; ++k)
            {
                float a = (a0 + (a1 - a0) * float(k) / float(n)) * Mathf::Deg2Rad;
                ring.emplace_back(cx + rad * std::cos(a), cy + rad * std::sin(a), st.z);
            }
        };
        ring.emplace_back(0.0f, bottom, st.z);
        arc(hw - br, bottom + br, br, -90.0f, 0.0f, 1);
        arc(hw - tr, top - tr, tr, 0.0f, 90.0f, shoulder);
        ring.emplace_back(inner, top, st.z);
        ring.emplace_back(inner, floorY, st.z);
        ring.emplace_back(-inner, floorY, st.z);
        ring.emplace_back(-inner, top, st.z);
        arc(-hw + tr, top - tr, tr, 90.0f, 180.0f, shoulder);
        arc(-hw + br, bottom + br, br, 180.0f, 270.0f, 1);
        // An exact copy of the first point, as both wrap and AddCap need.
        ring.push_back(ring.front());
        lower.rows.push_back(std::move(ring));
    }
    lower.cols = int(lower.rows.front().size());
    lower.wrap = true;
    // Quads of the bed floor and inner walls are trim; the rest is paint.
    const int bedFloorQuad = shoulder + 5;  // ring quad from (inner, floor) to (-inner, floor)
    for (std::size_t i = 0; i + 1 < stations.size(); ++i)
    {
        std::vector<int> row(std::size_t(lower.cols - 1), 0);
        // Only where both rows are open: the two side walls and the floor between them. The
        // upright end walls stay paint.
        if (stations[i].open && stations[i + 1].open)
            for (int j = bedFloorQuad - 1; j <= bedFloorQuad + 1; ++j)
                row[std::size_t(j)] = 2;
        lower.sub.push_back(std::move(row));
    }
    b.SetSubMesh(0);
    // Neighbouring facets of the shoulder differ by 90 / shoulder degrees, so three segments (30)
    // shade smoothly while two (45) show an edge.
    lower.Emit(b, 38.0f);
    // Emit leaves the builder on the sub-mesh of its last quad, so paint is chosen again for the
    // caps.
    b.SetSubMesh(0);
    AddCap(b, lower.rows.front(), Vector3(0.0f, 0.0f, -1.0f));
    AddCap(b, lower.rows.back(), Vector3(0.0f, 0.0f, 1.0f));

    // Glass house: stations from the rear window's foot to the windscreen's; the roof line
    // rises along the screens, the sides lean in.
    const float cabinH = l.H - l.beltY;
    // Each screen takes at most 45% of the cabin, which leaves a tenth of it as roof. For preset 9
    // the windscreen runs 0.95 * 0.597 = 0.567 m.
    const float runFront = std::min(std::max(p.windshieldSlant, 0.0f) * cabinH, l.cabin * 0.45f);
    const float runRear = std::min(std::max(p.rearSlant, 0.0f) * cabinH, l.cabin * 0.45f);
    const float cabinHalf = l.W * 0.5f * std::clamp(p.cabinWidthShare, 0.5f, 1.0f);
    const float lean = std::min(0.06f + cabinH * 0.12f * (l.round ? 1.6f : 1.0f), cabinHalf * 0.3f);
    const float roofFront = l.cabinFront - runFront, roofBack = l.cabinBack + runRear;
    // Height of the roof line at z. Normally t goes from 0 at a screen's foot to 1 at the roof,
    // and the power bends the screen: halfway along it is already at 67% of the cabin height. A
    // round roof is one dome over the whole cabin, still at 90% of its height halfway from the
    // middle to either end.
    auto roofAt = [&](float z) {
        if (l.round)
        {
            float u = std::clamp((z - 0.5f * (l.cabinFront + l.cabinBack)) / (0.5f * l.cabin), -1.0f, 1.0f);
            return l.beltY + cabinH * std::pow(std::max(1.0f - u * u, 0.0f), 0.35f);
        }
        float t = 1.0f;
        if (z > roofFront)
            t = (l.cabinFront - z) / std::max(runFront, 0.01f);
        else if (z < roofBack)
            t = (z - l.cabinBack) / std::max(runRear, 0.01f);
        t = std::clamp(t, 0.0f, 1.0f);
        return l.beltY + cabinH * (1.0f - std::pow(1.0f - t, 1.6f));
    };
    std::vector<float> cz;
    const int screenSteps = std::max(detail.screenSteps, 1);
    for (int k = 0; k <= screenSteps; ++k)
    {
        cz.push_back(l.cabinBack + runRear * float(k) / float(screenSteps));
        cz.push_back(l.cabinFront - runFront * float(k) / float(screenSteps));
    }
    // Pillars: B pillar behind the front doors, a C pillar on long cabins.
    const float roofLen = std::max(roofFront - roofBack, 0.1f);
    std::vector<float> pillars;
    // For preset 13, a van with about 3.3 m of roof, the pillars stand 1.1 m and 2.1 m behind the
    // windscreen's top edge; shorter roofs scale the distances down.
    pillars.push_back(roofFront - std::min(1.1f, roofLen * 0.5f));
    if (roofLen > 2.0f)
        pillars.push_back(roofFront - std::min(roofLen * 0.78f, 2.1f));
    const float pillarHalf = 0.045f;
    // Each pillar edge gets its own station, so glass and paint change exactly there.
    for (float pz : pillars)
    {
        cz.push_back(pz - pillarHalf);
        cz.push_back(pz + pillarHalf);
    }
    // A step count of 0 or 1 adds nothing, so the division is not reached with zero.
    if (l.round)
        for (int k = 1; k < detail.roundRoofSteps; ++k)
            cz.push_back(l.cabinBack + l.cabin * float(k) / float(detail.roundRoofSteps));
    std::sort(cz.begin(), cz.end());
    std::vector<float> cu;
    for (float z : cz)
        if (cu.empty() || z - cu.back() > 0.004f)
            cu.push_back(z);

    Grid cabin;
    const float sill = l.beltY + 0.02f;
    // The sides reach 8 cm below the belt, into the lower body, so the two grids overlap rather
    // than meet edge to edge. The ring is therefore open at the bottom and wrap stays false.
    const float under = l.beltY - 0.08f;
    for (float z : cu)
    {
        // At the foot of a screen the roof line meets the belt, below the sill; the minimum keeps
        // a 5 mm strip so the ring does not fold over.
        float roof = std::max(roofAt(z), sill + 0.005f);
        float h = roof - sill;
        float rc = std::min(l.round ? 0.16f : 0.07f, h * 0.45f);
        // The lean grows with the height of the section, from almost none at a screen's foot to
        // nearly full at the roof.
        float halfTop = cabinHalf - lean * (h / std::max(cabinH, 0.01f));
        std::vector<Vector3> ring;
        ring.reserve(13);
        ring.emplace_back(cabinHalf, under, z);
        ring.emplace_back(cabinHalf, sill, z);
        for (int k = 0; k <= rail; ++k)
        {
            float a = float(k) / float(rail) * 90.0f * Mathf::Deg2Rad;
            ring.emplace_back(halfTop - rc + rc * std::cos(a), roof - rc + rc * std::sin(a), z);
        }
        ring.emplace_back(0.0f, roof + (l.round ? 0.0f : 0.012f), z);
        for (int k = rail; k >= 0; --k)
        {
            float a = float(k) / float(rail) * 90.0f * Mathf::Deg2Rad;
            ring.emplace_back(-(halfTop - rc + rc * std::cos(a)), roof - rc + rc * std::sin(a), z);
        }
        ring.emplace_back(-cabinHalf, sill, z);
        ring.emplace_back(-cabinHalf, under, z);
        cabin.rows.push_back(std::move(ring));
    }
    cabin.cols = int(cabin.rows.front().size());
    for (std::size_t i = 0; i + 1 < cu.size(); ++i)
    {
        // Each strip is judged by its middle, since its ends lie exactly on the borders being
        // tested.
        float zc = 0.5f * (cu[i] + cu[i + 1]);
        bool screen = l.round ? (zc > l.cabinFront - l.cabin * 0.3f || zc < l.cabinBack + l.cabin * 0.22f)
                              : (zc > roofFront || zc < roofBack);
        // On the sides, paint covers the whole run of the rear screen and the foremost quarter of
        // the windscreen's; a round roof replaces this rule with its own below.
        bool pillar = zc < roofBack + 0.02f || zc > l.cabinFront - runFront * 0.25f;
        for (float pz : pillars)
            pillar = pillar || std::abs(zc - pz) < pillarHalf;
        if (l.round)
            pillar = zc < l.cabinBack + l.cabin * 0.2f || zc > l.cabinFront - l.cabin * 0.05f ||
                     std::abs(zc - pillars.front()) < pillarHalf;
        std::vector<int> row(std::size_t(cabin.cols - 1), 0);
        int last = cabin.cols - 2;
        for (int j = 0; j <= last; ++j)
        {
            // Folds the symmetric ring so both sides share one rule. With rail = 3 there are 12
            // quads, and the roof ones, 5 and 6, both give 5, that is rail + 2.
            int side = std::min(j, last - j);  // 0 under, 1 window, 2..rail+1 roof rail, then roof
            if (side == 1)
                row[std::size_t(j)] = pillar ? 0 : 1;
            else if (side >= rail + 2)
                row[std::size_t(j)] = screen ? 1 : 0;
        }
        cabin.sub.push_back(std::move(row));
    }
    cabin.Emit(b, 40.0f);

    // Door mirrors on short arms from the window's front corner.
    b.SetSubMesh(0);
    // The mirrors stand past the body side: centred 5 cm out and 12 cm wide, they reach 11 cm
    // beyond half the width on each side.
    const float mirrorZ = l.cabinFront - std::min(runFront * 0.6f + 0.05f, l.cabin * 0.3f);
    for (int side = -1; side <= 1; side += 2)
    {
        float sx = float(side);
        AddPart(b, Vector3(sx * (l.W * 0.5f + 0.05f), l.beltY + 0.08f, mirrorZ), Vector3(0.12f, 0.09f, 0.13f), 0.03f,
                detail.smallPartSegments);
        // The arm starts 2 cm inside the cabin side and ends 2 cm inside the mirror housing, so no
        // gap shows at either end.
        float armIn = cabinHalf - 0.02f, armOut = l.W * 0.5f + 0.01f;
        b.AddBox(Vector3(sx * 0.5f * (armIn + armOut), l.beltY + 0.05f, mirrorZ), Vector3(armOut - armIn, 0.04f, 0.05f));
    }

    // Trim: bumpers, grille, wheel wells (so the arches are dark inside, not see-through),
    // and the floor between the wheels.
    b.SetSubMesh(2);
    const float bumperH = std::min(0.2f, (l.beltY - l.clearance) * 0.35f);
    const float bumperY = l.clearance + bumperH * 0.5f + 0.02f;
    for (int end = -1; end <= 1; end += 2)
        // They stand 2 cm proud of the nose and tail, so they read as bumpers, and stop short of
        // the sides so the tyres show beside them from behind.
        AddPart(b, Vector3(0.0f, bumperY, float(end) * (l.front - 0.11f)), Vector3(l.W * 0.93f, bumperH, 0.26f),
                std::min(0.06f, bumperH * 0.45f), detail.bumperSegments);
    const float lampY = p.LampCentreHeight();
    // Sized from the gap between bumper and lamps. If they are so close that under 3 cm would
    // remain, the grille is left out.
    const float grilleH = std::min(0.14f, (lampY - bumperY - bumperH * 0.5f) * 1.6f);
    if (grilleH > 0.03f)
    {
        float gy = std::max(bumperY + bumperH * 0.5f + grilleH * 0.5f, lampY - 0.06f);
        b.AddBox(Vector3(0.0f, gy, p.EndSurfaceZ(0.0f, gy, true) - 0.01f), Vector3(l.W * 0.36f, grilleH, 0.04f));
    }
    // Stops 3 cm short of the tyre's inner face, so the well blocks do not cut into the wheels.
    const float innerX = std::max(l.W * 0.5f - p.trackInset - p.wheelWidth - 0.03f, 0.1f);
    for (float axle : {axleF, axleR})
    {
        float wellTop = std::min(wheelR + archR, l.beltY - 0.03f);
        b.AddBox(Vector3(0.0f, (l.clearance + wellTop) * 0.5f, axle),
                 Vector3(innerX * 2.0f, wellTop - l.clearance, archR * 2.0f));
    }

    // Lamps on the real nose and tail faces.
    for (int side = -1; side <= 1; side += 2)
    {
        float hx = float(side) * (l.W * 0.5f - std::max(0.2f, l.W * 0.12f));
        // The lamps follow the lowered bonnet by half its drop, and their centre stays at least 8
        // cm below the nose's top edge.
        float hy = std::min(lampY - l.hoodDrop * 0.5f, l.Top(l.front) - 0.08f);
        const Vector3 headSize(std::min(0.3f, l.W * 0.17f), 0.11f, 0.05f), tailSize(0.3f, 0.14f, 0.05f);
        b.SetSubMesh(3);
        // LampOnEnd leaves the box standing out; moving it 3.5 cm inwards makes a 5 cm deep lamp
        // protrude by 1.1 cm. The tail lamps do the same in the other direction.
        AddPart(b, p.LampOnEnd(Vector3(hx, hy, 0.0f), headSize, true) - Vector3(0.0f, 0.0f, 0.035f), headSize, 0.02f,
                detail.smallPartSegments);
        float tx = float(side) * (l.W * 0.5f - 0.2f);
        b.SetSubMesh(4);
        AddPart(b, p.LampOnEnd(Vector3(tx, lampY, 0.0f), tailSize, false) + Vector3(0.0f, 0.0f, 0.035f), tailSize, 0.02f,
                detail.smallPartSegments);
    }
    return b.Build("CarBody");
}

// The list position is the sub-mesh number: 0 paint, 1 glass, 2 trim, 3 headlamps, 4 tail lamps.
std::vector<MaterialPtr> BuildMaterials(const CarBodyParams& p)
{
    auto paint = Material::Make(p.bodyColor, "CarPaint");
    paint->smoothness = 0.85f;
    paint->specular = 0.7f;
    auto glass = Material::Make(p.windowColor, "CarGlass");
    glass->smoothness = 0.95f;
    glass->specular = 1.0f;
    auto trim = Material::Make(p.trimColor, "CarTrim");
    trim->smoothness = 0.2f;
    trim->specular = 0.1f;
    auto head = Material::Make(Color(0.95f, 0.95f, 0.9f), "CarHeadlamp");
    head->emission = Color(0.25f, 0.25f, 0.22f);
    head->smoothness = 0.9f;
    // Dim when not braking: the brake lamp boxes light up over it.
    auto tail = Material::Make(Color(0.38f, 0.03f, 0.03f), "CarTailLamp");
    tail->emission = Color(0.1f, 0.0f, 0.0f);
    tail->smoothness = 0.9f;
    return {paint, glass, trim, head, tail};
}

namespace {
/// One shadow texture shared by every car of the run (made on first use).
TexturePtr ContactShadowTexture()
{
    struct Shared
    {
        TexturePtr blob;
    };
    // A reference into the session's own object, so the assignment below is kept for the next car.
    TexturePtr& blob = Session::Get<Shared>().blob;
    if (blob == nullptr)
        blob = ProceduralTextures::ShadowBlob();
    return blob;
}
}  // namespace

// Makes a root with the body, a flat shadow and four wheels as children and returns the root. The
// wheels are separate objects placed by WheelPosition, so they can turn on their own.
GameObject& CreateModel(const CarBodyParams& params, Transform* parent, const char* name)
{
    GameObject& root = GameObject::Create(name, parent);
    GameObject& body = GameObject::Create("Body", &root.transform());
    body.AddComponent<MeshFilter>(BuildMesh(params)).coarser = CarDetailLevels::Body(params);
    auto& bodyRenderer = body.AddComponent<MeshRenderer>();
    bodyRenderer.materials = BuildMaterials(params);

    // A soft dark patch under the body grounds the car where the shadow map does not reach
    // (and on quality levels without shadows).
    auto contact = Material::Make(Color(0.0f, 0.0f, 0.0f, 0.6f), "ContactShadow");
    contact->texture = ContactShadowTexture();
    contact->renderMode = Material::RenderMode::Transparent;
    contact->lit = false;
    contact->renderQueueOffset = -10;
    GameObject& shadow = GameObject::Create("ContactShadow", &root.transform());
    // Lifted 1.2 cm off the plane the tyres stand on, so the two surfaces do not flicker against
    // each other.
    shadow.transform().SetLocalPosition(Vector3(0.0f, 0.012f, 0.0f));
    shadow.AddComponent<MeshFilter>(Primitives::Plane(params.width * 1.12f, params.length * 1.06f));
    auto& shadowRenderer = shadow.AddComponent<MeshRenderer>(contact);
    shadowRenderer.castShadows = false;
    shadowRenderer.receiveShadows = false;

    // One mesh and one pair of materials serve all four wheels, so changing a tyre or rim material
    // here affects the whole set.
    MeshPtr wheel = Primitives::Wheel(params.wheelRadius, params.wheelWidth);
    const std::vector<CoarserMesh> coarserWheels = CarDetailLevels::Wheel(params.wheelRadius, params.wheelWidth);
    auto tyre = Material::Make(Color(0.08f, 0.08f, 0.085f), "Tyre");
    tyre->smoothness = 0.1f;
    tyre->specular = 0.05f;
    auto rim = Material::Make(Color(0.75f, 0.76f, 0.78f), "Rim");
    rim->smoothness = 0.8f;
    rim->specular = 0.8f;
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i)
    {
        GameObject& w = GameObject::Create(names[i], &root.transform());
        w.transform().SetLocalPosition(params.WheelPosition(i));
        // The right-hand wheels are turned round so that the shared mesh shows the same face
        // outwards on both sides.
        if (i == 1 || i == 3)
            w.transform().SetLocalRotation(Quat::Euler(0.0f, 180.0f, 0.0f));
        w.AddComponent<MeshFilter>(wheel).coarser = coarserWheels;
        auto& r = w.AddComponent<MeshRenderer>();
        r.materials = {tyre, rim};
    }
    return root;
}

}  // namespace CarBody
}  // namespace kb
