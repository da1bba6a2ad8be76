#pragma once

// Sources of the renderer's programs, written in the common ground of GLSL 3.30 core and
// GLSL ES 3.00: each is compiled behind the header of the context's dialect.

namespace kb::gl {

/// Desktop OpenGL 3.3 core.
inline constexpr const char* DESKTOP_HEADER = "#version 330 core\n";
/// OpenGL ES 3.0. ES has no default float precision in fragment shaders and none at all for
/// shadow samplers; highp everywhere keeps the results of the desktop path.
inline constexpr const char* ES_HEADER = "#version 300 es\n"
                                         "precision highp float;\n"
                                         "precision highp int;\n"
                                         "precision highp sampler2D;\n"
                                         "precision highp sampler2DShadow;\n";

inline constexpr const char* LIT_VS = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProj;
uniform vec4 u_texScaleOffset;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = u_normalMatrix * a_normal;
    v_color = a_color;
    v_uv = a_uv * u_texScaleOffset.xy + u_texScaleOffset.zw;
    gl_Position = u_viewProj * world;
}
)";

/// Fragment shader body of the lit program; compiled with "#define POINT_LIGHTS 0|2|4|8" (the
/// length of the point-light loop),
/// "#define SHADOWS 0|1|2" (off, hard, soft) and "#define FOG 0|1" in front, because the
/// software rasteriser pays for every loop and branch even when a uniform switches it off.
inline constexpr const char* LIT_FS_BODY = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform sampler2D u_texture;
uniform int u_vertexColorMode;   // 0 multiply, 1 alpha only, 2 ignore
uniform int u_lit;
uniform int u_receiveShadows;
uniform float u_smoothness;
uniform float u_specular;
uniform vec3 u_cameraPos;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform float u_shadowStrength;
uniform mat4 u_shadowMatrix;
uniform sampler2DShadow u_shadowMap;
uniform float u_shadowTexel;
uniform int u_pointCount;
uniform vec3 u_pointPos[8];
uniform vec3 u_pointColor[8];
uniform float u_pointRange[8];
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
out vec4 o_color;

#if SHADOWS > 0
float Shadow(vec3 n, float ndl) {
    // Normal offset plus a slope-scaled bias keeps lit faces free of acne.
    vec3 p = v_world + n * (0.02 + 0.05 * (1.0 - ndl));
    vec4 s = u_shadowMatrix * vec4(p, 1.0);
    vec3 c = s.xyz / s.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float bias = 0.0008;
#if SHADOWS == 2
    // Four bilinear compares half a texel apart: a soft 3x3 texel edge for four taps.
    vec2 o = vec2(u_shadowTexel * 0.75);
    // The map has one level: an explicit level 0 gives the same compares without working
    // out derivatives per tap.
    float lit = textureLod(u_shadowMap, vec3(c.xy + vec2(-o.x, -o.y), c.z - bias), 0.0)
              + textureLod(u_shadowMap, vec3(c.xy + vec2(o.x, -o.y), c.z - bias), 0.0)
              + textureLod(u_shadowMap, vec3(c.xy + vec2(-o.x, o.y), c.z - bias), 0.0)
              + textureLod(u_shadowMap, vec3(c.xy + vec2(o.x, o.y), c.z - bias), 0.0);
    lit *= 0.25;
#else
    float lit = textureLod(u_shadowMap, vec3(c.xy, c.z - bias), 0.0);
#endif
    return mix(1.0, lit, u_shadowStrength);
}
#endif

