/*
 * Ties a backend's life to an engine's events: the constructor subscribes three handlers, the
 * destructor removes the same three, and the handlers pass each event on to the backend.
 */
#include "engine/audio/AudioOutput.h"

#include <stdexcept>

#include "engine/AudioSource.h"
#include "engine/Engine.h"

namespace engine {

AudioOutput::AudioOutput(Engine& e, std::unique_ptr<AudioBackend> b) : engine(e), backend(std::move(b)) {
    if (!backend) {
        throw std::invalid_argument("an audio output needs a backend");
    }
    engine.frameFinished += Delegate<void()>::Bind(this, &AudioOutput::OnFrameFinished);
    engine.applicationPauseChanged +=
        Delegate<void(bool)>::Bind(this, &AudioOutput::OnApplicationPauseChanged);
    AudioSource::Destroyed(engine) +=
        Delegate<void(AudioSource&)>::Bind(this, &AudioOutput::OnSourceDestroyed);
    // A pause that began before the subscription is not announced again, so the backend hears of
    // it here.
    if (engine.ApplicationPaused()) {
        backend->SetApplicationPaused(true);
    }
}

AudioOutput::~AudioOutput() {
    engine.frameFinished -= Delegate<void()>::Bind(this, &AudioOutput::OnFrameFinished);
    engine.applicationPauseChanged -=
        Delegate<void(bool)>::Bind(this, &AudioOutput::OnApplicationPauseChanged);
    AudioSource::Destroyed(engine) -=
        Delegate<void(AudioSource&)>::Bind(this, &AudioOutput::OnSourceDestroyed);
    // A later backend starts from a clean slate with the sources that outlive this one.
    for (AudioSource* source : AudioSource::Live(engine)) {
        backend->Forget(*source);
        // Clears what the backend noted on the source, such as the play count it last saw.
        source->backendState = {};
    }
}

void AudioOutput::OnFrameFinished() {
    if (!engine.ApplicationPaused()) {
        backend->Update(engine);
    }
}

void AudioOutput::OnApplicationPauseChanged(bool paused) {
    backend->SetApplicationPaused(paused);
}

void AudioOutput::OnSourceDestroyed(AudioSource& source) {
    // The backend forgets the source first, while the state it keeps there is still intact; only
    // then is that state cleared.
    backend->Forget(source);
    source.backendState = {};
}

} // namespace engine
