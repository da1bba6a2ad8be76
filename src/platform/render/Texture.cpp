/*
 * Makes textures from memory, a maker function or a picture file, and keeps the CPU pixels in step
 * with the renderer's copy. A change marks what is dirty and raises the version; an upload then
 * takes the bytes from PixelsForUpload and ends with MarkUploaded, which may free them. From then
 * on an empty m_pixels means they must be made or read again, or that rectangles wait in a queue.
 * The calls share this state without a lock.
 */
#include "platform/render/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderTexture.h"

namespace kb {
namespace {
// Largest side in pixels. Sizes are checked against it before they are multiplied, so the largest
// RGBA picture, 8192 x 8192 x 4 = 268435456 bytes, still fits an int. The failure texts below
// spell the number out and must change with it.
constexpr int MAX_TEXTURE_SIZE = 8192;
}

// Starts wholly dirty, so a first upload sends everything; the factories fill in the pixels or
// their source afterwards.
Texture::Texture(int width, int height, Filter filter, Wrap wrap)
    : m_width(width), m_height(height), m_filter(filter), m_wrap(wrap)
{
    MarkWhollyDirty();
}

// The GPU copy can only be given back through a current device, so a texture that was never
// uploaded, or that outlives the device, calls nothing.
Texture::~Texture()
{
    if (RenderDevice* device = RenderDevice::Current(); device != nullptr && (backendHandle != 0))
        device->ReleaseTexture(*this);
}

Result<std::shared_ptr<Texture>> Texture::Create(int width, int height, const std::vector<std::uint8_t>& rgba,
                                                 Filter filter, Wrap wrap)
{
    if (width < 1 || height < 1 || width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE)
        return Result<std::shared_ptr<Texture>>::Fail("texture size " + std::to_string(width) + "x" +
                                                      std::to_string(height) + " is outside 1..8192");
    if (rgba.size() != std::size_t(width) * std::size_t(height) * 4)
        return Result<std::shared_ptr<Texture>>::Fail("texture of " + std::to_string(width) + "x" +
                                                      std::to_string(height) + " needs " +
                                                      std::to_string(width * height * 4) + " bytes, got " +
                                                      std::to_string(rgba.size()));
    // The constructor is protected, which rules out std::make_shared here.
    std::shared_ptr<Texture> texture(new Texture(width, height, filter, wrap));
    texture->m_pixels = rgba;
    return Result<std::shared_ptr<Texture>>::Ok(std::move(texture));
}

Result<std::shared_ptr<Texture>> Texture::CreateCoverage(int width, int height, std::vector<std::uint8_t> coverage,
                                                         Filter filter)
{
    if (width < 1 || height < 1 || width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE)
        return Result<std::shared_ptr<Texture>>::Fail("texture size " + std::to_string(width) + "x" +
                                                      std::to_string(height) + " is outside 1..8192");
    if (coverage.size() != std::size_t(width) * std::size_t(height))
        return Result<std::shared_ptr<Texture>>::Fail("coverage texture of " + std::to_string(width) + "x" +
                                                      std::to_string(height) + " needs " +
                                                      std::to_string(width * height) + " bytes, got " +
                                                      std::to_string(coverage.size()));
    std::shared_ptr<Texture> texture(new Texture(width, height, filter, Wrap::Clamp));
    // Every later byte count multiplies by this, so it must be set before the pixels are used: 256
    // x 256 takes 65536 bytes instead of 262144.
    texture->m_bytesPerPixel = 1;
    texture->m_pixels = std::move(coverage);
    return Result<std::shared_ptr<Texture>>::Ok(std::move(texture));
}

Result<std::shared_ptr<Texture>> Texture::CreateMadeWhenDrawn(int width, int height,
                                                              std::function<std::vector<std::uint8_t>()> make,
                                                              Filter filter, Wrap wrap)
{
    if (width < 1 || height < 1 || width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE)
        return Result<std::shared_ptr<Texture>>::Fail("texture size " + std::to_string(width) + "x" +
                                                      std::to_string(height) + " is outside 1..8192");
    if (!make)
        return Result<std::shared_ptr<Texture>>::Fail("a texture made when drawn needs its maker");
    std::shared_ptr<Texture> texture(new Texture(width, height, filter, wrap));
    texture->m_remake = std::move(make);
    // Lets MarkUploaded free the made pixels; m_remake stays, so PixelsForUpload can call it
    // again. The length of what it returns is checked there, not here.
    texture->m_keepPixels = false;
    return Result<std::shared_ptr<Texture>>::Ok(std::move(texture));
}

std::shared_ptr<Texture> Texture::Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    // The result is taken unchecked because one pixel of four bytes passes both of Create's
    // checks.
    return Create(1, 1, {r, g, b, a}, Filter::Nearest).value();
}