void main() {
    vec4 vc = u_vertexColorMode == 0 ? v_color : (u_vertexColorMode == 1 ? vec4(1.0, 1.0, 1.0, v_color.a) : vec4(1.0));
    vec4 albedo = u_color * texture(u_texture, v_uv) * vc;
    vec3 rgb;
    if (u_lit == 1) {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        vec3 hemi = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
        vec3 l = -u_sunDir;
        float ndl = max(dot(n, l), 0.0);
#if SHADOWS > 0
        float shadow = (u_receiveShadows == 1 && ndl > 0.0) ? Shadow(n, ndl) : 1.0;
#else
        float shadow = 1.0;
#endif
        vec3 v = normalize(u_cameraPos - v_world);
        vec3 h = normalize(l + v);
        // x^p approximated by (1 - (1 - x) p / 4)^4: the same lobe without exp and log.
        float power = mix(8.0, 160.0, u_smoothness);
        float lobe = max(1.0 - (1.0 - max(dot(n, h), 0.0)) * power * 0.25, 0.0);
        lobe *= lobe;
        float highlight = lobe * lobe * u_specular * ndl;
        vec3 direct = u_sunColor * ndl * shadow;
        vec3 points = vec3(0.0);
#if POINT_LIGHTS
        for (int i = 0; i < POINT_LIGHTS; ++i) {
            if (i >= u_pointCount) break;
            vec3 d = u_pointPos[i] - v_world;
            float dist = length(d);
            float att = clamp(1.0 - dist / u_pointRange[i], 0.0, 1.0);
            att *= att;
            vec3 pl = d / max(dist, 0.001);
            float pd = max(dot(n, pl), 0.0) * 0.85 + 0.15;
            points += u_pointColor[i] * pd * att;
        }
#endif
        rgb = albedo.rgb * (hemi + direct + points) + u_sunColor * highlight * shadow;
    } else {
        rgb = albedo.rgb;
    }
    rgb += u_emission;
#if FOG
    float dist = length(v_world - u_cameraPos);
    float f = clamp((dist - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
    rgb = mix(rgb, u_fogColor, f);
#endif
    o_color = vec4(rgb, albedo.a);
}
)";

inline constexpr const char* DEPTH_VS = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_viewProj;
void main() { gl_Position = u_viewProj * u_model * vec4(a_position, 1.0); }
)";

inline constexpr const char* DEPTH_FS = R"(
void main() {}
)";

inline constexpr const char* SKY_VS = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* SKY_FS = R"(
in vec2 v_ndc;
uniform mat4 u_invViewProj;
uniform vec3 u_cameraPos;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform int u_fog;
uniform vec3 u_fogColor;
out vec4 o_color;
void main() {
    vec4 far = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_cameraPos);
    float h = dir.y;
    vec3 c = h > 0.0 ? mix(u_horizon, u_zenith, pow(h, 0.6)) : mix(u_horizon, u_ground, clamp(-h * 8.0, 0.0, 1.0));
    float s = max(dot(dir, -u_sunDir), 0.0);
    // s^600 (the disc) and s^12 (the glow) by squaring: the software rasteriser pays for
    // every pow on every sky pixel.
    float s4 = s * s;
    s4 *= s4;
    float s8 = s4 * s4;
    float s16 = s8 * s8;
    float s64 = s16 * s16;
    s64 *= s64;
    float s512 = s64 * s64;
    s512 *= s512;
    s512 *= s512;
    c += u_sunColor * (s512 * s64 * s16 * s8 * 2.0 + s8 * s4 * 0.15);
    if (u_fog == 1) c = mix(c, u_fogColor, clamp(1.0 - abs(h) * 4.0, 0.0, 1.0) * 0.8);
    o_color = vec4(c, 1.0);
}
)";

inline constexpr const char* PARTICLE_VS = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_world = a_position;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

inline constexpr const char* PARTICLE_FS = R"(
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
uniform sampler2D u_texture;
uniform vec4 u_tint;
uniform vec3 u_light;
uniform vec3 u_cameraPos;
uniform int u_fog;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
out vec4 o_color;
void main() {
    vec4 c = texture(u_texture, v_uv) * v_color * u_tint;
    c.rgb *= u_light;
    if (u_fog == 1) {
        float dist = length(v_world - u_cameraPos);
        float f = clamp((dist - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
        c.rgb = mix(c.rgb, u_fogColor, f);
    }
    o_color = c;
}
)";

inline constexpr const char* UI_VS = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* UI_FS = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)";

/// A full-screen triangle with the picture's coordinates, for passes over the whole frame.
inline constexpr const char* FULL_SCREEN_VS = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

/// The edge filter: smooths the stairs of a single-sample picture in one pass. A pixel whose
/// luma differs little from its four neighbours is left alone (most of a frame, which then
/// costs five fetches a pixel). Elsewhere the luma gradient
/// over the 3x3 neighbourhood gives the edge's direction, and the pixel is blended with the
/// picture one and two pixels away along the edge (never across it). On a thin line the
/// gradient cancels (both sides match) and beside one the far side matches the pixel again,
/// so lines keep their width and contrast and do not swim as they move; along a step of a
/// slanted edge the taps reach into the next stair, which spreads the step over a few pixels
/// as coverage would. The ends of dashes and lone dots stay too.
inline constexpr const char* EDGE_FILTER_FS = R"(
in vec2 v_uv;
uniform sampler2D u_picture;
uniform vec2 u_texel;   // one picture pixel, in texture coordinates
uniform ivec2 u_last;   // the picture's last column and row (it is the size of the target)
out vec4 o_color;

