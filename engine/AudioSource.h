// An audio source: what it plays and how. Playback itself belongs to the audio backend, which reads and
// advances this state once a frame; without one, a playing source simply stays playing until stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Delegate.h"

namespace engine {

// What turns a compressed clip into samples, once, when they are first wanted: a run that never plays a
// sound never pays for decoding it.
class AudioClipDecoder {
public:
    virtual ~AudioClipDecoder() = default;
    // The decoded samples, the same vector on every call; null when the data cannot be decoded (the
    // decoder says so once, naming the file).
    virtual std::shared_ptr<const std::vector<short>> Samples() = 0;
};

// One sound, mono or stereo, 16-bit, interleaved: its PCM samples, or for a clip read from a compressed
// file its length (known from the file without decoding) and the decoder of its samples.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::shared_ptr<const std::vector<short>> samples;
    std::size_t encodedFrames = 0;
    std::shared_ptr<AudioClipDecoder> decoder;

    // The samples, decoded now if they were not yet; null when there are none or they cannot be decoded.
    // Backends that play the sound call this; the length below never decodes.
    std::shared_ptr<const std::vector<short>> Samples() const {
        if (samples || !decoder) {
            return samples;
        }
        return decoder->Samples();
    }
    std::size_t FrameCount() const {
        if (!samples && decoder) {
            return encodedFrames;
        }
        return samples && channels > 0 ? samples->size() / static_cast<std::size_t>(channels) : 0;
    }
    // Seconds at pitch 1; double so that backends end a clip on the same frame every run.
    double LengthSeconds() const {
        return sampleRate > 0 ? static_cast<double>(FrameCount()) / static_cast<double>(sampleRate) : 0.0;
    }
    float Length() const { return static_cast<float>(LengthSeconds()); }
};

class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f; // 0: 2D, 1: fully 3D
    bool mute = false;
    bool playOnAwake = true;
    std::string mixerGroup;

    // Starts the clip from its beginning, also when it is already playing. Without a clip, or on a source
    // that is not active and enabled, there is nothing to hear: the source stops instead.
    void Play() {
        if (clip == nullptr || !IsActiveAndEnabled()) {
            Stop();
            return;
        }
        playing = true;
        paused = false;
        playhead = 0;
        ++playCount;
    }
    void Stop() {
        playing = false;
        paused = false;
        playhead = 0;
    }
    void Pause() {
        if (playing) {
            playing = false;
            paused = true;
        }
    }
    void UnPause() {
        if (paused) {
            playing = true;
            paused = false;
        }
    }
    bool IsPlaying() const { return playing; }
    bool IsPaused() const { return paused; }
    // Seconds into the clip; the backend advances it.
    double playhead = 0;
    // The backend ends a non-looping source that ran past its clip.
    void FinishedByBackend() {
        playing = false;
        paused = false;
        playhead = 0;
    }

    // --- for audio backends
    // Rises with every Play, so a backend that looks once a frame still sees a restart within the frame.
    std::uint32_t PlayCount() const { return playCount; }
    // What a backend remembers of this source between its updates; a backend resets it when it lets go.
    struct BackendState {
        int voice = -1;
        std::uint32_t seenPlayCount = 0;
    };
    BackendState backendState;
    // Every source whose OnCreate ran and that is not destroyed yet, in creation order: of the current
    // engine, or of the one given.
    static const std::vector<AudioSource*>& Live();
    static const std::vector<AudioSource*>& Live(const Engine& engine);
    // Raised from the OnDestroy of a source of the engine, so that a backend lets go of what played it.
    static Multicast<AudioSource&>& Destroyed(Engine& engine);

protected:
    void OnCreate() override;
    void OnEnable() override {
        if (playOnAwake && clip != nullptr) {
            Play();
        }
    }
    // A source on an object switched off is not heard; switching it on again starts afresh.
    void OnDisable() override { Stop(); }
    void OnDestroy() override;

private:
    bool playing = false;
    bool paused = false;
    std::uint32_t playCount = 0;
};

} // namespace engine