Result<std::shared_ptr<Texture>> Texture::LoadPng(const std::string& path, Filter filter, Wrap wrap)
{
    int w = 0;
    int h = 0;
    int channels = 0;
    // The flip is a global setting of stb_image, so it is set before each load rather than relied
    // upon.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 asks for RGBA whatever the file holds, so the buffer is w * h * 4 bytes even
    // when `channels` comes back as 3.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr)
        return Result<std::shared_ptr<Texture>>::Fail(path + ": cannot read the picture (" +
                                                      std::string(stbi_failure_reason()) + ")");
    if (w > MAX_TEXTURE_SIZE || h > MAX_TEXTURE_SIZE)
    {
        stbi_image_free(data);
        return Result<std::shared_ptr<Texture>>::Fail(path + ": texture size " + std::to_string(w) + "x" +
                                                      std::to_string(h) + " is outside 1..8192");
    }
    std::shared_ptr<Texture> texture(new Texture(w, h, filter, wrap));
    texture->m_pixels.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(data);
    // Remembering the path is what allows KeepPixelsOnlyUntilUploaded() to take effect; until that
    // is called the CPU copy stays.
    texture->m_sourcePath = path;
    return Result<std::shared_ptr<Texture>>::Ok(std::move(texture));
}

void Texture::KeepPixelsOnlyUntilUploaded()
{
    if (!m_sourcePath.empty() && !isRenderTarget())
        m_keepPixels = false;
}

void Texture::KeepPixelsOnlyUntilUploaded(std::function<std::vector<std::uint8_t>()> remake)
{
    // A texture with a file is refused, so a texture has either a path or a maker to restore it,
    // not both. Nothing is freed here: that waits for MarkUploaded.
    if (remake && !isRenderTarget() && m_sourcePath.empty())
    {
        m_remake = std::move(remake);
        m_keepPixels = false;
    }
}

void Texture::KeepOnlyRectanglesNotUploaded()
{
    if (!isRenderTarget())
        m_keepsOnlyPendingRects = true;
}

const std::vector<std::uint8_t>& Texture::PixelsForUpload()
{
    if (m_pixels.empty() && m_keepsOnlyPendingRects)
    {
        // A renderer without the picture (a new device): it gets a clear one, and the owner
        // is told to write its rectangles again.
        m_hasLostPixels = true;
        // Waiting rectangles are dropped because the owner is to write everything again. While the
        // clear picture is in m_pixels, new rectangles go straight into it instead of the queue.
        m_pendingRects.clear();
        m_pendingPixels.clear();
        m_pixels.assign(std::size_t(m_width) * std::size_t(m_height) * std::size_t(m_bytesPerPixel), 0);
    }
    if (m_pixels.empty() && m_remake)
    {
        std::vector<std::uint8_t> remade = m_remake();
        // A wrong length leaves m_pixels empty, and the caller gets that empty array: a 4 x 4 RGBA
        // picture must come back as exactly 64 bytes.
        if (remade.size() == std::size_t(m_width) * std::size_t(m_height) * std::size_t(m_bytesPerPixel))
            m_pixels = std::move(remade);
        else
            Log::Warning("render", "a texture made in code came back at another size; drawn blank");
    }
    if (m_pixels.empty() && !m_sourcePath.empty() && !isRenderTarget())
    {
        // The file gave these pixels once; a picture of another size would not fit the UVs
        // laid out for this one, so it is used only when it matches.
        auto reloaded = LoadPng(m_sourcePath, m_filter, m_wrap);
        if (!reloaded)
            Log::Warning("render", reloaded.error() + "; the texture is drawn blank");
        else if (reloaded.value()->width() != m_width || reloaded.value()->height() != m_height)
            Log::Warning("render", m_sourcePath + ": the picture changed size since it was loaded; drawn blank");
        else
            m_pixels = std::move(reloaded.value()->m_pixels);
    }
    return m_pixels;
}

void Texture::MarkUploaded()
{
    m_dirty = DirtyRect{};
    m_wholeDirty = false;
    // The queue keeps its capacity: the next rectangles reuse it.
    m_pendingRects.clear();
    m_pendingPixels.clear();
    // Swapping with a temporary releases the memory, which clear() would keep as capacity.
    if (!m_keepPixels || m_keepsOnlyPendingRects)
        std::vector<std::uint8_t>().swap(m_pixels);
}

