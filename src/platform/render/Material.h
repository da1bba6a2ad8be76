#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace kb {

/// How a surface is drawn: a colour (times the optional texture and the vertex colours), lit
/// by the scene's light or unlit, opaque or alpha-blended. Shared between renderers with
/// std::shared_ptr; a change shows on every renderer that uses it.
class Material
{
public:
    enum class RenderMode : std::uint8_t { Opaque, Transparent };
    enum class VertexColors : std::uint8_t
    {
        Multiply,   ///< rgba times the vertex colour (white when the mesh has none)
        AlphaOnly,  ///< only the vertex colour's alpha is used (tire marks)
        Ignore,
    };

    Material() = default;
    explicit Material(Color color, std::string name = "Material") : name(std::move(name)), color(color) {}
    static std::shared_ptr<Material> Make(Color color, std::string name = "Material");

    std::string name = "Material";
    Color color = Colors::white;           ///< base colour; alpha used when Transparent
    TexturePtr texture;                    ///< optional; multiplied with the colour
    Vector2 textureScale{1.0f, 1.0f};      ///< texture repeats per uv unit
    Vector2 textureOffset{0.0f, 0.0f};
    Color emission = Colors::black;        ///< added light (lamps, screens), not shadowed
    RenderMode renderMode = RenderMode::Opaque;
    VertexColors vertexColors = VertexColors::Multiply;
    bool lit = true;                       ///< false: colour shown as is (painted signs, sky)
    bool doubleSided = false;              ///< draw back faces too
    float smoothness = 0.3f;               ///< 0..1, size and strength of the highlight
    float specular = 0.25f;                ///< 0..1, highlight strength
    /// Transparent draw order bias: higher draws later (over lower) at equal depth.
    int renderQueueOffset = 0;

    /// Named colours: "_Color" (base) and "_EmissionColor"; unknown names are ignored.
    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property) const;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace kb