// Contrast below which nothing is smoothed: the larger of an absolute floor (the edges of a
// night scene are faint) and a share of the brightest neighbour (the grain of a sunlit
// asphalt stays grain).
const float CONTRAST_FLOOR = 0.05;
const float CONTRAST_SHARE = 0.2;
// How far the pixel moves towards the average along its edge, 0..1.
const float SUBPIXEL_AMOUNT = 0.75;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// The neighbourhood is read texel by texel, unfiltered: a software rasteriser pays for
// every filtered fetch four times over.
#define LUMA_AT(dx, dy) Luma(texelFetch(u_picture, clamp(p + ivec2(dx, dy), ivec2(0), u_last), 0).rgb)

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 centre = texelFetch(u_picture, p, 0).rgb;
    float m = Luma(centre);
    float n = LUMA_AT(0, 1);
    float s = LUMA_AT(0, -1);
    float e = LUMA_AT(1, 0);
    float w = LUMA_AT(-1, 0);
    float hi = max(max(max(n, s), max(e, w)), m);
    float lo = min(min(min(n, s), min(e, w)), m);
    float range = hi - lo;
    if (range < max(CONTRAST_FLOOR, hi * CONTRAST_SHARE)) {
        o_color = vec4(centre, 1.0);
        return;
    }
    float ne = LUMA_AT(1, 1);
    float nw = LUMA_AT(-1, 1);
    float se = LUMA_AT(1, -1);
    float sw = LUMA_AT(-1, -1);
    vec2 gradient = vec2((ne + 2.0 * e + se) - (nw + 2.0 * w + sw), (nw + 2.0 * n + ne) - (sw + 2.0 * s + se));
    float strength = length(gradient);
    // A clean edge gives about four times its contrast; a line's centre, where both sides
    // match, next to nothing: blend the first fully and the second not at all.
    float edgeness = clamp((strength / range - 1.0) * 0.5, 0.0, 1.0);
    if (edgeness <= 0.0) {
        o_color = vec4(centre, 1.0);
        return;
    }
    // Beside a thin line the picture one or two pixels across it matches the pixel again (the
    // line's far side); beside an edge it stays on the other side. A step across is the
    // neighbour nearest the gradient's direction, read unfiltered. The gradient points up the
    // luma slope: across is down it from a bright pixel, up it from a dark one.
    ivec2 across = ivec2(round(gradient / max(abs(gradient.x), abs(gradient.y)))) * (m > 0.5 * (hi + lo) ? -1 : 1);
    float back = min(abs(Luma(texelFetch(u_picture, clamp(p + across, ivec2(0), u_last), 0).rgb) - m),
                     abs(Luma(texelFetch(u_picture, clamp(p + 2 * across, ivec2(0), u_last), 0).rgb) - m));
    float besideEdge = clamp(back / range * 2.0 - 0.5, 0.0, 1.0);
    float amount = SUBPIXEL_AMOUNT * edgeness * besideEdge;
    if (amount <= 0.0) {
        o_color = vec4(centre, 1.0);
        return;
    }
    vec2 along = vec2(-gradient.y, gradient.x) / strength * u_texel;
    vec3 ahead = textureLod(u_picture, v_uv + along, 0.0).rgb;
    vec3 behind = textureLod(u_picture, v_uv - along, 0.0).rgb;
    // An edge goes on at least one way along itself; where neither way matches, this is the
    // end of a dash or a lone dot, which stays as it is (a dash's end would shorten).
    float goesOn = min(abs(Luma(ahead) - m), abs(Luma(behind) - m));
    amount *= 1.0 - clamp(goesOn / range * 2.0 - 0.5, 0.0, 1.0);
    vec3 near = ahead + behind;
    vec3 far = textureLod(u_picture, v_uv + 2.0 * along, 0.0).rgb + textureLod(u_picture, v_uv - 2.0 * along, 0.0).rgb;
    vec3 smoothed = near * 0.3 + far * 0.2;
    o_color = vec4(mix(centre, smoothed, amount), 1.0);
}
)";

}  // namespace kb::gl
