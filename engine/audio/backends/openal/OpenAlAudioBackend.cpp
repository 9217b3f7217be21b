/*
 * Plays the engine's audio sources by lending an AL source, a voice, to each one that is playing
 * or paused. Update makes the context current and lets Sync bring every live source and its voice
 * into step: starting, pausing, applying changed settings, reading the playhead back and reporting
 * the end. The link between the two is held twice, as an index in the source's backendState and as
 * an owner pointer in the voice, and counts only while both agree. Since that pointer is raw,
 * Forget must run before a source that holds a voice is destroyed.
 */
#include "engine/audio/backends/openal/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/VirtualAudioBackend.h"

namespace engine {
namespace {

// Extension entry points come as untyped addresses; a copy of the bits is the portable way to call them.
template <class F> F Proc(ALCdevice* device, const char* name) {
    void* address = alcGetProcAddress(device, name);
    F f = nullptr;
    // The bit copy needs function and data pointers of equal width; where they differ, the build
    // stops here instead of producing a truncated address.
    static_assert(sizeof(F) == sizeof(address));
    std::memcpy(&f, &address, sizeof(f));
    return f;
}

float Gain(const AudioSource& s) {
    // The negated comparison also turns a NaN volume into silence, which volume <= 0 would let
    // through.
    if (s.mute || !(s.volume > 0.0f)) {
        return 0.0f;
    }
    // AL gets at most 1: a volume of 1.5 plays at the same level as 1.0.
    return std::min(s.volume, 1.0f);
}

// A pitch of 0 holds the sound; playing backwards is not supported.
float Pitch(const AudioSource& s) {
    return s.pitch > 0.0f ? s.pitch : 0.0f;
}

} // namespace

// Owns the device, the context and the AL objects made in it. Voices are never erased, so an index
// stays good for as long as the backend lives, while a Voice pointer may dangle once Acquire grows
// the vector.
struct OpenAlAudioBackend::Impl {
    // One AL source, lent to one audio source while it plays or is paused.
    struct Voice {
        ALuint source = 0;
        // Null while the voice's index waits in freeVoices.
        AudioSource* owner = nullptr;
        // True only for voices that SetApplicationPaused itself paused, so that resuming leaves
        // alone those already paused.
        bool heldByApplication = false;
        // The values last sent to AL. Gain, Pitch and the loop flag never yield -1, so -1 forces
        // the next Apply to send them.
        float gain = -1.0f;
        float pitch = -1.0f;
        int looping = -1;
    };
    // One uploaded clip. Holding the samples keeps their address from being reused by another clip.
    struct Buffer {
        std::shared_ptr<const std::vector<short>> samples;
        int sampleRate = 0;
        int channels = 0;
        ALuint buffer = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int sampleRate = 0;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::vector<Voice> voices;
    // Indices into voices, taken last in, first out.
    std::vector<int> freeVoices;
    // Only grows until the destructor runs, so the samples of each uploaded clip stay in memory as
    // long as the backend.
    std::vector<Buffer> buffers;
    bool warnedNoVoice = false;

    // The order is fixed by AL: a buffer cannot be deleted while a source uses it, and a device
    // cannot be closed while it has a context. The null checks let a half-opened Impl be destroyed
    // too, such as one whose context could not be created.
    ~Impl() {
        if (context != nullptr) {
            alcMakeContextCurrent(context);
            for (Voice& v : voices) {
                alSourceStop(v.source);
                alSourcei(v.source, AL_BUFFER, 0);
                alDeleteSources(1, &v.source);
            }
            for (Buffer& b : buffers) {
                alDeleteBuffers(1, &b.buffer);
            }
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device != nullptr) {
            alcCloseDevice(device);
        }
    }

    // Several backends may be open at once (tests do it); each call works on its own context.
    void MakeCurrent() const { alcMakeContextCurrent(context); }

    // The index in the source is only a claim until the voice's owner points back. An index of -1,
    // one past the end or one since lent to another source gives null.
    Voice* VoiceOf(const AudioSource& s) {
        const int i = s.backendState.voice;
        if (i < 0 || static_cast<std::size_t>(i) >= voices.size() ||
            voices[static_cast<std::size_t>(i)].owner != &s) {
            return nullptr;
        }
        return &voices[static_cast<std::size_t>(i)];
    }

    // May be called repeatedly: without a voice it only resets the index. Detaching the buffer
    // leaves the pooled source empty for its next owner.
    void Release(AudioSource& s) {
        if (Voice* v = VoiceOf(s)) {
            alSourceStop(v->source);
            alSourcei(v->source, AL_BUFFER, 0);
            v->owner = nullptr;
            v->heldByApplication = false;
            // The index has to be pushed before it is overwritten with -1 below.
            freeVoices.push_back(s.backendState.voice);
        }
        s.backendState.voice = -1;
    }

