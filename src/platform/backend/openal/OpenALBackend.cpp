/*
 * Plays each voice on the OpenAL source of the same index; m_sources, m_applied, m_isPausedByUs
 * and m_streams run in parallel and are sized once by Init. Both Open functions make a device and
 * a context, then hand over to Init, and return the backend only if that succeeds. A whole clip
 * lives in one device buffer per clip id, shared by its voices. A streamed clip passes through its
 * voice's own small queue: StartStream fills it and UpdateVoice tops it up, so a streaming voice
 * needs regular updates to keep sounding.
 */
#include "platform/backend/openal/OpenALBackend.h"

#include <algorithm>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipStream.h"
#include "platform/core/Log.h"

namespace kb {
namespace {
ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

// The game uses no effects: voices without effect sends take less of the device's memory.
constexpr ALCint NO_EFFECT_SENDS[] = {ALC_MAX_AUXILIARY_SENDS, 0};
}  // namespace

// Also cleans up a half-built backend, where the context may be null or the source list empty. The
// order matters: sources go before the buffers attached to them, the context is released before it
// is destroyed, and the device closes last.
OpenALBackend::~OpenALBackend()
{
    if (m_context != nullptr)
    {
        alcMakeContextCurrent(Ctx(m_context));
        if (!m_sources.empty())
        {
            alSourceStopv(ALsizei(m_sources.size()), m_sources.data());
            alDeleteSources(ALsizei(m_sources.size()), m_sources.data());
        }
        for (const std::unique_ptr<Stream>& stream : m_streams)
            if (stream != nullptr)
                alDeleteBuffers(ALsizei(stream->buffers.size()), stream->buffers.data());
        for (auto& [id, buffer] : m_buffers)
            alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Ctx(m_context));
    }
    if (m_device != nullptr)
        alcCloseDevice(Dev(m_device));
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenDevice(int voiceCount, std::string& error)
{
    std::unique_ptr<OpenALBackend> backend(new OpenALBackend());
    backend->m_device = alcOpenDevice(nullptr);
    // From here on an early return destroys `backend`, and its destructor closes whatever was
    // opened so far.
    if (backend->m_device == nullptr)
    {
        error = "no audio output device could be opened";
        return nullptr;
    }
    // Attributes are name and value pairs ended by a 0. A failed context creation is not tested
    // here because Init checks for null first.
    const ALCint attributes[] = {NO_EFFECT_SENDS[0], NO_EFFECT_SENDS[1], 0};
    backend->m_context = alcCreateContext(Dev(backend->m_device), attributes);
    if (!backend->Init(voiceCount, error))
        return nullptr;
    return backend;
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int voiceCount, int frequency, std::string& error)
{
    // The SOFT loopback calls below belong to this extension, so its presence is tested before any
    // of them is used.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE)
    {
        error = "the OpenAL library has no loopback device";
        return nullptr;
    }
    std::unique_ptr<OpenALBackend> backend(new OpenALBackend());
    backend->m_isLoopback = true;
    backend->m_device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (backend->m_device == nullptr)
    {
        error = "the loopback device could not be opened";
        return nullptr;
    }
    if (alcIsRenderFormatSupportedSOFT(Dev(backend->m_device), frequency, ALC_STEREO_SOFT, ALC_SHORT_SOFT) == ALC_FALSE)
    {
        error = "the loopback device cannot render 16-bit stereo at " + std::to_string(frequency) + " Hz";
        return nullptr;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, frequency, ALC_HRTF_SOFT, ALC_FALSE,
                                 NO_EFFECT_SENDS[0], NO_EFFECT_SENDS[1], 0};
    backend->m_context = alcCreateContext(Dev(backend->m_device), attributes);
    if (!backend->Init(voiceCount, error))
        return nullptr;
    return backend;
}

// Expects m_device to be open and m_context to be the result of the context creation, null
// included. On false, `error` is set and the caller drops the backend.
bool OpenALBackend::Init(int voiceCount, std::string& error)
{
    if (m_context == nullptr || alcMakeContextCurrent(Ctx(m_context)) == ALC_FALSE)
    {
        error = "the audio device opened but no OpenAL context could be made on it";
        return false;
    }
    const ALCchar* deviceName = alcGetString(Dev(m_device), ALC_DEVICE_SPECIFIER);
    m_deviceName = deviceName != nullptr ? deviceName : "";
    // Under this model, with OpenAL's default rolloff of 1, the gain is minDistance / distance,
    // with the distance clamped between minDistance and maxDistance. For a minDistance of 2, a
    // sound 8 away plays at 0.25; past maxDistance it gets no quieter.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
    // Clears any older error, so the check below speaks for alGenSources alone.
    alGetError();
    m_sources.assign(std::size_t(voiceCount), 0);
    alGenSources(ALsizei(voiceCount), m_sources.data());
    if (alGetError() != AL_NO_ERROR)
    {
        // No source names were made, so the list must be empty or the destructor would hand zeros
        // to OpenAL.
        m_sources.clear();
        error = "the audio device refused " + std::to_string(voiceCount) + " sources";
        return false;
    }
    m_isPausedByUs.assign(std::size_t(voiceCount), false);
    m_applied.assign(std::size_t(voiceCount), VoiceParams{});
    m_streams.resize(std::size_t(voiceCount));
    // Positions are read relative to the listener, so the listener itself is never moved or
    // turned.
    for (unsigned source : m_sources)
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    return true;
}

// `out` needs room for two samples per frame. On a real device, or with no frames asked for, it is
// left untouched.
void OpenALBackend::RenderStereo(std::int16_t* out, int frames)
{
    if (m_isLoopback && frames > 0)
        alcRenderSamplesSOFT(Dev(m_device), out, frames);
}

// Returns the clip's cached buffer or makes one. A buffer whose upload failed is cached as well,
// so the warning is not repeated at each start; it stays silent until ReleaseClip drops it.
// `isMade` is written only when a buffer is made, not on a cache hit.
unsigned OpenALBackend::BufferFor(const AudioClip& clip, bool* isMade)
{
    if (auto it = m_buffers.find(clip.id()); it != m_buffers.end())
        return it->second;
    if (isMade != nullptr)
        *isMade = false;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // A clip that let its samples go (another device holds them) reads them from its file.
    std::vector<std::int16_t> readAgain;
    if (clip.data().empty())
        readAgain = clip.ReadSamples();
    const std::vector<std::int16_t>& samples = clip.data().empty() ? readAgain : clip.data();
    alGetError();
    // The size is in bytes and the sample count covers both channels: one second of stereo at
    // 44100 Hz is 88200 samples, or 176400 bytes.
    if (!samples.empty())
        alBufferData(buffer, format, samples.data(), ALsizei(samples.size() * sizeof(std::int16_t)),
                     clip.frequency());
    if (ALenum err = alGetError(); err != AL_NO_ERROR)
        Log::Warning("audio", "clip '" + clip.name() + "' could not be given to the device (OpenAL error " +
                                  std::to_string(err) + ")");
    else if (isMade != nullptr)
        *isMade = !samples.empty();
    m_buffers.emplace(clip.id(), buffer);
    return buffer;
}

// Uploads a clip ahead of its first start. True means the device took the samples in this call; a
// streamed clip, one without samples in memory or one already buffered gives false.
bool OpenALBackend::HoldClip(const AudioClip& clip)
{
    if (clip.isStreamed() || clip.data().empty() || m_buffers.count(clip.id()) != 0)
        return false;
    bool isMade = false;
    BufferFor(clip, &isMade);
    return isMade;
}

// Sends only what differs from the values last applied to this voice. `force` sends everything,
// which a start needs: m_applied begins with defaults the source was never given, and looping also
// depends on whether the voice streams, which m_applied does not record.
void OpenALBackend::Apply(int voice, const VoiceParams& p, bool force)
{
    const ALuint source = m_sources[std::size_t(voice)];
    VoiceParams& had = m_applied[std::size_t(voice)];
    // Listener axes have z forward; OpenAL's listener looks down -z.
    if (force || p.position != had.position)
        alSource3f(source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
    if (force || p.gain != had.gain)
        alSourcef(source, AL_GAIN, p.gain);
    if (force || p.pitch != had.pitch)
        alSourcef(source, AL_PITCH, p.pitch);
    if (force || p.minDistance != had.minDistance)
        alSourcef(source, AL_REFERENCE_DISTANCE, p.minDistance);
    if (force || p.maxDistance != had.maxDistance)
        alSourcef(source, AL_MAX_DISTANCE, p.maxDistance);
    // A streamed voice loops by reading on from its file's start; the device must not repeat
    // its queue.
    if (force || p.loop != had.loop)
        alSourcei(source, AL_LOOPING, p.loop && !IsStreaming(voice) ? AL_TRUE : AL_FALSE);
    had = p;
}

void OpenALBackend::StartVoice(int voice, const AudioClip& clip, float offsetSeconds, const VoiceParams& params)
{
    const ALuint source = m_sources[std::size_t(voice)];
    // A source must be stopped and emptied before it can take another buffer or queue.
    StopStream(voice);
    if (clip.isStreamed())
    {
        if (m_streams[std::size_t(voice)] == nullptr)
            m_streams[std::size_t(voice)] = std::make_unique<Stream>();
        Stream& stream = *m_streams[std::size_t(voice)];
        // Set before StartStream, which already reads the first chunks with this flag.
        stream.isLooping = params.loop;
        StartStream(voice, clip, offsetSeconds);
        // Comes after StartStream because Apply asks IsStreaming whether the device may loop the
        // source.
        Apply(voice, params, true);
        if (stream.isPlaying)
            alSourcePlay(source);
        m_isPausedByUs[std::size_t(voice)] = false;
        return;
    }
    alSourcei(source, AL_BUFFER, ALint(BufferFor(clip)));
    Apply(voice, params, true);
    // The offset needs the buffer attached, and a stopped source keeps it until the play call
    // below.
    if (offsetSeconds > 0.0f)
        alSourcef(source, AL_SEC_OFFSET, offsetSeconds);
    alSourcePlay(source);
    m_isPausedByUs[std::size_t(voice)] = false;
}

void OpenALBackend::UpdateVoice(int voice, const VoiceParams& params)
{
    Apply(voice, params, false);
    if (IsStreaming(voice))
    {
        // A changed loop flag affects only chunks read from now on; those already queued play out
        // as they are.
        m_streams[std::size_t(voice)]->isLooping = params.loop;
        Refill(voice);
    }
}

// Stays true after the file has run out and the queue has drained, until the voice is stopped or
// started anew.
bool OpenALBackend::IsStreaming(int voice) const
{
    const std::unique_ptr<Stream>& stream = m_streams[std::size_t(voice)];
    return stream != nullptr && stream->isPlaying;
}

// Expects the voice's Stream to exist and StopStream to have run, so a failed open leaves
// isPlaying false. A reader still open on the same clip is reused and only moved to the new
// position.
void OpenALBackend::StartStream(int voice, const AudioClip& clip, float offsetSeconds)
{
    Stream& stream = *m_streams[std::size_t(voice)];
    if (stream.buffers[0] == 0)
        alGenBuffers(ALsizei(stream.buffers.size()), stream.buffers.data());
    // Opening the file allocates; it happens when a streamed clip starts, never per frame.
    if (stream.reader == nullptr || stream.clipId != clip.id())
    {
        stream.reader.reset();
        stream.clipId = 0;
        auto opened = AudioClipStream::Open(clip);
        if (!opened)
        {
            Log::Warning("audio", opened.error() + "; that sound stays silent");
            return;
        }
        stream.reader = std::move(opened).value();
        stream.clipId = clip.id();
    }
    // One scratch chunk, sized for stereo, serves all voices, since alBufferData copies the
    // samples before the next read overwrites them.
    if (m_streamChunk.empty())
        m_streamChunk.resize(std::size_t(STREAM_CHUNK_FRAMES) * 2);
    stream.format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    stream.frequency = clip.frequency();
    stream.isAtEnd = false;
    // Seconds become a frame index: 1.5 s at 44100 Hz is frame 66150.
    stream.reader->Seek(int(offsetSeconds * float(clip.frequency())));
    int queued = 0;
    // A short clip may fill only some of the buffers. With none filled, the voice does not count
    // as streaming and StartVoice does not play it.
    for (ALuint buffer : stream.buffers)
        if (QueueChunk(voice, buffer))
            ++queued;
    stream.isPlaying = queued > 0;
}

// Reads one chunk into a buffer that is not queued and appends it. A short read marks the end but
// is still played: 2.5 chunks left without looping give two full buffers and a half-full one, and
// later calls return false without reading.
bool OpenALBackend::QueueChunk(int voice, unsigned buffer)
{
    Stream& stream = *m_streams[std::size_t(voice)];
    if (stream.isAtEnd)
        return false;
    const int frames = stream.reader->Read(m_streamChunk.data(), STREAM_CHUNK_FRAMES, stream.isLooping);
    if (frames < STREAM_CHUNK_FRAMES)
        stream.isAtEnd = true;
    if (frames <= 0)
        return false;
    const ALuint name = buffer;
    alBufferData(name, stream.format, m_streamChunk.data(),
                 ALsizei(std::size_t(frames) * std::size_t(stream.reader->channels()) * sizeof(std::int16_t)),
                 stream.frequency);
    alSourceQueueBuffers(m_sources[std::size_t(voice)], 1, &name);
    return true;
}

void OpenALBackend::Refill(int voice)
{
    const ALuint source = m_sources[std::size_t(voice)];
    ALint processed = 0;
    // Processed buffers have been heard in full. Each is taken off the queue and filled again; at
    // the end of the file they stay off and the queue drains.
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    bool hasQueued = false;
    for (; processed > 0; --processed)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        // QueueChunk stands on the left of || so that it runs for each buffer; the other way
        // round, the first success would skip the rest.
        hasQueued = QueueChunk(voice, buffer) || hasQueued;
    }
    // A frame longer than the queue lets the device run dry, which stops the source: play on
    // from the chunks just queued (unless the game paused it).
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (hasQueued && state == AL_STOPPED && !m_isPaused)
        alSourcePlay(source);
}

// Serves whole clips as well as streams. The reader stays open, so starting the same streamed clip
// again on this voice need not reopen its file.
void OpenALBackend::StopStream(int voice)
{
    const ALuint source = m_sources[std::size_t(voice)];
    alSourceStop(source);
    // Detaching the buffer of a stopped source empties its queue.
    alSourcei(source, AL_BUFFER, 0);
    if (m_streams[std::size_t(voice)] != nullptr)
        m_streams[std::size_t(voice)]->isPlaying = false;
}

void OpenALBackend::StopVoice(int voice)
{
    StopStream(voice);
    m_isPausedByUs[std::size_t(voice)] = false;
}

void OpenALBackend::SetListenerGain(float gain) { alListenerf(AL_GAIN, gain); }

// Pausing marks only the voices playing at that moment, and resuming wakes only those, so finished
// voices are not restarted.
void OpenALBackend::SetPaused(bool paused)
{
    m_isPaused = paused;
    for (std::size_t i = 0; i < m_sources.size(); ++i)
    {
        ALint state = 0;
        alGetSourcei(m_sources[i], AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING)
        {
            alSourcePause(m_sources[i]);
            m_isPausedByUs[i] = true;
        }
        else if (!paused && m_isPausedByUs[i])
        {
            // A marked source may have been stopped during the pause, as ReleaseClip does, and
            // playing it then would start it over.
            if (state == AL_PAUSED)
                alSourcePlay(m_sources[i]);
            m_isPausedByUs[i] = false;
        }
    }
}

void OpenALBackend::ReleaseClip(std::uint64_t clipId)
{
    for (std::size_t voice = 0; voice < m_streams.size(); ++voice)
    {
        Stream* stream = m_streams[voice].get();
        if (stream == nullptr || stream->clipId != clipId)
            continue;
        StopStream(int(voice));
        stream->reader.reset();
        // With the id cleared along with the reader, the next StartStream opens the file afresh.
        stream->clipId = 0;
    }
    auto it = m_buffers.find(clipId);
    // Clips that were only streamed, or never played or held, have no shared buffer and end here.
    if (it == m_buffers.end())
        return;
    // A buffer still attached to a source cannot be deleted.
    for (ALuint source : m_sources)
    {
        ALint attached = 0;
        alGetSourcei(source, AL_BUFFER, &attached);
        if (ALuint(attached) == it->second)
        {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        }
    }
    alDeleteBuffers(1, &it->second);
    m_buffers.erase(it);
}

}  // namespace kb
