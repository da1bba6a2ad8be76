/*
 * Draws a frame with OpenGL, desktop 3.3 core or ES 3.0, and puts it on the window. A frame opens
 * with BeginFrame, may fill the shadow map with RenderShadowMap, draws its cameras with
 * RenderView, and closes with RenderOverlay and EndFrame; Impl holds the GL objects and the flags
 * that carry one step's choices to the next. The 3D picture lands in finalFbo or, when it is
 * smoothed or scaled, in sceneFbo, and RenderOverlay then moves it on before drawing the overlay
 * over it. Meshes and textures are uploaded on first use and again when their version changes,
 * with the GL names kept in the resource beside the id of the device that made them.
 */
#include "platform/backend/gl/GlDevice.h"

#include <epoxy/gl.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>
#include <glm/gtc/type_ptr.hpp>

#include "platform/backend/gl/GlShaders.h"
#include "platform/core/Log.h"
#include "platform/render/AntiAliasing.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SampleCount.h"
#include "platform/render/Texture.h"

namespace kb {
namespace {

// Starts at 1, so the 0 that ReleaseTexture and ReleaseMesh write into backendDevice matches no
// device.
std::uint32_t g_nextDeviceId = 1;

// `header` is the dialect's #version line and precisions (GlShaders.h).
GLuint Compile(GLenum type, const char* header, const char* source, std::string& error)
{
    // GL joins the two strings into one source. GLSL wants #version ahead of any other code, so
    // the header has to stay first; Lit relies on the same order to put its #define lines after
    // it.
    GLuint shader = glCreateShader(type);
    const char* parts[2] = {header, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        // The buffer holds 2047 characters and a terminator, so a longer log is cut. The shader is
        // deleted after the log is read, because the log goes with it.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns 0 on failure, with the program's name and the failing stage put in front of the driver's
// log in `error`, and leaves no shader or program behind. On success the caller owns the program.
GLuint Link(const char* header, const char* vs, const char* fs, const char* name, std::string& error)
{
    GLuint v = Compile(GL_VERTEX_SHADER, header, vs, error);
    if (v == 0)
    {
        error = std::string(name) + " vertex shader: " + error;
        return 0;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, header, fs, error);
    if (f == 0)
    {
        glDeleteShader(v);
        error = std::string(name) + " fragment shader: " + error;
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // A shader attached to a program is only marked for deletion here and lives on until the
    // program goes, so no one has to keep the two names.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
        error = std::string(name) + " program: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

struct Program
{
    GLuint id = 0;
    // A uniform that the linked program does not use gives -1, and the glUniform calls silently
    // ignore that location.
    GLint Loc(const char* name) const { return glGetUniformLocation(id, name); }
};

// Filled by position in Impl::Lit. The fields are all GLint, so a field added or moved here
// without the same change in that list still compiles, and the values then go to the wrong
// uniforms.
struct LitUniforms
{
    GLint model, normalMatrix, viewProj, texScaleOffset, color, emission, texture, vertexColorMode, lit,
        receiveShadows, smoothness, specular, cameraPos, sunDir, sunColor, ambientSky, ambientGround,
        shadowStrength, shadowMatrix, shadowMap, shadowTexel, pointCount, pointPos, pointColor, pointRange,
        fogColor, fogRange;
};

/// One compiled variant of the lit program.
struct LitVariant
{
    Program program;
    LitUniforms u{};
};

// One slot of Impl::meshes. The capacities are the sizes of the last glBufferData calls and decide
// whether a dynamic mesh can be written in place; `parts` has one entry for each submesh, counted
// in indices and not in bytes.
struct MeshRecord
{
    std::uint32_t vertexCount = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    std::size_t vertexCapacity = 0;   // bytes
    std::size_t indexCapacity = 0;    // bytes
    std::vector<std::pair<std::uint32_t, std::uint32_t>> parts;  // first index, count
    bool isValid = false;
    bool inUse = false;
};

// Uploaded as it lies in memory: 12 bytes of position, 8 of uv and 4 of colour make 24. Initialize
// gives the offsets 0, 12 and 20 as plain numbers, so a change of the layout has to be made there
// too.
struct ParticleVertex
{
    float position[3];
    float uv[2];
    std::uint8_t color[4];
};

void SetVec3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }

// Milliseconds of CPU time used by the calling thread: 2 s and 500,000,000 ns give 2500.0. Time
// spent asleep or waiting does not count, and neither does the GPU's work.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

// Adds this thread's CPU time from its making to its end to a pass, when timing is on.
class PassTimer
{
public:
    // When timing is off the pass pointer stays null and the clock is not read at either end.
    PassTimer(bool isOn, GlPassCounts& pass) : m_pass(isOn ? &pass : nullptr), m_start(isOn ? ThreadCpuMs() : 0.0) {}
    ~PassTimer()
    {
        // Adds rather than assigns, so several views in one frame, or BeginFrame and EndFrame, sum
        // up in the same pass.
        if (m_pass != nullptr)
            m_pass->cpuMs += ThreadCpuMs() - m_start;
    }
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;

private:
    GlPassCounts* m_pass;
    double m_start;
};

void Add(GlPassCounts& to, const GlPassCounts& from)
{
    to.drawCalls += from.drawCalls;
    to.triangles += from.triangles;
    to.vertices += from.vertices;
    to.stateChanges += from.stateChanges;
    to.uniformUploads += from.uniformUploads;
    to.cpuMs += from.cpuMs;
}

}  // namespace

GlPassCounts GlFrameCounts::Total() const
{
    GlPassCounts total;
    // A pass added to GlFrameCounts has to be listed here as well, or its work is missing from the
    // total.
    for (const GlPassCounts* pass : {&shadow, &screen, &textures, &overlay, &frame})
        Add(total, *pass);
    return total;
}

struct GlDevice::Impl
{
    // Resources remember this id next to their GL names. A new device gets another id, so names
    // left over from an earlier device are not taken for its own and the resource is uploaded
    // again.
    std::uint32_t deviceId = g_nextDeviceId++;
    // The #version line and precisions of the context's dialect: ES 3 (phones) or desktop.
    const char* shaderHeader = gl::DESKTOP_HEADER;
    Program depth, sky, particle, ui, edgeFilter;
    GLint edgeFilterPicture = -1, edgeFilterTexel = -1, edgeFilterLast = -1;
    // Lit variants by [point lights 0..1][shadows 0..2][fog 0..1], compiled on first use.
    LitVariant litVariants[4][3][2];  // point lights: none, up to 2, 4 or 8
    std::string litError;

    // Returns the variant for these indices, building it on first use, or null when it does not
    // build. `points` is an index into LOOP_LENGTHS and not a number of lights: Lit(2, 1, 0)
    // compiles a loop of 4 lights with SHADOWS 1 and FOG 0. The indices are not checked, so
    // callers keep them within 0..3, 0..2 and 0..1. The pointer stays good as long as the Impl,
    // since the array never moves.
    LitVariant* Lit(int points, int shadows, int fog)
    {
        LitVariant& v = litVariants[points][shadows][fog];
        if (v.program.id != 0)
            return &v;
        static constexpr int LOOP_LENGTHS[4] = {0, 2, 4, 8};
        // The defines are joined to the front of the body and not to the header, so they come
        // after the #version line and before the code that tests them.
        std::string fs = std::string("#define POINT_LIGHTS ") + std::to_string(LOOP_LENGTHS[points]) +
                         "\n#define SHADOWS " + std::to_string(shadows) + "\n#define FOG " + std::to_string(fog) +
                         "\n" + gl::LIT_FS_BODY;
        v.program.id = Link(shaderHeader, gl::LIT_VS, fs.c_str(), "lit", litError);
        if (v.program.id == 0)
        {
            Log::Error("render", "cannot build the " + litError);
            return nullptr;
        }
        const Program& p = v.program;
        // The order must be that of the LitUniforms fields. The locations are looked up once per
        // variant, because each program numbers its uniforms by itself.
        v.u = LitUniforms{p.Loc("u_model"), p.Loc("u_normalMatrix"), p.Loc("u_viewProj"), p.Loc("u_texScaleOffset"),
                          p.Loc("u_color"), p.Loc("u_emission"), p.Loc("u_texture"), p.Loc("u_vertexColorMode"),
                          p.Loc("u_lit"), p.Loc("u_receiveShadows"), p.Loc("u_smoothness"), p.Loc("u_specular"),
                          p.Loc("u_cameraPos"), p.Loc("u_sunDir"), p.Loc("u_sunColor"), p.Loc("u_ambientSky"),
                          p.Loc("u_ambientGround"), p.Loc("u_shadowStrength"), p.Loc("u_shadowMatrix"),
                          p.Loc("u_shadowMap"), p.Loc("u_shadowTexel"), p.Loc("u_pointCount"), p.Loc("u_pointPos"),
                          p.Loc("u_pointColor"), p.Loc("u_pointRange"), p.Loc("u_fogColor"), p.Loc("u_fogRange")};
        return &v;
    }
    GLint depthModel = -1, depthViewProj = -1;
    // Has no attribute arrays. The core profile refuses to draw without a bound vertex array, so
    // the full-screen triangles of the sky and the edge filter bind this one.
    GLuint emptyVao = 0;
    GLuint whiteTexture = 0;
    GLuint puffTexture = 0;

    // Frame targets.
    int width = 0, height = 0;             // window pixels
    int sceneWidth = 0, sceneHeight = 0;   // 3D picture pixels
    int samples = 0;                       // multisample count of the 3D picture, 0 = none
    bool filtersEdges = false;             // the picture is a texture the edge filter reads
    // What the driver offers for smoothing; software rasterisers get the edge filter.
    bool isSoftwareRasteriser = false;
    // Set when a multisampled frame buffer turns out incomplete. BeginFrame hands it to
    // ChooseAntiAliasing, so the choice can change from the next frame on.
    bool refusesMultisampling = false;
    ForcedAntiAliasing forcedAntiAliasing = ForcedAntiAliasing::None;
    AntiAliasingPath antiAliasing;   // this frame's
    // Sample counts the driver offers for the picture's colour format.
    int offeredSamples[16] = {};
    int offeredSampleCount = 0;
    // A multisampled picture resolves straight onto the window, with the overlay drawn there,
    // unless the driver refused that once (some want identical formats on both sides).
    bool windowTakesResolve = true;
    bool windowResolveTried = false;
    // finalFbo has the window's size and one sample a pixel. It is what ReadLastFrame reads, and
    // what EndFrame copies to the window when the overlay was not drawn there directly.
    GLuint finalFbo = 0, finalColor = 0, finalDepth = 0;
    // The 3D picture's own target, made only when it is multisampled, filtered or scaled. Colour
    // is sceneTexture for the edge filter and the sceneColor renderbuffer otherwise.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLuint sceneTexture = 0;   // the single-sample picture the edge filter reads
    bool useSceneFbo = false;
    // Set by RenderView when a camera draws to the screen. While it is false RenderOverlay clears
    // finalFbo to black, so a frame without such a camera does not show the one before.
    bool screenDrawn = false;
    // True once EndFrame has run on the present targets. Rebuilding them clears it, because the
    // new ones hold no picture yet.
    bool hasFrame = false;
    // A scaled picture without multisampling is stretched straight onto the window and the
    // overlay drawn there, which saves a full-screen copy; the final picture is then composed
    // in finalFbo only when someone reads it.
    bool overlayOnWindow = false;
    bool finalComposed = false;

    // This frame's overlay draws, kept (with the overlay buffers) until the next frame so the
    // picture can be composed again for reading.
    struct OverlayDraw
    {
        GLuint texture = 0;
        bool hasClip = false;
        int clip[4] = {0, 0, 0, 0};
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };
    // Index ranges into the uiVbo and uiEbo contents of the last RenderOverlay. They fit together
    // only while those buffers are left alone, so both are replaced in the same call.
    std::vector<OverlayDraw> overlayDraws;

    // Shadow map.
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    bool shadowsReady = false;

    // The pass whose work the calls count now (GlDevice::frameCounts).
    GlPassCounts scratchCounts;
    // Never null: it points at the scratch counts outside a pass, so the Count methods need no
    // test. ReadLastFrame and FilterEdges go back to the scratch counts to keep their extra draws
    // out of the frame's figures.
    GlPassCounts* pass = &scratchCounts;
    // The vertex figure is what the caller passes, and for meshes that is the whole mesh. Two
    // submeshes of a 100-vertex mesh drawn one after the other count 200.
    void CountDraw(GLsizei indexCount, std::uint32_t vertexCount)
    {
        ++pass->drawCalls;
        pass->triangles += indexCount / 3;
        pass->vertices += vertexCount;
    }
    void CountState(int changes = 1) { pass->stateChanges += changes; }
    void CountUniforms(int uploads) { pass->uniformUploads += uploads; }

    std::vector<MeshRecord> meshes;
    // Slots of `meshes` whose GL objects were released. They are reused rather than erased,
    // because the other meshes hold their slot number as a handle.
    std::vector<std::uint32_t> freeMeshes;
    // Kept between uploads so that their memory is reused; the contents matter only within one
    // Upload.
    std::vector<float> staging;
    std::vector<std::uint32_t> indexStaging;

    // One set of buffers shared by all particle systems, filled and drawn for each system in turn.
    GLuint streamVao = 0, streamVbo = 0, streamEbo = 0;
    std::vector<ParticleVertex> particleVertices;
    std::vector<std::uint32_t> particleIndices;
    GLuint uiVao = 0, uiVbo = 0, uiEbo = 0;

    void DestroyFrameTargets()
    {
        // GL ignores the name 0 in its delete calls, so this may run before any target exists.
        // Zeroing the names afterwards is what makes EnsureFrameTargets see that it has to build.
        GLuint fbos[] = {finalFbo, sceneFbo};
        glDeleteFramebuffers(2, fbos);
        GLuint textures[] = {finalColor, sceneTexture};
        glDeleteTextures(2, textures);
        GLuint rbs[] = {finalDepth, sceneColor, sceneDepth};
        glDeleteRenderbuffers(3, rbs);
        finalFbo = finalColor = finalDepth = sceneFbo = sceneColor = sceneDepth = sceneTexture = 0;
    }

    // Makes the targets fit the window size, smoothing and render scale, and returns at once when
    // nothing changed. Any difference rebuilds all of them, since storage sizes and sample counts
    // go together within a frame buffer.
    void EnsureFrameTargets(int w, int h, const AntiAliasingPath& aa, float scale)
    {
        const int msaa = aa.samples;
        // Rounded to the nearest pixel and kept at 1 or more: 1280x720 at a scale of 0.75 gives
        // 960x540, and a tiny window at a small scale still gets a valid size.
        int sw = std::max(1, int(std::lround(float(w) * scale)));
        int sh = std::max(1, int(std::lround(float(h) * scale)));
        // The render scale is set aside here. GL resolves samples only between rectangles of equal
        // size, and the edge filter reads its picture pixel for pixel at the target's size, so
        // both need the window's size.
        if (msaa > 0 || aa.filtersEdges)
        {
            sw = w;
            sh = h;
        }
        // Without smoothing or scaling the cameras draw straight into finalFbo, which saves a
        // target and a copy.
        bool wantScene = msaa > 0 || aa.filtersEdges || sw != w || sh != h;
        // The finalFbo test covers the first call and the one after DestroyFrameTargets, where the
        // sizes alone could already match.
        if (finalFbo != 0 && w == width && h == height && sw == sceneWidth && sh == sceneHeight && msaa == samples &&
            aa.filtersEdges == filtersEdges && wantScene == useSceneFbo)
            return;
        DestroyFrameTargets();
        width = w;
        height = h;
        sceneWidth = sw;
        sceneHeight = sh;
        samples = msaa;
        filtersEdges = aa.filtersEdges;
        useSceneFbo = wantScene;
        if (msaa > 0)
            Log::Info("render", "the 3D picture has " + std::to_string(msaa) + " samples a pixel");
        if (filtersEdges)
            Log::Info("render", "the 3D picture is smoothed by the edge filter");
        hasFrame = false;

        glGenFramebuffers(1, &finalFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
        glGenTextures(1, &finalColor);
        glBindTexture(GL_TEXTURE_2D, finalColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finalColor, 0);
        glGenRenderbuffers(1, &finalDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, finalDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, finalDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("render", "the frame buffer is incomplete");

        if (useSceneFbo)
        {
            glGenFramebuffers(1, &sceneFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
            // The edge filter samples the picture in a shader, so it needs a texture. The other
            // cases only blit it, and for that a renderbuffer is enough and can be multisampled.
            if (filtersEdges)
            {
                glGenTextures(1, &sceneTexture);
                glBindTexture(GL_TEXTURE_2D, sceneTexture);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sw, sh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture, 0);
            }
            else
            {
                glGenRenderbuffers(1, &sceneColor);
                glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
                // With msaa at 0, for a picture that is only scaled, this allocates ordinary
                // single-sample storage.
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_RGBA8, sw, sh);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
            }
            glGenRenderbuffers(1, &sceneDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
            // Depth has to have the same number of samples as colour or the frame buffer is
            // incomplete. sceneTexture has one sample, so a path that filters edges must come with
            // samples at 0.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_DEPTH24_STENCIL8, sw, sh);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            {
                if (msaa > 0)
                {
                    // Noticed once; the next frame builds the edge filter's picture instead.
                    refusesMultisampling = true;
                    Log::Warning("render", "the driver refuses a " + std::to_string(msaa) +
                                               "-sample picture; smoothing with the edge filter instead");
                }
                else
                    Log::Error("render", "the 3D picture's frame buffer is incomplete");
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Keeps the map between frames and rebuilds it only when the size changes. Deleting the old
    // pair first avoids holding two maps at once.
    void EnsureShadowMap(int size)
    {
        if (shadowFbo != 0 && shadowSize == size)
            return;
        if (shadowFbo != 0)
        {
            glDeleteFramebuffers(1, &shadowFbo);
            glDeleteTextures(1, &shadowTexture);
        }
        shadowSize = size;
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        // ES takes 24-bit depth only as unsigned integers; desktop GL takes them as well.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a shader lookup returns how much of the sample passes `reference <=
        // stored depth` instead of the depth itself. Linear filtering then blends the results of
        // neighbouring comparisons, and ES accepts linear filtering of a depth texture only in
        // this mode.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // The frame buffer has no colour attachment, so drawing and reading of colour are both
        // switched off. ES has no glDrawBuffer, hence the array form with one entry.
        const GLenum noColour = GL_NONE;
        glDrawBuffers(1, &noColour);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    /// Stretches (or resolves) the 3D picture onto the given frame buffer at window size.
    void BlitScene(GLuint target)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        // At equal widths pixels are copied one to one and need no filter; a 960-wide picture on a
        // 1280-wide window is stretched linearly. The scissor test also cuts blits, so it must be
        // off here, which RenderView sees to at its end.
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          sceneWidth == width ? GL_NEAREST : GL_LINEAR);
    }

    /// Draws the picture through the edge filter onto the given frame buffer at window size.
    void FilterScene(GLuint target) { FilterPicture(sceneTexture, sceneWidth, sceneHeight, target); }

    /// The filter reads the picture pixel for pixel: the target is its size.
    void FilterPicture(GLuint source, int sourceWidth, int sourceHeight, GLuint target)
    {
        // Draws one full-screen triangle that reads `source` and overwrites the target. The target
        // can be the window, finalFbo or the buffer FilterEdges makes, and the caller's frame
        // buffer and viewport are not put back.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, sourceWidth, sourceHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glUseProgram(edgeFilter.id);
        glUniform1i(edgeFilterPicture, 0);
        // The shader gets the size of one pixel in texture coordinates and the last valid pixel:
        // for 1280x720 that is (1/1280, 1/720) and (1279, 719).
        glUniform2f(edgeFilterTexel, 1.0f / float(sourceWidth), 1.0f / float(sourceHeight));
        glUniform2i(edgeFilterLast, sourceWidth - 1, sourceHeight - 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, source);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        // Depth testing and culling are on between the steps of a frame; BeginFrame sets them so
        // and each step that turns them off turns them on again. Blending and scissoring are off
        // between steps and can stay so.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        CountDraw(3, 3);
        CountState(6);
        CountUniforms(2);
    }

    /// Resolves the multisampled picture onto the window; false (and never tried again) when
    /// the driver refuses, and the picture is then resolved into finalFbo instead.
    bool ResolveOntoWindow()
    {
        // The first attempt settled the matter, so later frames skip the error queries.
        // RenderOverlay comes here only while windowTakesResolve is true, so a try that failed is
        // not repeated.
        if (windowResolveTried)
        {
            BlitScene(0);
            return true;
        }
        // Errors left by earlier calls are emptied out first; otherwise the check after the blit
        // could blame the resolve for one of them.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        BlitScene(0);
        windowResolveTried = true;
        if (glGetError() == GL_NO_ERROR)
            return true;
        // RenderOverlay reads this before it picks a target, so from the next frame on the picture
        // is resolved into finalFbo without another try. This frame is rescued by the second blit.
        windowTakesResolve = false;
        Log::Info("render", "the window takes no multisample resolve; resolving into the frame picture");
        BlitScene(finalFbo);
        return false;
    }

    /// Draws the kept overlay draws over whatever the given frame buffer holds.
    void DrawOverlay(GLuint target, GLuint uiProgram)
    {
        // Runs once in RenderOverlay and perhaps again from ReadLastFrame with another target. It
        // takes everything from kept state: overlayDraws, the buffers behind uiVao, and the
        // u_screen and u_texture values, which stay in the program object.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        if (overlayDraws.empty())
            return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that it adds up as coverage: 0.5 drawn over 0.5 gives 0.5 +
        // 0.5 * 0.5 = 0.75. With the colour factors it would come out as 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(uiProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVao);
        for (const OverlayDraw& draw : overlayDraws)
        {
            if (draw.hasClip)
            {
                glEnable(GL_SCISSOR_TEST);
                glScissor(draw.clip[0], draw.clip[1], draw.clip[2], draw.clip[3]);
            }
            else
                glDisable(GL_SCISSOR_TEST);
            glBindTexture(GL_TEXTURE_2D, draw.texture);
            // With an element buffer bound the last argument is a byte offset, and an index takes
            // 4 bytes: firstIndex 6 starts at byte 24.
            glDrawElements(GL_TRIANGLES, GLsizei(draw.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(std::size_t(draw.firstIndex) * 4));
            // Quads: four vertices for every six indices.
            CountDraw(GLsizei(draw.indexCount), draw.indexCount / 6 * 4);
            CountState(2);
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glBindVertexArray(0);
    }

    // Returns the GL name to bind, uploading first when the texture is new to this device or its
    // version moved on. Null gives the white texture, so materials without a picture keep their
    // plain colour. The const is cast away because the cached handle and version live in the
    // texture. Only an upload leaves the texture bound, so callers bind the returned name
    // themselves, and an upload goes through whichever texture unit is active.
    GLuint TextureId(const Texture* texture)
    {
        if (texture == nullptr)
            return whiteTexture;
        auto* t = const_cast<Texture*>(texture);
        if (t->isRenderTarget())
        {
            EnsureRenderTarget(static_cast<RenderTexture&>(*t));
            return t->backendHandle;
        }
        if (t->backendDevice == deviceId && t->backendHandle != 0 && t->backendVersion == t->version())
            return t->backendHandle;
        // True when a GL texture already exists and merely holds old pixels; then a partial upload
        // can do. After this block backendHandle names a texture of this device in either case.
        const bool hasStorage = t->backendDevice == deviceId && t->backendHandle != 0;
        if (!hasStorage)
        {
            GLuint id = 0;
            glGenTextures(1, &id);
            t->backendHandle = id;
            t->backendDevice = deviceId;
        }
        glBindTexture(GL_TEXTURE_2D, t->backendHandle);
        // Coverage textures have one byte a pixel, so their rows need not be a multiple of 4
        // bytes. At the default alignment of 4, rows of 5 pixels would be read as 8 bytes apart.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLenum format = t->isCoverage() ? GL_RED : GL_RGBA;
        if (hasStorage && !t->isWhollyDirty() && !t->pendingRects().empty())
        {
            // Rectangles written since the CPU copy went (glyphs added to the font atlas).
            for (const Texture::PendingRect& rect : t->pendingRects())
                glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, format, GL_UNSIGNED_BYTE,
                                t->pendingPixels().data() + rect.offset);
            // The rectangles changed only the base level; without this the smaller levels would
            // still show the old pixels.
            if (t->filter() == Texture::Filter::Mipmapped)
                glGenerateMipmap(GL_TEXTURE_2D);
            t->backendVersion = t->version();
            t->MarkUploaded();
            return t->backendHandle;
        }
        const std::vector<std::uint8_t>& pixels = t->PixelsForUpload();
        const Texture::DirtyRect dirty = t->dirtyRect();
        if (hasStorage && !t->isWhollyDirty() && !pixels.empty())
        {
            // Only the changed rows and columns (glyphs added to the font atlas), straight from
            // the whole picture: no reallocation and no copy of the rest.
            if (!dirty.isEmpty())
            {
                // Rows are stepped by the full width while only the rectangle is sent. In a
                // picture 512 wide with x0 = 100, x1 = 132, y0 = 20 and y1 = 40, GL skips 20 rows
                // and 100 pixels and reads 32x20; x1 and y1 lie just outside the rectangle.
                glPixelStorei(GL_UNPACK_ROW_LENGTH, t->width());
                glPixelStorei(GL_UNPACK_SKIP_PIXELS, dirty.x0);
                glPixelStorei(GL_UNPACK_SKIP_ROWS, dirty.y0);
                glTexSubImage2D(GL_TEXTURE_2D, 0, dirty.x0, dirty.y0, dirty.x1 - dirty.x0, dirty.y1 - dirty.y0, format,
                                GL_UNSIGNED_BYTE, pixels.data());
                // These settings belong to the context and not to the texture. The other uploads
                // here pass tightly packed rows and count on them being 0.
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
                glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
                if (t->filter() == Texture::Filter::Mipmapped)
                    glGenerateMipmap(GL_TEXTURE_2D);
            }
            t->backendVersion = t->version();
            t->MarkUploaded();
            return t->backendHandle;
        }
        // The sampler state goes first: the driver sizes the storage by the filter it sees at
        // upload (the default filter is mipmapped, so a plain texture would get a mip chain it
        // never uses, and a mipmapped one a second allocation when its chain is made).
        const GLint wrap = t->wrap() == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        const bool isMipmapped = t->filter() == Texture::Filter::Mipmapped;
        // Nearest applies in both directions. The other filters enlarge linearly, and they differ
        // in whether shrinking uses the mip chain.
        const GLint mag = t->filter() == Texture::Filter::Nearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, isMipmapped ? GL_LINEAR_MIPMAP_NEAREST : mag);
        // 1000 is GL's own default and leaves the chain as long as the size allows. With 0 the
        // texture is complete with its base level alone.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, isMipmapped ? 1000 : 0);
        if (t->isCoverage())
        {
            // One byte a pixel, read as white with that byte for alpha.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width(), t->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         pixels.empty() ? nullptr : pixels.data());
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            for (int i = 0; i < 4; ++i)
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + GLenum(i), swizzle[i]);
        }
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.empty() ? nullptr : pixels.data());
        // The driver holds the pixels now: a CPU copy that is let go goes before the mip chain
        // is made, so the two are never held at once.
        t->backendVersion = t->version();
        t->MarkUploaded();
        if (isMipmapped)
            glGenerateMipmap(GL_TEXTURE_2D);
        return t->backendHandle;
    }

    // Builds colour, depth and frame buffer for a render texture, or does nothing when this
    // device's set matches its version. A new version means new storage, so what had been drawn
    // into the old set is lost.
    void EnsureRenderTarget(RenderTexture& rt)
    {
        if (rt.backendDevice == deviceId && rt.backendFramebuffer != 0 && rt.backendVersion == rt.version())
            return;
        // Only names made by this device are deleted. Names from another one could by now belong
        // to something else in this context.
        if (rt.backendDevice == deviceId && rt.backendFramebuffer != 0)
        {
            glDeleteFramebuffers(1, &rt.backendFramebuffer);
            glDeleteTextures(1, &rt.backendHandle);
            glDeleteRenderbuffers(1, &rt.backendDepth);
        }
        GLuint tex = 0, fbo = 0, depthRb = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt.width(), rt.height());
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        // Black until a camera draws into it.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        rt.backendHandle = tex;
        rt.backendFramebuffer = fbo;
        rt.backendDepth = depthRb;
        rt.backendDevice = deviceId;
        rt.backendVersion = rt.version();
    }

    // Uploads the mesh when it changed; returns its record (null when it cannot be drawn).
    MeshRecord* Upload(const Mesh& constMesh)
    {
        auto& mesh = const_cast<Mesh&>(constMesh);
        // First use on this device: take a slot and describe the vertex layout once. The data
        // follows further down, in the same code that handles later changes.
        if (mesh.backendDevice != deviceId || mesh.backendHandle == 0)
        {
            std::uint32_t index;
            if (!freeMeshes.empty())
            {
                index = freeMeshes.back();
                freeMeshes.pop_back();
            }
            else
            {
                index = std::uint32_t(meshes.size());
                meshes.emplace_back();
            }
            MeshRecord& r = meshes[index];
            r = MeshRecord{};
            r.inUse = true;
            glGenVertexArrays(1, &r.vao);
            glGenBuffers(1, &r.vbo);
            glGenBuffers(1, &r.ebo);
            // The vertex array records the attribute layout and the element buffer binding, so it
            // is bound before both are set, and drawing later needs only the vertex array.
            glBindVertexArray(r.vao);
            glBindBuffer(GL_ARRAY_BUFFER, r.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.ebo);
            // Twelve floats, or 48 bytes a vertex: position at float 0, normal at 3, colour at 6
            // and uv at 10. The staging loop below writes in this order.
            const GLsizei stride = 12 * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
            glBindVertexArray(0);
            // Shifted by one so that a handle of 0 can mean that the mesh has no slot.
            mesh.backendHandle = index + 1;
            mesh.backendDevice = deviceId;
            // Makes the version test below fail for any mesh version but 0, so that the new
            // buffers get their data.
            mesh.backendVersion = 0;
        }
        // Later calls may grow `meshes` and move the records, so neither this reference nor the
        // returned pointer may be kept past the next Upload. The draw loops use it up before they
        // go on to the next item.
        MeshRecord& r = meshes[mesh.backendHandle - 1];
        if (mesh.backendVersion == mesh.version())
            return r.isValid ? &r : nullptr;
        // Noted before the data is checked, so a mesh with a bad index is reported once per
        // version. Further draws of it leave at the test above with null.
        mesh.backendVersion = mesh.version();

        const auto& v = mesh.vertices();
        const auto& n = mesh.normals();
        const auto& c = mesh.colors();
        const auto& uv = mesh.uv();
        std::size_t count = v.size();
        r.isValid = false;
        r.parts.clear();
        std::size_t totalIndices = 0;
        for (int s = 0; s < mesh.subMeshCount(); ++s)
        {
            // Every index is checked against the vertex count before anything is sent, because the
            // GPU would otherwise read past the vertex buffer. One bad index keeps the whole mesh
            // from being drawn.
            for (std::uint32_t index : mesh.triangles(s))
                if (index >= count)
                {
                    Log::Warning("render", "mesh '" + mesh.name + "': triangle index " + std::to_string(index) +
                                               " is past its " + std::to_string(count) + " vertices; not drawn");
                    return nullptr;
                }
            totalIndices += mesh.triangles(s).size();
        }
        staging.resize(count * 12);
        for (std::size_t i = 0; i < count; ++i)
        {
            float* o = &staging[i * 12];
            o[0] = v[i].x;
            o[1] = v[i].y;
            o[2] = v[i].z;
            // Normals, colours and uvs may be missing or shorter than the positions. Vertices
            // without them get an upward normal, white and uv (0, 0), so every vertex fills its 12
            // floats.
            Vector3 nn = i < n.size() ? n[i] : Vec::up;
            o[3] = nn.x;
            o[4] = nn.y;
            o[5] = nn.z;
            Color cc = i < c.size() ? c[i] : Colors::white;
            o[6] = cc.r;
            o[7] = cc.g;
            o[8] = cc.b;
            o[9] = cc.a;
            Vector2 t = i < uv.size() ? uv[i] : Vector2(0.0f);
            o[10] = t.x;
            o[11] = t.y;
        }
        indexStaging.clear();
        for (int s = 0; s < mesh.subMeshCount(); ++s)
        {
            const auto& tris = mesh.triangles(s);
            // All submeshes share one index buffer. With submeshes of 36 and 12 indices the parts
            // become (0, 36) and (36, 12); an empty one keeps its entry with a count of 0, so that
            // part numbers still match submesh numbers.
            r.parts.emplace_back(std::uint32_t(indexStaging.size()), std::uint32_t(tris.size()));
            indexStaging.insert(indexStaging.end(), tris.begin(), tris.end());
        }
        (void)totalIndices;
        GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        std::size_t vBytes = staging.size() * sizeof(float);
        std::size_t iBytes = indexStaging.size() * sizeof(std::uint32_t);
        glBindVertexArray(r.vao);
        glBindBuffer(GL_ARRAY_BUFFER, r.vbo);
        // A dynamic mesh that still fits is written into its storage. At 48 bytes a vertex, a drop
        // from 100 to 60 vertices (4800 to 2880 bytes) reuses it, and growth to 120 (5760)
        // allocates anew. Static meshes, and empty data, go through glBufferData each time.
        if (mesh.isDynamic() && vBytes <= r.vertexCapacity && vBytes > 0)
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vBytes), staging.data());
        else
        {
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vBytes), staging.empty() ? nullptr : staging.data(), usage);
            r.vertexCapacity = vBytes;
        }
        // The element buffer binding is part of the bound vertex array, so r.vao must still be
        // bound here.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.ebo);
        if (mesh.isDynamic() && iBytes <= r.indexCapacity && iBytes > 0)
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(iBytes), indexStaging.data());
        else
        {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(iBytes), indexStaging.empty() ? nullptr : indexStaging.data(),
                         usage);
            r.indexCapacity = iBytes;
        }
        glBindVertexArray(0);
        r.vertexCount = std::uint32_t(count);
        // A mesh without vertices or indices is uploaded but marked as not drawable, and callers
        // skip it on null.
        r.isValid = count > 0 && !indexStaging.empty();
        return r.isValid ? &r : nullptr;
    }
};