    // Takes a pooled voice before generating a new one. The pointer returned holds only until the
    // next call that adds a voice.
    Voice* Acquire(AudioSource& s) {
        int index = -1;
        if (!freeVoices.empty()) {
            index = freeVoices.back();
            freeVoices.pop_back();
        } else {
            ALuint source = 0;
            // Clears any older error, so that the check below speaks for alGenSources alone.
            alGetError();
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) {
                if (!warnedNoVoice) {
                    // Silences only the log; later sounds still try to get a voice.
                    warnedNoVoice = true;
                    Log::Warning("the sound device has no free voice: some sounds are not played");
                }
                return nullptr;
            }
            // Everything is heard as if at the listener: two-dimensional, no distance fall-off.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
            voices.push_back(Voice{source});
            index = static_cast<int>(voices.size()) - 1;
        }
        Voice& v = voices[static_cast<std::size_t>(index)];
        v.owner = &s;
        v.heldByApplication = false;
        // A pooled source still carries its last owner's settings; forgetting the cached values
        // makes Apply send all three.
        v.gain = v.pitch = -1.0f;
        v.looping = -1;
        s.backendState.voice = index;
        return &v;
    }

    // The buffer holding the clip, uploaded on first use (a compressed clip is decoded then); 0 when the
    // clip cannot be played.
    ALuint BufferFor(const AudioClip& clip) {
        if (clip.FrameCount() == 0 || clip.sampleRate <= 0 || (clip.channels != 1 && clip.channels != 2)) {
            return 0;
        }
        const std::shared_ptr<const std::vector<short>> samples = clip.Samples();
        // alBufferData reads as many samples as it is told, so the count must match: 1000 stereo
        // frames need exactly 2000 shorts.
        if (!samples || samples->size() != clip.FrameCount() * static_cast<std::size_t>(clip.channels)) {
            return 0;
        }
        // Matched by the address of the sample vector, so clips sharing samples, rate and channel
        // count share one buffer.
        for (const Buffer& b : buffers) {
            if (b.samples == samples && b.sampleRate == clip.sampleRate && b.channels == clip.channels) {
                return b.buffer;
            }
        }
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            return 0;
        }
        // For 1000 stereo frames this is 1000 * 2 * 2 = 4000 bytes.
        const std::size_t bytes = clip.FrameCount() * static_cast<std::size_t>(clip.channels) * sizeof(short);
        alBufferData(buffer, clip.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples->data(),
                     static_cast<ALsizei>(bytes), clip.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            Log::Warning("the sound device refused the clip '" + clip.name + "'");
            return 0;
        }
        buffers.push_back({samples, clip.sampleRate, clip.channels, buffer});
        return buffer;
    }

    // Runs on each Sync of a sounding source, so it calls AL only for values that changed.
    void Apply(Voice& v, const AudioSource& s) {
        if (const float g = Gain(s); g != v.gain) {
            alSourcef(v.source, AL_GAIN, g);
            v.gain = g;
        }
        if (const float p = Pitch(s); p != v.pitch) {
            alSourcef(v.source, AL_PITCH, p);
            v.pitch = p;
        }
        if (const int l = s.loop ? 1 : 0; l != v.looping) {
            alSourcei(v.source, AL_LOOPING, l != 0 ? AL_TRUE : AL_FALSE);
            v.looping = l;
        }
    }

    // Starts the source's clip at its playhead; false when it cannot be played.
    bool Start(AudioSource& s) {
        if (s.clip == nullptr) {
            return false;
        }
        const ALuint buffer = BufferFor(*s.clip);
        if (buffer == 0) {
            return false;
        }
        // A restarted source keeps the voice it already has.
        Voice* v = VoiceOf(s);
        if (v == nullptr && (v = Acquire(s)) == nullptr) {
            return false;
        }
        // AL refuses to change the buffer of a playing or paused source, so the stop comes first.
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
        Apply(*v, s);
        // An offset set on a stopped source takes effect at the next play, hence before
        // alSourcePlay.
        if (s.playhead > 0.0) {
            alSourcef(v->source, AL_SEC_OFFSET, static_cast<float>(s.playhead));
        }
        alSourcePlay(v->source);
        return true;
    }

