// Connects an audio backend to an engine: it updates the backend at the end of every frame the application
// is in front, and tells it of the application pause and of destroyed sources. Destroy it before the engine.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioSource;
class Engine;

class AudioOutput {
public:
    AudioOutput(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    AudioBackend& Backend() { return *backend; }

private:
    void OnFrameFinished();
    void OnApplicationPauseChanged(bool paused);
    void OnSourceDestroyed(AudioSource& source);

    Engine& engine;
    std::unique_ptr<AudioBackend> backend;
};

} // namespace engine
