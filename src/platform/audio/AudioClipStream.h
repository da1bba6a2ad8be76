#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Result.h"

namespace kb {

class AudioClip;

/// Reads a streamed clip's samples from its file a chunk at a time, so a long sound is never
/// held whole in memory. Reading allocates nothing: the caller hands in the chunk to fill.
class AudioClipStream
{
public:
    ~AudioClipStream();
    AudioClipStream(const AudioClipStream&) = delete;
    AudioClipStream& operator=(const AudioClipStream&) = delete;

    /// Opens the file of a streamed clip at its first frame; the message names the file.
    static Result<std::unique_ptr<AudioClipStream>> Open(const AudioClip& clip);

    /// Moves the read position to `frame` (clamped to the clip).
    void Seek(int frame);
    /// Writes up to `frames` frames (interleaved, channels values each) into `out` and returns
    /// how many it wrote. With `loop` it goes on from the first frame at the end, so the chunk
    /// is filled and the loop has no gap; without, it writes fewer at the end, then none.
    int Read(std::int16_t* out, int frames, bool loop);
    /// 1 or 2.
    int channels() const { return m_channels; }

private:
    AudioClipStream() = default;

    void* m_file = nullptr;  // SNDFILE*, kept opaque so this header needs no libsndfile header
    int m_channels = 1;
    int m_frames = 0;
};

}  // namespace kb
