#pragma once

#include <functional>
#include <string>
#include <vector>

#include "parking/LevelProps.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "scenes/ParkingScene.h"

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

/// A parking map's sky, ambient light, fog and sun colour and strength from the render preset
/// `preset`; the sun's direction and shadows are left for the map to set.
ParkingMapLook PresetLook(RenderSettings::Look preset);

/// A matte surface showing `texture`, repeated `repeats` times across each face.
MaterialPtr TexturedLook(Color color, TexturePtr texture, Vector2 repeats);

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

/// Marks every renderer the scene holds so far as static scenery (merged into a few draws),
/// except those on a rigid body or below one and those with a mesh that changes.
void MarkStaticScenery(Scene& scene);

/// Many small boxes of one look (windows, signs, awnings) gathered into one mesh, so a facade
/// of a hundred windows is one draw and not a hundred.
class BoxBatch
{
public:
    void Add(const Vector3& center, const Vector3& size);
    /// A box turned by `rotation` about its centre (a wire's run, a tilted plank).
    void Add(const Vector3& center, const Vector3& size, const Quaternion& rotation);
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

/// Gives every wall a level layout placed the map's own look once the level is built, made for
/// its size and place, so a layout's walls match the scenery round them; with a `plinth` the
/// wall's painted band takes that look too. Without a look the walls keep the prop's own.
class LayoutWallDresser : public Component
{
public:
    /// The look of a wall of `size` (length x, height y, thickness z, metres) at `position`.
    using Look = std::function<MaterialPtr(const Vector3& size, const Vector3& position)>;
    Look look;
    MaterialPtr plinth;

protected:
    void Start() override;
};

}  // namespace kb
