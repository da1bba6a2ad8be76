/*
 * Turns sound files or float samples into clips, and gives each clip a process-wide id that is
 * announced through a hook when the clip dies. Load and OpenStreamed share one header check; the
 * first then decodes all the samples, the second keeps only the path. Samples decoded from a file
 * can be dropped and decoded again on demand, because the path is kept with them. The id counter
 * and the single release hook are shared by all clips.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include <sndfile.h>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

namespace kb {
namespace {
std::uint64_t g_nextClipId = 1;
AudioClip::ReleaseHook g_releaseHook = nullptr;
void* g_releaseContext = nullptr;

// Long enough for the menu music several times over; a larger file is a damaged or wrong file.
constexpr sf_count_t MAX_FRAMES = sf_count_t(48000) * 600;

/// What Load and OpenStreamed both refuse, read from the file's header.
Status CheckHeader(const std::filesystem::path& path, const SF_INFO& info)
{
    if (info.channels != 1 && info.channels != 2)
        return Status::Fail(path.string() + ": channels is " + std::to_string(info.channels) +
                            "; only 1 or 2 are played");
    if (info.samplerate < 8000 || info.samplerate > 192000)
        return Status::Fail(path.string() + ": sample rate " + std::to_string(info.samplerate) + " Hz is out of range");
    if (info.frames <= 0)
        return Status::Fail(path.string() + ": holds no samples");
    // The cap also keeps later int arithmetic in range: 48000 × 600 is 28,800,000 frames, so at
    // most 57,600,000 stereo values.
    if (info.frames > MAX_FRAMES)
        return Status::Fail(path.string() + ": " + std::to_string(info.frames) + " frames is longer than 10 minutes");
    return Status::Ok();
}

/// A sound file opened for reading, its header checked; closed when it goes.
struct CheckedFile
{
    SNDFILE* file = nullptr;
    // Zeroed because libsndfile expects a format of 0 when it opens an ordinary file for reading.
    SF_INFO info{};
    ~CheckedFile()
    {
        if (file != nullptr)
            sf_close(file);
    }
    Status Open(const std::filesystem::path& path)
    {
        file = sf_open(path.c_str(), SFM_READ, &info);
        if (file == nullptr)
            return Status::Fail(path.string() + ": cannot read sound file (" + sf_strerror(nullptr) + ")");
        // A refused header leaves the file open here; the destructor closes it.
        return CheckHeader(path, info);
    }
};
}  // namespace

// m_data is declared before m_frames, so it is already filled when the frames are counted: 8
// stereo values give 4. The max avoids a division by zero, as the initialisers run before the
// asserts.
AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency)
    : m_name(std::move(name)), m_data(std::move(samples)), m_frames(int(m_data.size()) / std::max(channels, 1)),
      m_channels(channels), m_frequency(frequency), m_id(g_nextClipId++)
{
    KB_ASSERT(channels == 1 || channels == 2, "an audio clip has 1 or 2 channels");
    KB_ASSERT(frequency > 0, "an audio clip needs a positive sample rate");
    KB_ASSERT(m_data.size() % std::size_t(channels) == 0, "sample count is not a multiple of the channels");
}

AudioClip::AudioClip(std::string name, std::filesystem::path streamPath, int frames, int channels, int frequency)
    : m_name(std::move(name)), m_streamPath(std::move(streamPath)), m_frames(frames), m_channels(channels),
      m_frequency(frequency), m_id(g_nextClipId++)
{
}

AudioClip::~AudioClip()
{
    if (g_releaseHook != nullptr)
        g_releaseHook(m_id, g_releaseContext);
}

void AudioClip::SetReleaseHook(ReleaseHook hook, void* context)
{
    g_releaseHook = hook;
    g_releaseContext = context;
}

Result<std::unique_ptr<AudioClip>> AudioClip::Load(const std::filesystem::path& path)
{
    using R = Result<std::unique_ptr<AudioClip>>;
    CheckedFile opened;
    if (Status status = opened.Open(path); !status)
        return R::Fail(status.error());
    const SF_INFO& info = opened.info;

    std::vector<std::int16_t> data(std::size_t(info.frames) * std::size_t(info.channels));
    sf_count_t read = sf_readf_short(opened.file, data.data(), info.frames);
    if (read <= 0)
        return R::Fail(path.string() + ": sample data is damaged (" + sf_strerror(opened.file) + ")");
    // The header may promise more than could be decoded; the clip keeps what was read. If 600 of
    // 1000 stereo frames arrive, 1200 values remain and samples() is 600.
    data.resize(std::size_t(read) * std::size_t(info.channels));

    std::string name = path.stem().string();
    auto clip = std::make_unique<AudioClip>(std::move(name), std::move(data), info.channels, info.samplerate);
    clip->m_sourcePath = path;
    return R::Ok(std::move(clip));
}

void AudioClip::LetSamplesGo()
{
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    if (!m_sourcePath.empty())
        std::vector<std::int16_t>().swap(m_data);
}

std::vector<std::int16_t> AudioClip::ReadSamples() const
{
    if (!m_data.empty() || m_sourcePath.empty())
        return m_data;
    // The temporary clip has an id of its own, so the release hook it fires on destruction does
    // not touch voices playing this clip.
    auto again = Load(m_sourcePath);
    if (!again)
    {
        Log::Warning("audio", again.error() + "; that sound stays silent");
        return {};
    }
    // Other samples would not match the length the audio system times the clip by.
    if (again.value()->channels() != m_channels || again.value()->samples() != m_frames)
    {
        Log::Warning("audio", m_sourcePath.string() + ": the file changed since it was read; that sound stays silent");
        return {};
    }
    return std::move(again.value()->m_data);
}

Result<std::unique_ptr<AudioClip>> AudioClip::OpenStreamed(const std::filesystem::path& path)
{
    using R = Result<std::unique_ptr<AudioClip>>;
    CheckedFile opened;
    if (Status status = opened.Open(path); !status)
        return R::Fail(status.error());
    const SF_INFO& info = opened.info;
    return R::Ok(std::unique_ptr<AudioClip>(
        new AudioClip(path.stem().string(), path, int(info.frames), info.channels, info.samplerate)));
}

std::unique_ptr<AudioClip> AudioClip::FromFloats(std::string name, const std::vector<float>& samples, int channels,
                                                 int frequency)
{
    std::vector<std::int16_t> data(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        // The finite test comes first because clamp lets NaN through. NaN and infinity become
        // silence, 0.5 becomes 16384, and -1 becomes -32767, so -32768 is not produced.
        float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        data[i] = std::int16_t(std::lround(s * 32767.0f));
    }
    return std::make_unique<AudioClip>(std::move(name), std::move(data), channels, frequency);
}

}  // namespace kb