GlDevice::GlDevice(std::function<Vector2()> drawableSize, std::function<void()> present)
    : m_impl(new Impl), m_drawableSize(std::move(drawableSize)), m_present(std::move(present))
{
}

GlDevice::~GlDevice()
{
    if (RenderDevice::Current() == this)
        RenderDevice::SetCurrent(nullptr);
    Impl& d = *m_impl;
    // Initialize builds the depth program first, so an id of 0 means that it never ran or made
    // nothing, and the destructor then makes no GL calls. Otherwise the context has to be current
    // here.
    if (d.depth.id != 0)
    {
        d.DestroyFrameTargets();
        // The context outlives the device (a new engine run makes a new one): the map goes too.
        glDeleteFramebuffers(1, &d.shadowFbo);
        glDeleteTextures(1, &d.shadowTexture);
        for (MeshRecord& r : d.meshes)
            if (r.inUse)
            {
                glDeleteVertexArrays(1, &r.vao);
                glDeleteBuffers(1, &r.vbo);
                glDeleteBuffers(1, &r.ebo);
            }
        // Programs that Initialize did not get to are 0, and GL ignores those.
        GLuint programs[] = {d.depth.id, d.sky.id, d.particle.id, d.ui.id, d.edgeFilter.id};
        for (GLuint p : programs)
            glDeleteProgram(p);
        for (auto& byShadow : d.litVariants)
            for (auto& byFog : byShadow)
                for (LitVariant& v : byFog)
                    if (v.program.id != 0)
                        glDeleteProgram(v.program.id);
    }
    delete m_impl;
}

