#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace kb {

/// A 2D picture in RGBA8 (straight alpha) that materials, particles and the 2D batch draw
/// with. The pixels live on the CPU side; the GPU copy is made (and refreshed after
/// SetPixels) by the renderer the first time the texture is drawn, so textures can be built
/// headless and before a window exists. Share them with std::shared_ptr.
class Texture
{
public:
    enum class Filter : std::uint8_t { Nearest, Linear, Mipmapped };
    enum class Wrap : std::uint8_t { Clamp, Repeat };

    /// A texture of width x height pixels, rows bottom-up (row 0 is the bottom row), 4 bytes a
    /// pixel. Fails for a size outside 1..8192 or a pixel array of the wrong length.
    static Result<std::shared_ptr<Texture>> Create(int width, int height, const std::vector<std::uint8_t>& rgba,
                                                   Filter filter = Filter::Linear, Wrap wrap = Wrap::Clamp);
    /// A white texture whose alpha is `coverage`, one byte a pixel (rows bottom-up): text
    /// glyphs at a quarter of the memory of RGBA. Its pixels(), SetPixels and the renderer all
    /// work in that one byte. Fails like Create.
    static Result<std::shared_ptr<Texture>> CreateCoverage(int width, int height, std::vector<std::uint8_t> coverage,
                                                           Filter filter = Filter::Linear);
    /// A texture of width x height RGBA pixels that `make` gives (rows bottom-up) when a
    /// renderer first needs them, and again should a later one need them after the copy was
    /// let go; a texture nobody draws (a headless run) never makes them. `pixels()` is empty
    /// until then. Fails for a size outside 1..8192 or a missing maker.
    static Result<std::shared_ptr<Texture>> CreateMadeWhenDrawn(int width, int height,
                                                                std::function<std::vector<std::uint8_t>()> make,
                                                                Filter filter = Filter::Linear, Wrap wrap = Wrap::Clamp);
    /// 1x1 texture of one colour (RGBA bytes).
    static std::shared_ptr<Texture> Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
    /// Loads a PNG file (rows flipped to bottom-up). The error names the file.
    static Result<std::shared_ptr<Texture>> LoadPng(const std::string& path, Filter filter = Filter::Linear,
                                                    Wrap wrap = Wrap::Clamp);

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();

    int width() const { return m_width; }
    int height() const { return m_height; }
    Filter filter() const { return m_filter; }
    Wrap wrap() const { return m_wrap; }
    /// True for a coverage texture (one alpha byte a pixel, white), see CreateCoverage.
    bool isCoverage() const { return m_bytesPerPixel == 1; }
    /// RGBA8 pixels (coverage bytes for a coverage texture), rows bottom-up; empty for render textures, and for a file's texture whose
    /// CPU copy was let go after upload (see KeepPixelsOnlyUntilUploaded).
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    /// For a texture loaded from a file that nobody changes after loading (the icon atlas):
    /// the CPU copy is freed once a renderer holds its own, and read from the file again
    /// should a renderer need it later (a new GL context). Ignored for other textures.
    void KeepPixelsOnlyUntilUploaded();
    /// The same for a picture made in code: `remake` gives the same pixels again (RGBA, rows
    /// bottom-up, of this size) should a renderer need them after the copy was let go.
    void KeepPixelsOnlyUntilUploaded(std::function<std::vector<std::uint8_t>()> remake);
    /// For a texture that grows by rectangles written into it (the font atlas): once a renderer
    /// holds the picture the CPU copy is freed, and rectangles written after that wait in a
    /// small queue (pendingRects) until the next upload sends them. A renderer that needs the
    /// whole picture again (a new device) gets a clear one, and hasLostPixels() tells the
    /// owner to write its contents again. Not for render textures.
    void KeepOnlyRectanglesNotUploaded();
    /// True when a renderer needed the whole picture after its CPU copy was freed (see
    /// KeepOnlyRectanglesNotUploaded) and got a clear one; false again after SetPixels(all).
    bool hasLostPixels() const { return m_hasLostPixels; }
    /// Replaces the pixels (same size); the GPU copy is refreshed on the next draw.
    /// False (nothing changed) when the array length does not match.
    bool SetPixels(const std::vector<std::uint8_t>& rgba);
    /// Replaces a sub-rectangle (x, y from the bottom-left) with tightly packed rows of pixels
    /// (RGBA8, or one byte each for a coverage texture).
    bool SetPixels(int x, int y, int width, int height, const std::uint8_t* rgba);
    /// Grows or shrinks the texture (contents cleared to transparent).
    void Resize(int width, int height);
    /// Increases on every change of the pixels or size.
    std::uint32_t version() const { return m_version; }
    /// True for a RenderTexture (drawn by a camera, no CPU pixels).
    virtual bool isRenderTarget() const { return false; }

    // --- Renderer side -------------------------------------------------------------------
    /// GPU object of the active backend (0 = not made yet) and the version it holds.
    std::uint32_t backendHandle = 0;
    std::uint32_t backendVersion = 0;
    std::uint32_t backendDevice = 0;   ///< id of the device that made backendHandle

    /// Pixels rows x0..x1, y0..y1 (exclusive ends) changed since the last upload.
    struct DirtyRect
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    };
    /// What an upload must send: the part SetPixels(x, y, ...) changed since MarkUploaded, or
    /// the whole picture after anything else changed it (creation, SetPixels, Resize).
    DirtyRect dirtyRect() const { return m_dirty; }
    bool isWhollyDirty() const { return m_wholeDirty; }
    /// The pixels to upload: reads the file again (or makes them again) when the CPU copy was
    /// let go. Empty when there are none (render textures, or a file that can no longer be read).
    const std::vector<std::uint8_t>& PixelsForUpload();
    /// The renderer holds the current pixels: clears the dirty state, and frees the CPU copy
    /// when KeepPixelsOnlyUntilUploaded or KeepOnlyRectanglesNotUploaded asked for it.
    void MarkUploaded();

    /// A rectangle written after the CPU copy was freed (see KeepOnlyRectanglesNotUploaded):
    /// its tightly packed rows start at `offset` in pendingPixels().
    struct PendingRect
    {
        int x = 0, y = 0, width = 0, height = 0;
        std::size_t offset = 0;
    };
    /// Rectangles to send on top of the renderer's copy, in the order they were written (empty
    /// while the whole picture is on the CPU).
    const std::vector<PendingRect>& pendingRects() const { return m_pendingRects; }
    const std::vector<std::uint8_t>& pendingPixels() const { return m_pendingPixels; }

protected:
    Texture(int width, int height, Filter filter, Wrap wrap);
    int m_width;
    int m_height;
    Filter m_filter;
    Wrap m_wrap;
    void MarkWhollyDirty();
    void ForgetSourceFile();

    std::vector<std::uint8_t> m_pixels;
    int m_bytesPerPixel = 4;
    std::uint32_t m_version = 1;
    DirtyRect m_dirty;
    bool m_wholeDirty = true;
    bool m_keepPixels = true;
    bool m_keepsOnlyPendingRects = false;
    bool m_hasLostPixels = false;
    std::vector<PendingRect> m_pendingRects;
    std::vector<std::uint8_t> m_pendingPixels;
    std::string m_sourcePath;   ///< the PNG it was loaded from; empty when built in memory
    std::function<std::vector<std::uint8_t>()> m_remake;   ///< makes a built picture again
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace kb
