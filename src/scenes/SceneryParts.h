#pragma once

#include <string>
#include <vector>

#include "parking/LevelProps.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kb {

class Scene;
class Transform;
class GameObject;

/// The pieces the map scenes build their scenery from: materials, boxes, painted lines, props.

/// A matte ground surface.
MaterialPtr GroundLook(Color color, const char* name);
/// A painted surface; `smoothness` from 0 (chalky) to 1 (glossy).
MaterialPtr Paint(Color color, float smoothness = 0.25f);
/// A self-lit surface (lamp glass, lit windows, shop signs): it glows with `glow` in the dark.
MaterialPtr Glow(Color color, Color glow);

/// A layout prop of `kind` placed in the scenery; a zero size is the kind's own.
void Prop(Scene& scene, LevelProps::Kind kind, Vector3 position, float yaw, Vector3 size = Vector3(0.0f), int variant = 0);

/// A box seen from outside; `solid` gives it a collider and the obstacle tag.
GameObject& Block(Scene& scene, Transform& parent, const char* name, const Vector3& center, const Vector3& size,
                  const MaterialPtr& look, bool solid = false, bool castShadows = true);

/// A painted line on the ground, `length` along its yaw.
void Line(Scene& scene, const Vector3& center, float yaw, float length, float width, const MaterialPtr& paint);

/// A broad-leaved tree standing at `base`: a trunk with a collider and two crowns; `scale`
/// 1 is about 6 m tall, `variant` shifts its green.
void Tree(Scene& scene, const Vector3& base, float scale, int variant);

/// A park bench facing +z before `yaw`: seat, back and legs, solid.
void Bench(Scene& scene, const Vector3& position, float yaw);

/// Many small boxes of one look (windows, signs, awnings) gathered into one mesh, so a facade
/// of a hundred windows is one draw and not a hundred.
class BoxBatch
{
public:
    void Add(const Vector3& center, const Vector3& size);
    bool empty() const { return m_vertices.empty(); }
    /// The gathered boxes as one mesh, drawn by a child `name` of `parent` with `look`.
    void Build(Scene& scene, Transform& parent, const char* name, const MaterialPtr& look, bool castShadows) const;

private:
    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<Vector2> m_uv;
    std::vector<std::uint32_t> m_triangles;
};

/// Paints a bay frame under every parked car of the level once the level is built, so the
/// cars stand in marked rows; a frame narrows to the spacing of a closer neighbour in its row.
class ParkedBayPainter : public Component
{
public:
    Color paint = Color::FromBytes(232, 232, 224);
    Color glow = Colors::black;  ///< a little self-light keeps the lines readable at night

protected:
    void Start() override;
};

}  // namespace kb