std::string GlDevice::description() const
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // ES version strings name the API themselves ("OpenGL ES 3.2 Mesa ..."), desktop ones do not.
    std::string text = version ? version : "?";
    // The search from position 0 tests the beginning alone: "3.3 ..." becomes "OpenGL 3.3 ...",
    // while "OpenGL ES 3.2 ..." stays as it is.
    if (text.rfind("OpenGL", 0) != 0)
        text = "OpenGL " + text;
    return text + " on " + (renderer ? renderer : "?");
}

// Needs a current context and goes before the first frame. It builds the fixed programs, finds out
// what smoothing the driver offers and makes the default textures and shared buffers. The device
// becomes the current RenderDevice only at the very end, so a failed start does not register it.
Status GlDevice::Initialize()
{
    // epoxy gives the version as ten times the major number plus the minor, so 3.3 arrives as 33,
    // and the message takes it apart again with / 10 and % 10.
    const int version = epoxy_gl_version();
    const bool isEs = epoxy_is_desktop_gl() == 0;
    if (version < (isEs ? 30 : 33))
        return Status::Fail(std::string(isEs ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " is needed, the context offers " +
                            std::to_string(version / 10) + "." + std::to_string(version % 10));
    Impl& d = *m_impl;
    d.shaderHeader = isEs ? gl::ES_HEADER : gl::DESKTOP_HEADER;
    std::string error;
    struct Source
    {
        Program* program;
        const char* vs;
        const char* fs;
        const char* name;
    };
    const Source sources[] = {
        {&d.depth, gl::DEPTH_VS, gl::DEPTH_FS, "depth"},
        {&d.sky, gl::SKY_VS, gl::SKY_FS, "sky"},
        {&d.particle, gl::PARTICLE_VS, gl::PARTICLE_FS, "particle"},
        {&d.ui, gl::UI_VS, gl::UI_FS, "ui"},
        {&d.edgeFilter, gl::FULL_SCREEN_VS, gl::EDGE_FILTER_FS, "edge filter"},
    };
    for (const Source& s : sources)
    {
        s.program->id = Link(d.shaderHeader, s.vs, s.fs, s.name, error);
        if (s.program->id == 0)
            return Status::Fail("cannot build the " + error);
    }
    // The plain variant is built now so a driver that cannot compile it fails at start.
    if (d.Lit(0, 0, 0) == nullptr)
        return Status::Fail("cannot build the " + d.litError);
    // The counts come largest first; a context without the query is offered GL_MAX_SAMPLES.
    if (isEs || version >= 42 || epoxy_has_gl_extension("GL_ARB_internalformat_query"))
    {
        GLint count = 0;
        glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &count);
        // Clamped to the length of offeredSamples, as the next call writes that many entries into
        // it.
        d.offeredSampleCount = std::clamp(int(count), 0, int(std::size(d.offeredSamples)));
        glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, GLsizei(d.offeredSampleCount), d.offeredSamples);
    }
    else
    {
        // The single number lands in offeredSamples[0] and is passed on as a list of one.
        glGetIntegerv(GL_MAX_SAMPLES, d.offeredSamples);
        d.offeredSampleCount = 1;
    }
    d.edgeFilterPicture = d.edgeFilter.Loc("u_picture");
    d.edgeFilterTexel = d.edgeFilter.Loc("u_texel");
    d.edgeFilterLast = d.edgeFilter.Loc("u_last");
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    d.isSoftwareRasteriser = IsSoftwareRasteriser(renderer != nullptr ? renderer : "");
    // KB_ANTI_ALIASING picks a path by hand, to compare them on one machine.
    if (const char* forced = std::getenv("KB_ANTI_ALIASING"); forced != nullptr)
    {
        if (std::optional<ForcedAntiAliasing> path = ParseForcedAntiAliasing(forced))
            d.forcedAntiAliasing = *path;
        else
            Log::Warning("render", std::string("KB_ANTI_ALIASING is '") + forced +
                                       "', not multisample, edges or off; the driver decides");
    }
    d.depthModel = d.depth.Loc("u_model");
    d.depthViewProj = d.depth.Loc("u_viewProj");
    glGenVertexArrays(1, &d.emptyVao);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &d.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, d.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A soft round puff with a little grain: the default particle picture.
    const int size = 64;
    std::vector<std::uint8_t> puff(std::size_t(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Pixel centres are mapped to -1..1: column 0 gives about -0.984 and column 32 about
            // 0.016. So r is 0 in the middle and 1 on the circle that touches the edges, and the
            // corners beyond it become transparent.
            float dx = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
            float dy = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            // Smoothstep, which flattens the fade at both ends: 0.5 stays 0.5, while 0.25 drops to
            // 0.0625 * 2.5 = 0.156.
            a = a * a * (3.0f - 2.0f * a);
            // Varies between 0.70 and 1.00 and multiplies alpha alone; the colour stays white, so
            // the particle's own colour shows unchanged.
            float grain = 0.85f + 0.15f * std::sin(float(x) * 1.7f + std::cos(float(y) * 1.3f) * 3.0f);
            std::uint8_t* o = &puff[std::size_t((y * size + x) * 4)];
            o[0] = o[1] = o[2] = 255;
            o[3] = std::uint8_t(std::clamp(a * grain, 0.0f, 1.0f) * 255.0f);
        }
    glGenTextures(1, &d.puffTexture);
    glBindTexture(GL_TEXTURE_2D, d.puffTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, puff.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Streaming buffers for particles (3D) and the 2D batch.
    glGenVertexArrays(1, &d.streamVao);
    glGenBuffers(1, &d.streamVbo);
    glGenBuffers(1, &d.streamEbo);
    glBindVertexArray(d.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.streamEbo);
    // These bindings are recorded in streamVao. The offsets 12 and 20 follow ParticleVertex, and
    // GL_TRUE turns the colour bytes 0..255 into 0..1.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex), reinterpret_cast<void*>(20));
    glGenVertexArrays(1, &d.uiVao);
    glGenBuffers(1, &d.uiVbo);
    glGenBuffers(1, &d.uiEbo);
    glBindVertexArray(d.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.uiEbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    // Unbound so that a later element buffer binding does not end up inside uiVao.
    glBindVertexArray(0);

    RenderDevice::SetCurrent(this);
    return Status::Ok();
}

Vector2 GlDevice::screenSize() const
{
    // Without a size callback 1280x720 is assumed. The lower limit of one pixel keeps the targets
    // valid and the divisions by width and height in RenderView defined when the window reports 0.
    Vector2 size = m_drawableSize ? m_drawableSize() : Vector2(1280.0f, 720.0f);
    return glm::max(size, Vector2(1.0f));
}

// Resets the counters and the per-frame flags, picks the smoothing, sizes the targets and sets the
// GL state that the other steps expect. It must come first in a frame: a shadowsReady or
// screenDrawn left from the frame before would make RenderView or RenderOverlay use an old
// picture.
void GlDevice::BeginFrame()
{
    Impl& d = *m_impl;
    m_drawCalls = 0;
    m_counts = GlFrameCounts{};
    d.pass = &m_counts.frame;
    PassTimer timer(m_isTimingCpu, m_counts.frame);
    const QualitySettings::Level& q = QualitySettings::current();
    Vector2 size = screenSize();
    AntiAliasingDriver driver;
    // Gathered anew every frame, because refusesMultisampling and windowTakesResolve can change
    // while drawing. A changed choice then takes effect through EnsureFrameTargets.
    driver.isSoftwareRasteriser = d.isSoftwareRasteriser;
    driver.offeredSamples = std::span<const int>(d.offeredSamples, std::size_t(d.offeredSampleCount));
    driver.refusesMultisampling = d.refusesMultisampling;
    driver.refusesWindowResolve = !d.windowTakesResolve;
    d.antiAliasing = ChooseAntiAliasing(q.msaaSamples, driver, d.forcedAntiAliasing);
    d.EnsureFrameTargets(int(size.x), int(size.y), d.antiAliasing, q.renderScale);
    d.screenDrawn = false;
    d.overlayOnWindow = false;
    d.shadowsReady = false;
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal rather than less, so the sky, which is drawn at the far plane, still passes
    // against the cleared depth.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
}

// Draws the casters' depth as seen from the light. Within a frame it has to run before the views
// that should show shadows, as RenderView uses the map only once shadowsReady is set.
void GlDevice::RenderShadowMap(const Matrix4& lightViewProjection, const std::vector<DrawItem>& casters)
{
    Impl& d = *m_impl;
    d.pass = &m_counts.shadow;
    PassTimer timer(m_isTimingCpu, m_counts.shadow);
    const QualitySettings::Level& q = QualitySettings::current();
    d.EnsureShadowMap(std::max(q.shadowMapSize, 256));
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glViewport(0, 0, d.shadowSize, d.shadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, and further on steep faces, so that a lit
    // surface does not shade itself through rounding.
    glPolygonOffset(1.5f, 2.0f);
    // Shapes drawn double-sided (planes, signs) put both faces into the map so they cast from
    // either side. A closed shape's nearest face to the sun always faces it, so its faces
    // turned away are culled: the same map, with half its triangles set up for nothing gone.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    bool cullOn = true;
    glUseProgram(d.depth.id);
    glUniformMatrix4fv(d.depthViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    d.CountState(4);
    d.CountUniforms(1);
    for (const DrawItem& item : casters)
    {
        MeshRecord* r = d.Upload(*item.mesh);
        if (r == nullptr || item.subMesh >= int(r->parts.size()) || r->parts[std::size_t(item.subMesh)].second == 0)
            continue;
        // A caster without a material is treated as double-sided. cullOn mirrors the GL state, so
        // the switch is made only between items that differ.
        const bool cull = item.material != nullptr && !item.material->doubleSided;
        if (cull != cullOn)
        {
            cullOn = cull;
            if (cull)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        glUniformMatrix4fv(d.depthModel, 1, GL_FALSE, glm::value_ptr(item.model));
        glBindVertexArray(r->vao);
        auto [first, count] = r->parts[std::size_t(item.subMesh)];
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, reinterpret_cast<void*>(std::size_t(first) * 4));
        ++m_drawCalls;
        d.CountDraw(GLsizei(count), r->vertexCount);
        d.CountState();
        d.CountUniforms(1);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The last caster may have been double-sided; RenderView starts out assuming that culling is
    // on.
    glEnable(GL_CULL_FACE);
    d.shadowsReady = true;
}

// Draws one camera: clear, opaque items, sky, transparent items, then particles. That order lets
// the sky skip covered pixels and lets blended things mix with what lies behind them. Both lists
// are drawn in the order given, so sorting the transparent one from back to front is up to the
// caller.
void GlDevice::RenderView(const ViewData& view, const LightingData& lighting, const std::vector<DrawItem>& opaque,
                          const std::vector<DrawItem>& transparent,
                          const std::vector<const ParticleSystem*>& particles)
{
    Impl& d = *m_impl;
    GlPassCounts& counts = view.target != nullptr ? m_counts.textures : m_counts.screen;
    d.pass = &counts;
    PassTimer timer(m_isTimingCpu, counts);
    int vp[4] = {view.viewport[0], view.viewport[1], view.viewport[2], view.viewport[3]};
    if (view.target != nullptr)
    {
        d.EnsureRenderTarget(*view.target);
        glBindFramebuffer(GL_FRAMEBUFFER, view.target->backendFramebuffer);
    }
    else
    {
        glBindFramebuffer(GL_FRAMEBUFFER, d.useSceneFbo ? d.sceneFbo : d.finalFbo);
        // The view's rectangle is in window pixels while the picture may be smaller. With a
        // 1280x720 window and a 960x540 picture, (640, 0, 640, 720) becomes (480, 0, 480, 540).
        float sx = float(d.sceneWidth) / float(d.width);
        float sy = float(d.sceneHeight) / float(d.height);
        vp[0] = int(float(vp[0]) * sx);
        vp[1] = int(float(vp[1]) * sy);
        vp[2] = std::max(1, int(float(vp[2]) * sx));
        vp[3] = std::max(1, int(float(vp[3]) * sy));
        d.screenDrawn = true;
    }
    glViewport(vp[0], vp[1], vp[2], vp[3]);
    // glClear ignores the viewport but obeys the scissor, so this keeps one camera's clear out of
    // another's part of the picture.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp[0], vp[1], vp[2], vp[3]);
    // A clear leaves depth untouched while depth writes are masked, so the mask has to be open
    // before it.
    glDepthMask(GL_TRUE);
    const auto mode = Camera::ClearMode(view.clearMode);
    const RenderSettings::Values& rs = lighting.settings;
    if (mode == Camera::ClearMode::SolidColor)
    {
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    else if (mode == Camera::ClearMode::Sky || mode == Camera::ClearMode::DepthOnly)
        glClear(GL_DEPTH_BUFFER_BIT);
    glFrontFace(view.frontFaceFlipped ? GL_CCW : GL_CW);

    Matrix4 viewProj = view.projection * view.view;

    // Per-view uniforms of the lit program variant this view needs.
    bool shadows = lighting.hasShadows && d.shadowsReady;
    // Eight is the longest loop among the lit variants, so further lights in the list are dropped.
    // Three lights give pointVariant 2, whose loop is 4 long, and u_pointCount is sent as 3.
    int pointCount = std::min(int(lighting.pointLights.size()), 8);
    int shadowMode = shadows ? (QualitySettings::current().softShadows ? 2 : 1) : 0;
    // The loop over point lights is as long as its variant says, so a scene of two lamps
    // does not pay for eight on the software rasteriser.
    const int pointVariant = pointCount == 0 ? 0 : pointCount <= 2 ? 1 : pointCount <= 4 ? 2 : 3;
    LitVariant* variant = d.Lit(pointVariant, shadowMode, rs.fog ? 1 : 0);
    if (variant == nullptr)
        variant = d.Lit(0, 0, 0);
    if (variant == nullptr)
        return;
    const LitUniforms& u = variant->u;
    const GLuint litProgram = variant->program.id;
    glUseProgram(litProgram);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(u.cameraPos, 1, glm::value_ptr(view.position));
    glUniform3fv(u.sunDir, 1, glm::value_ptr(lighting.sunDirection));
    SetVec3(u.sunColor, lighting.hasSun ? lighting.sunColor : Colors::black);
    SetVec3(u.ambientSky, rs.ambientSky);
    SetVec3(u.ambientGround, rs.ambientGround);
    glUniform1f(u.shadowStrength, lighting.shadowStrength);
    glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(lighting.shadowMatrix));
    glUniform1f(u.shadowTexel, d.shadowSize > 0 ? 1.0f / float(d.shadowSize) : 0.0f);
    glUniform1i(u.texture, 0);
    glUniform1i(u.shadowMap, 1);
    // The shadow map stays on unit 1 for the whole view. Unit 0 must be active again afterwards,
    // since the material binds and the uploads in TextureId go to the active unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? d.shadowTexture : 0);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(u.pointCount, pointCount);
    for (int i = 0; i < pointCount; ++i)
    {
        const PointLightData& pl = lighting.pointLights[std::size_t(i)];
        glUniform3fv(u.pointPos + i, 1, glm::value_ptr(pl.position));
        glUniform3f(u.pointColor + i, pl.color.r, pl.color.g, pl.color.b);
        glUniform1f(u.pointRange + i, pl.range);
    }
    SetVec3(u.fogColor, rs.fogColor);
    glUniform2f(u.fogRange, rs.fogStart, rs.fogEnd);
    d.CountState(5);
    d.CountUniforms(16 + 3 * pointCount);

    const Material* bound = nullptr;
    bool cullOn = true;
    // What the last draw left set, so a run of draws with the same matrix (the static batches'
    // world matrix), shadow flag or buffers sets them once: every change costs the driver.
    int boundReceiveShadows = -1;
    // Needed because a first item with the identity matrix would equal the starting value of
    // boundModel, and the uniforms would keep the matrix of an earlier view.
    bool hasBoundModel = false;
    Matrix4 boundModel{1.0f};
    GLuint boundVao = 0;
    auto draw = [&](const DrawItem& item) {
        MeshRecord* r = d.Upload(*item.mesh);
        if (r == nullptr || item.subMesh >= int(r->parts.size()) || r->parts[std::size_t(item.subMesh)].second == 0)
            return;
        // Unlike the shadow pass, this needs a material on every item.
        const Material& m = *item.material;
        if (&m != bound)
        {
            bound = &m;
            glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
            SetVec3(u.emission, m.emission);
            glUniform4f(u.texScaleOffset, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
            glUniform1i(u.vertexColorMode, int(m.vertexColors));
            glUniform1i(u.lit, m.lit ? 1 : 0);
            glUniform1f(u.smoothness, m.smoothness);
            glUniform1f(u.specular, m.specular);
            glBindTexture(GL_TEXTURE_2D, d.TextureId(m.texture.get()));
            d.CountUniforms(7);
            d.CountState();
            // True in just the two cases that call for a change: double-sided while culling is on,
            // or single-sided while it is off.
            if (m.doubleSided == cullOn)
            {
                cullOn = !m.doubleSided;
                if (cullOn)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
                d.CountState();
            }
        }
        if (int(item.receiveShadows) != boundReceiveShadows)
        {
            boundReceiveShadows = int(item.receiveShadows);
            glUniform1i(u.receiveShadows, boundReceiveShadows);
            d.CountUniforms(1);
        }
        if (!hasBoundModel || item.model != boundModel)
        {
            hasBoundModel = true;
            boundModel = item.model;
            glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(item.model));
            // The inverse transpose keeps normals at right angles to stretched surfaces: a scale
            // of (2, 1, 1) multiplies them by (0.5, 1, 1). It depends only on the model matrix, so
            // it is sent along with it.
            glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
            glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
            d.CountUniforms(2);
        }
        if (r->vao != boundVao)
        {
            boundVao = r->vao;
            glBindVertexArray(r->vao);
            d.CountState();
        }
        auto [first, count] = r->parts[std::size_t(item.subMesh)];
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, reinterpret_cast<void*>(std::size_t(first) * 4));
        ++m_drawCalls;
        d.CountDraw(GLsizei(count), r->vertexCount);
    };
    glDisable(GL_BLEND);
    for (const DrawItem& item : opaque)
        draw(item);
    // The sky goes after the opaque geometry at the far plane, so only pixels that nothing
    // covers run its shader.
    if (mode == Camera::ClearMode::Sky)
    {
        // The sky is tested against depth but does not write it, so the transparent items and
        // particles that follow are not affected.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(d.sky.id);
        Matrix4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(d.sky.Loc("u_invViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(d.sky.Loc("u_cameraPos"), 1, glm::value_ptr(view.position));
        SetVec3(d.sky.Loc("u_zenith"), rs.skyZenith);
        SetVec3(d.sky.Loc("u_horizon"), rs.skyHorizon);
        SetVec3(d.sky.Loc("u_ground"), rs.skyGround);
        glUniform3fv(d.sky.Loc("u_sunDir"), 1, glm::value_ptr(lighting.sunDirection));
        Color sun = lighting.hasSun ? lighting.sunColor : Colors::black;
        SetVec3(d.sky.Loc("u_sunColor"), sun);
        glUniform1i(d.sky.Loc("u_fog"), rs.fog ? 1 : 0);
        SetVec3(d.sky.Loc("u_fogColor"), rs.fogColor);
        glBindVertexArray(d.emptyVao);
        boundVao = d.emptyVao;
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++m_drawCalls;
        d.CountDraw(3, 3);
        d.CountState(6);
        d.CountUniforms(9);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        // These follow the GL state changed above: culling is on again, and the next item sends
        // its material and sets culling afresh. The matrix and shadow flag stay valid, because
        // uniform values belong to the lit program and survive the switch.
        cullOn = true;
        bound = nullptr;
        glUseProgram(litProgram);
    }
    if (!transparent.empty())
    {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are hidden by opaque ones but do not hide each other; all of them get
        // blended in.
        glDepthMask(GL_FALSE);
        for (const DrawItem& item : transparent)
            draw(item);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (!cullOn)
        glEnable(GL_CULL_FACE);

    // Particles: camera-facing quads built here, in one stream per system.
    if (!particles.empty())
    {
        // The first two columns of the inverse view matrix are the camera's right and up
        // directions in the world, and quads spanned by them face the camera.
        Matrix4 camToWorld = glm::inverse(view.view);
        Vector3 right = Vec::Normalized(Vector3(camToWorld[0]));
        Vector3 up = Vec::Normalized(Vector3(camToWorld[1]));
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(d.particle.id);
        glUniformMatrix4fv(d.particle.Loc("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(d.particle.Loc("u_cameraPos"), 1, glm::value_ptr(view.position));
        // Particles get one light for the whole view, the sky's ambient plus 0.6 of the sun,
        // capped at 1.2 per channel: 0.3 with a sun of 1.0 gives 0.9, and with a sun of 2.0 gives
        // 1.5, cut to 1.2.
        Color light = rs.ambientSky;
        if (lighting.hasSun)
            light = Color(light.r + lighting.sunColor.r * 0.6f, light.g + lighting.sunColor.g * 0.6f,
                          light.b + lighting.sunColor.b * 0.6f);
        glUniform3f(d.particle.Loc("u_light"), std::min(light.r, 1.2f), std::min(light.g, 1.2f), std::min(light.b, 1.2f));
        glUniform1i(d.particle.Loc("u_fog"), rs.fog ? 1 : 0);
        SetVec3(d.particle.Loc("u_fogColor"), rs.fogColor);
        glUniform2f(d.particle.Loc("u_fogRange"), rs.fogStart, rs.fogEnd);
        glUniform1i(d.particle.Loc("u_texture"), 0);
        glBindVertexArray(d.streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.streamEbo);
        for (const ParticleSystem* system : particles)
        {
            int n = system->particleCount();
            d.particleVertices.resize(std::size_t(n) * 4);
            d.particleIndices.resize(std::size_t(n) * 6);
            const ParticleSystem::Particle* ps = system->particles();
            for (int i = 0; i < n; ++i)
            {
                const ParticleSystem::Particle& p = ps[i];
                // Half the size goes into the sine and cosine, so ax and ay are half edges turned
                // within the camera's plane. At 0 degrees they are right and up times half; at 90
                // degrees they are up and minus right.
                float half = system->SizeOf(p) * 0.5f;
                float angle = p.rotation * Mathf::Deg2Rad;
                float cs = std::cos(angle) * half;
                float sn = std::sin(angle) * half;
                Vector3 ax = right * cs + up * sn;
                Vector3 ay = up * cs - right * sn;
                // Clamped before the conversion, as a float outside the byte's range has no
                // defined result: 0.5 gives 127 and 1.3 gives 255.
                std::uint8_t alpha = std::uint8_t(std::clamp(system->AlphaOf(p), 0.0f, 1.0f) * 255.0f);
                const Vector3 corners[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay,
                                            p.position - ax + ay};
                // Particles with an odd seed show the picture mirrored left to right, so
                // neighbours look less alike.
                bool flip = (p.seed & 1u) != 0;
                const float uvs[4][2] = {{flip ? 1.0f : 0.0f, 0.0f}, {flip ? 0.0f : 1.0f, 0.0f},
                                         {flip ? 0.0f : 1.0f, 1.0f}, {flip ? 1.0f : 0.0f, 1.0f}};
                for (int k = 0; k < 4; ++k)
                {
                    ParticleVertex& v = d.particleVertices[std::size_t(i * 4 + k)];
                    v.position[0] = corners[k].x;
                    v.position[1] = corners[k].y;
                    v.position[2] = corners[k].z;
                    v.uv[0] = uvs[k][0];
                    v.uv[1] = uvs[k][1];
                    v.color[0] = p.color.r;
                    v.color[1] = p.color.g;
                    v.color[2] = p.color.b;
                    v.color[3] = alpha;
                }
                // Two triangles share the diagonal between corners 0 and 2. The second particle
                // has b = 4 and gets 4, 5, 6 and 4, 6, 7.
                std::uint32_t b = std::uint32_t(i * 4);
                std::uint32_t* idx = &d.particleIndices[std::size_t(i * 6)];
                idx[0] = b;
                idx[1] = b + 1;
                idx[2] = b + 2;
                idx[3] = b;
                idx[4] = b + 2;
                idx[5] = b + 3;
            }
            const Material* m = system->material.get();
            Color tint = m != nullptr ? m->color : Colors::white;
            glUniform4f(d.particle.Loc("u_tint"), tint.r, tint.g, tint.b, tint.a);
            // Systems without a material, or whose material has no picture, fall back to the round
            // puff.
            glBindTexture(GL_TEXTURE_2D, m != nullptr && m->texture ? d.TextureId(m->texture.get()) : d.puffTexture);
            // Each system gets fresh storage through glBufferData, so data that a previous draw
            // still needs is not overwritten. The buffers bound before the loop stay bound for all
            // systems.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.particleVertices.size() * sizeof(ParticleVertex)),
                         d.particleVertices.data(), GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.particleIndices.size() * 4), d.particleIndices.data(),
                         GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_INT, nullptr);
            ++m_drawCalls;
            d.CountDraw(GLsizei(n * 6), std::uint32_t(n * 4));
            d.CountState();
            d.CountUniforms(1);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
    glBindVertexArray(0);
    // Left on, the scissor would also cut the blits and the clear in RenderOverlay and EndFrame
    // down to this camera's rectangle.
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);
}

// Brings the 3D picture to the place where the overlay belongs and draws the overlay over it. It
// is needed in every frame with a screen camera, even with an empty batch: when the cameras drew
// into sceneFbo, nothing else carries their picture to the window.
void GlDevice::RenderOverlay(const Batch2D& batch)
{
    Impl& d = *m_impl;
    d.pass = &m_counts.overlay;
    PassTimer timer(m_isTimingCpu, m_counts.overlay);
    // Chooses the window or finalFbo for the rest of the frame. A filtered or scaled picture goes
    // to the window, and so does a multisampled one while the driver takes the resolve. A picture
    // already in finalFbo, or a frame without a screen camera, stays there and EndFrame copies it.
    d.overlayOnWindow = d.useSceneFbo && d.screenDrawn && (d.samples == 0 || d.windowTakesResolve);
    if (d.overlayOnWindow && d.filtersEdges)
        d.FilterScene(0);
    else if (d.overlayOnWindow && d.samples > 0)
        d.overlayOnWindow = d.ResolveOntoWindow();
    else if (d.useSceneFbo && d.screenDrawn)
        d.BlitScene(d.overlayOnWindow ? 0 : d.finalFbo);
    d.finalComposed = !d.overlayOnWindow;
    if (!d.screenDrawn)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, d.finalFbo);
        glViewport(0, 0, d.width, d.height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Cleared for an empty batch as well, or DrawOverlay would draw the last frame's commands
    // again.
    d.overlayDraws.clear();
    if (!batch.commands().empty())
    {
        glUseProgram(d.ui.id);
        glUniform2f(d.ui.Loc("u_screen"), float(d.width), float(d.height));
        glUniform1i(d.ui.Loc("u_texture"), 0);
        glBindVertexArray(d.uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.vertices().size() * sizeof(Vertex2D)),
                     batch.vertices().data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.uiEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch.indices().size() * 4), batch.indices().data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(0);
        for (const Batch2D::Command& c : batch.commands())
        {
            if (c.indexCount == 0)
                continue;
            Impl::OverlayDraw& draw = d.overlayDraws.emplace_back();
            // Resolved here, ahead of DrawOverlay, because TextureId may upload, and for a render
            // texture it may even bind another frame buffer. DrawOverlay binds its target
            // afterwards.
            draw.texture = d.TextureId(c.texture);
            draw.hasClip = c.hasClip;
            if (c.hasClip)
            {
                draw.clip[0] = int(std::floor(c.clip.x));
                draw.clip[1] = int(std::floor(c.clip.y));
                draw.clip[2] = int(std::ceil(c.clip.width));
                draw.clip[3] = int(std::ceil(c.clip.height));
            }
            draw.firstIndex = c.firstIndex;
            draw.indexCount = c.indexCount;
        }
        m_drawCalls += int(d.overlayDraws.size());
    }
    d.DrawOverlay(d.overlayOnWindow ? 0 : d.finalFbo, d.ui.id);
}

// Ends the frame with the present callback. Its CPU time counts towards the frame pass, as the
// timer stops only when the method returns.
void GlDevice::EndFrame()
{
    Impl& d = *m_impl;
    d.pass = &m_counts.frame;
    PassTimer timer(m_isTimingCpu, m_counts.frame);
    // Otherwise the window already holds the finished picture, and finalFbo may hold an old one
    // that must not be copied over it.
    if (!d.overlayOnWindow)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.finalFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, d.width, d.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    d.hasFrame = true;
    if (m_present)
        m_present();
}

void GlDevice::Finish() { glFinish(); }

// Gives the last finished frame as RGBA8, with the bottom row first as glReadPixels delivers it.
// Fails before the first EndFrame and after the targets were rebuilt.
Status GlDevice::ReadLastFrame(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    Impl& d = *m_impl;
    if (!d.hasFrame || d.finalFbo == 0)
        return Status::Fail("no frame has been drawn yet");
    d.pass = &d.scratchCounts;
    if (!d.finalComposed)
    {
        // The window got this frame directly: compose the same picture again to read it.
        if (d.filtersEdges)
            d.FilterScene(d.finalFbo);
        else
            d.BlitScene(d.finalFbo);
        // Comes after the 3D picture, as that overwrites the whole target. finalComposed then lets
        // a second read of the same frame skip this work.
        d.DrawOverlay(d.finalFbo, d.ui.id);
        d.finalComposed = true;
    }
    width = d.width;
    height = d.height;
    rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.finalFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The picture is opaque whatever alpha the blending left behind.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return Status::Ok();
}

void GlDevice::ForceAntiAliasing(ForcedAntiAliasing path) { m_impl->forcedAntiAliasing = path; }

// Runs one picture through the edge filter apart from any frame, using textures and a frame buffer
// made and deleted here. The input must be exactly width * height * 4 bytes, so 2x2 needs 16;
// otherwise it fails before any GL call. Rows come back in the order they went in, and on failure
// `filtered` is left as it was.
Status GlDevice::FilterEdges(std::span<const std::uint8_t> rgba, int width, int height,
                             std::vector<std::uint8_t>& filtered)
{
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4)
        return Status::Fail("FilterEdges: the picture is not " + std::to_string(width) + "x" + std::to_string(height) +
                            " RGBA8");
    Impl& d = *m_impl;
    d.pass = &d.scratchCounts;
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    // Texture 0 takes the input and texture 1 is empty storage for the result, since a shader must
    // not read the texture it is drawing into.
    for (int i = 0; i < 2; ++i)
    {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     i == 0 ? rgba.data() : nullptr);
    }
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
    Status status = Status::Ok();
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        status = Status::Fail("FilterEdges: the filtered picture's frame buffer is incomplete");
    else
    {
        d.FilterPicture(textures[0], width, height, fbo);
        filtered.resize(rgba.size());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, filtered.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(2, textures);
    return status;
}

// Does the upload ahead of time, so that the first draw with the texture does not have to wait for
// it.
void GlDevice::Prepare(Texture& texture) { m_impl->TextureId(&texture); }

void GlDevice::ReleaseTexture(Texture& texture)
{
    Impl& d = *m_impl;
    // Names made by another device are left alone: in this context the same numbers may belong to
    // other objects.
    if (texture.backendDevice != d.deviceId)
        return;
    if (texture.isRenderTarget())
    {
        auto& rt = static_cast<RenderTexture&>(texture);
        glDeleteFramebuffers(1, &rt.backendFramebuffer);
        glDeleteRenderbuffers(1, &rt.backendDepth);
        rt.backendFramebuffer = rt.backendDepth = 0;
    }
    glDeleteTextures(1, &texture.backendHandle);
    // With the handle and device back at 0, the next use in TextureId or EnsureRenderTarget builds
    // the texture anew.
    texture.backendHandle = 0;
    texture.backendDevice = 0;
}

void GlDevice::ReleaseMesh(Mesh& mesh)
{
    Impl& d = *m_impl;
    // Does nothing for a mesh that was never uploaded here or was already released, so a second
    // call cannot put the same slot on the free list twice.
    if (mesh.backendDevice != d.deviceId || mesh.backendHandle == 0 || mesh.backendHandle > d.meshes.size())
        return;
    MeshRecord& r = d.meshes[mesh.backendHandle - 1];
    glDeleteVertexArrays(1, &r.vao);
    glDeleteBuffers(1, &r.vbo);
    glDeleteBuffers(1, &r.ebo);
    // Empties the slot and clears inUse, so the destructor passes over it. The slot itself stays
    // in place until Upload hands it to another mesh.
    r = MeshRecord{};
    d.freeMeshes.push_back(mesh.backendHandle - 1);
    mesh.backendHandle = 0;
    mesh.backendDevice = 0;
}

}  // namespace kb