void Texture::ForgetSourceFile()
{
    // Changed pixels are no longer the file's (or the maker's): they stay on the CPU from now on.
    m_sourcePath.clear();
    // With no source left to restore them, the pixels must not be freed, hence the flag below.
    m_remake = nullptr;
    m_keepPixels = true;
}

void Texture::MarkWhollyDirty()
{
    m_dirty = DirtyRect{0, 0, m_width, m_height};
    m_wholeDirty = true;
}

bool Texture::SetPixels(const std::vector<std::uint8_t>& rgba)
{
    if (isRenderTarget() || rgba.size() != std::size_t(m_width) * std::size_t(m_height) * std::size_t(m_bytesPerPixel))
        return false;
    ForgetSourceFile();
    m_pixels = rgba;
    m_hasLostPixels = false;
    // Queued rectangles are older than the new picture and would overwrite parts of it if they
    // were sent.
    m_pendingRects.clear();
    m_pendingPixels.clear();
    MarkWhollyDirty();
    ++m_version;
    return true;
}

bool Texture::SetPixels(int x, int y, int width, int height, const std::uint8_t* rgba)
{
    if (isRenderTarget() || x < 0 || y < 0 || width < 0 || height < 0 || x + width > m_width ||
        y + height > m_height || rgba == nullptr)
        return false;
    const std::size_t bpp = std::size_t(m_bytesPerPixel);
    if (m_keepsOnlyPendingRects && m_pixels.empty() && !m_wholeDirty)
    {
        // The renderer has the rest: only this rectangle waits for the next upload.
        const std::size_t bytes = std::size_t(width) * std::size_t(height) * bpp;
        // The offset is the queue's length before the bytes are added: in a coverage texture, a 3
        // x 2 rectangle starts at 0 and the next one at 6.
        m_pendingRects.push_back(PendingRect{x, y, width, height, m_pendingPixels.size()});
        m_pendingPixels.insert(m_pendingPixels.end(), rgba, rgba + bytes);
    }
    else
    {
        // A partial write needs the pixels around it, so a freed copy is restored first. This must
        // come before ForgetSourceFile, which drops the path and maker used to restore it.
        if (PixelsForUpload().empty())
            return false;
        if (!m_keepsOnlyPendingRects)
            ForgetSourceFile();
        // Source rows are packed while target rows are m_width apart: at x 2, y 3 in an RGBA
        // texture 10 wide, the first row lands at byte (3 * 10 + 2) * 4 = 128.
        for (int row = 0; row < height; ++row)
            std::memcpy(&m_pixels[(std::size_t(y + row) * std::size_t(m_width) + std::size_t(x)) * bpp],
                        rgba + std::size_t(row) * std::size_t(width) * bpp, std::size_t(width) * bpp);
    }
    // Grows one box around all changes: {2, 3, 6, 8} joined with a single pixel at 10, 0 gives {2,
    // 0, 11, 8}. A wholly dirty texture already covers everything, and an empty rectangle adds
    // nothing.
    if (width > 0 && height > 0 && !m_wholeDirty)
    {
        if (m_dirty.isEmpty())
            m_dirty = DirtyRect{x, y, x + width, y + height};
        else
            m_dirty = DirtyRect{std::min(m_dirty.x0, x), std::min(m_dirty.y0, y), std::max(m_dirty.x1, x + width),
                                std::max(m_dirty.y1, y + height)};
    }
    ++m_version;
    return true;
}

void Texture::Resize(int width, int height)
{
    // Sizes out of range are clamped, not refused. Both must be set before the pixels are assigned
    // and the dirty box is made, as these read them.
    m_width = std::clamp(width, 1, MAX_TEXTURE_SIZE);
    m_height = std::clamp(height, 1, MAX_TEXTURE_SIZE);
    ForgetSourceFile();
    if (!isRenderTarget())
        m_pixels.assign(std::size_t(m_width) * std::size_t(m_height) * std::size_t(m_bytesPerPixel), 0);
    m_hasLostPixels = false;
    m_pendingRects.clear();
    m_pendingPixels.clear();
    MarkWhollyDirty();
    ++m_version;
}

RenderTexture::RenderTexture(int width, int height) : Texture(width, height, Filter::Linear, Wrap::Clamp) {}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height)
{
    // Clamps to 1..4096 instead of failing, so 5000 x 0 becomes 4096 x 1 and the caller gets a
    // texture for any size.
    return std::shared_ptr<RenderTexture>(new RenderTexture(std::clamp(width, 1, 4096), std::clamp(height, 1, 4096)));
}

}  // namespace kb
