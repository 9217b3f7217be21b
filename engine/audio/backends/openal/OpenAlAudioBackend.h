// Plays the engine's audio sources on OpenAL Soft: on the default playback device, or on a loopback device
// that needs no sound card and mixes only when asked, the same samples on every run (the one for tests).
#pragma once

#include <memory>
#include <span>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlAudioBackend final : public AudioBackend {
public:
    // The default playback device, or null when none can be opened.
    static std::unique_ptr<OpenAlAudioBackend> OpenDevice();
    // A loopback device that mixes stereo float samples at sampleRate. Throws std::runtime_error when the
    // library cannot loop back.
    static std::unique_ptr<OpenAlAudioBackend> OpenLoopback(int sampleRate = 44100);
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    const char* Name() const override;
    void Update(Engine& engine) override;
    void Forget(AudioSource& source) override;
    void SetApplicationPaused(bool paused) override;

    // Loopback only (std::logic_error otherwise): mixes the next out.size() / 2 frames into out, left and
    // right interleaved, full scale ±1.
    void Render(std::span<float> out);
    bool IsLoopback() const;
    int SampleRate() const;

    struct Impl;

private:
    explicit OpenAlAudioBackend(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl;
};

// The sound of the desktop: the default device or, when none can be opened, the virtual backend after one
// warning, so that the game runs silently.
std::unique_ptr<AudioBackend> OpenAudioBackend();

} // namespace engine