    // Compares what the source wants with what AL is doing, and acts on the difference.
    void Sync(AudioSource& s) {
        AudioSource::BackendState& state = s.backendState;
        // A changed play count restarts the clip even if the source was already playing at the
        // last Sync.
        const bool restarted = state.seenPlayCount != s.PlayCount();
        state.seenPlayCount = s.PlayCount();
        if (!s.IsPlaying() && !s.IsPaused()) {
            Release(s);
            return;
        }
        Voice* v = VoiceOf(s);
        if (restarted || v == nullptr) {
            if (!Start(s)) {
                // Nothing will be heard, so the source must not look busy for ever.
                Release(s);
                s.FinishedByBackend();
                return;
            }
            // Looked up again because Acquire may have moved the voices in memory.
            v = VoiceOf(s);
        }
        Apply(*v, s);
        ALint alState = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &alState);
        // Start always plays, so a source that is paused when it gets its voice is paused here
        // straight away. Returning early leaves its playhead untouched.
        if (s.IsPaused()) {
            if (alState == AL_PLAYING) {
                alSourcePause(v->source);
            }
            return;
        }
        if (alState == AL_PAUSED) {
            alSourcePlay(v->source);
        } else if (alState != AL_PLAYING) {
            // AL stopped on its own: the clip ran to its end, which a looping voice does not do.
            s.FinishedByBackend();
            Release(s);
            return;
        }
        ALfloat offset = 0.0f;
        alGetSourcef(v->source, AL_SEC_OFFSET, &offset);
        // In seconds, the same unit Start hands back to AL as an offset.
        s.playhead = offset;
    }
};

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Impl> i) : impl(std::move(i)) {}

// Defaulted here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
OpenAlAudioBackend::~OpenAlAudioBackend() = default;

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenDevice() {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (impl->device == nullptr) {
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    // Returning drops impl, whose destructor closes the device already opened.
    if (impl->context == nullptr) {
        return nullptr;
    }
    ALCint frequency = 0;
    alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &frequency);
    impl->sampleRate = frequency;
    impl->MakeCurrent();
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl)));
}

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenLoopback(int sampleRate) {
    // Asked of the null device, since no device is open yet.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        throw std::runtime_error("the OpenAL library has no loopback device (ALC_SOFT_loopback)");
    }
    auto open = Proc<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    auto supported = Proc<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
    auto render = Proc<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
    if (open == nullptr || supported == nullptr || render == nullptr) {
        throw std::runtime_error("the OpenAL library lacks the loopback functions");
    }
    auto impl = std::make_unique<Impl>();
    impl->loopback = true;
    impl->sampleRate = sampleRate;
    impl->renderSamples = render;
    impl->device = open(nullptr);
    if (impl->device == nullptr) {
        throw std::runtime_error("the OpenAL loopback device cannot be opened");
    }
    if (supported(impl->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        throw std::runtime_error("the OpenAL loopback device cannot mix stereo floats at " +
                                 std::to_string(sampleRate) + " Hz");
    }
    // Plain stereo with no head-related filtering and no limiter, so that levels come out as mixed.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    // AL reads the attributes as name and value pairs up to the closing 0.
    impl->context = alcCreateContext(impl->device, attributes);
    if (impl->context == nullptr) {
        throw std::runtime_error("the OpenAL loopback context cannot be created");
    }
    impl->MakeCurrent();
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl)));
}

const char* OpenAlAudioBackend::Name() const {
    return impl->loopback ? "openal-loopback" : "openal";
}

bool OpenAlAudioBackend::IsLoopback() const {
    return impl->loopback;
}

int OpenAlAudioBackend::SampleRate() const {
    return impl->sampleRate;
}

// The listener's gain scales the whole mix, so the master volume needs no part in Gain.
void OpenAlAudioBackend::Update(Engine& engine) {
    impl->MakeCurrent();
    alListenerf(AL_GAIN, AudioListener::Volume(engine));
    for (AudioSource* source : AudioSource::Live(engine)) {
        impl->Sync(*source);
    }
}

void OpenAlAudioBackend::Forget(AudioSource& source) {
    impl->MakeCurrent();
    impl->Release(source);
}

void OpenAlAudioBackend::SetApplicationPaused(bool paused) {
    impl->MakeCurrent();
    for (Impl::Voice& v : impl->voices) {
        if (v.owner == nullptr) {
            continue;
        }
        if (paused) {
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // A second call with true finds the held voices paused and leaves their mark in place.
            if (state == AL_PLAYING) {
                alSourcePause(v.source);
                v.heldByApplication = true;
            }
        } else if (v.heldByApplication) {
            v.heldByApplication = false;
            // The source may have been paused or stopped in the meantime; then the voice stays
            // silent.
            if (v.owner->IsPlaying()) {
                alSourcePlay(v.source);
            }
        }
    }
}

void OpenAlAudioBackend::Render(std::span<float> out) {
    if (!impl->loopback) {
        throw std::logic_error("only a loopback device renders on request");
    }
    impl->MakeCurrent();
    // Two floats make a frame: 882 floats ask for 441 frames. With an odd size the last float is
    // not written.
    impl->renderSamples(impl->device, out.data(), static_cast<ALCsizei>(out.size() / 2));
}

std::unique_ptr<AudioBackend> OpenAudioBackend() {
    if (auto device = OpenAlAudioBackend::OpenDevice()) {
        return device;
    }
    Log::Warning("no sound device could be opened: the game runs without sound");
    return std::make_unique<VirtualAudioBackend>();
}

} // namespace engine
