#include "platform/audio/AudioClipStream.h"

#include <algorithm>

#include <sndfile.h>

#include "platform/audio/AudioClip.h"

namespace kb {
namespace {
SNDFILE* File(void* file) { return static_cast<SNDFILE*>(file); }
}  // namespace

AudioClipStream::~AudioClipStream()
{
    if (m_file != nullptr)
        sf_close(File(m_file));
}

Result<std::unique_ptr<AudioClipStream>> AudioClipStream::Open(const AudioClip& clip)
{
    using R = Result<std::unique_ptr<AudioClipStream>>;
    if (!clip.isStreamed())
        return R::Fail("clip '" + clip.name() + "' is held in memory, not streamed");
    SF_INFO info{};
    SNDFILE* file = sf_open(clip.streamPath().c_str(), SFM_READ, &info);
    if (file == nullptr)
        return R::Fail(clip.streamPath().string() + ": cannot read sound file (" + sf_strerror(nullptr) + ")");
    std::unique_ptr<AudioClipStream> stream(new AudioClipStream());
    stream->m_file = file;
    // The file may have changed since its header was read: a different layout is refused, a
    // different length is read as it now is.
    if (info.channels != clip.channels() || info.samplerate != clip.frequency())
        return R::Fail(clip.streamPath().string() + ": channels or sample rate changed since the clip was opened");
    stream->m_channels = info.channels;
    stream->m_frames = int(std::min<sf_count_t>(info.frames, clip.samples()));
    return R::Ok(std::move(stream));
}

void AudioClipStream::Seek(int frame)
{
    sf_seek(File(m_file), std::clamp(frame, 0, m_frames), SEEK_SET);
}

int AudioClipStream::Read(std::int16_t* out, int frames, bool loop)
{
    int written = 0;
    while (written < frames)
    {
        const sf_count_t read = sf_readf_short(File(m_file), out + std::size_t(written) * std::size_t(m_channels),
                                               frames - written);
        written += int(std::max<sf_count_t>(read, 0));
        if (written >= frames)
            break;
        // Short read: the end of the file (or damage past this point).
        if (!loop || (read <= 0 && sf_seek(File(m_file), 0, SEEK_CUR) == 0))
            break;
        sf_seek(File(m_file), 0, SEEK_SET);
    }
    return written;
}

}  // namespace kb
