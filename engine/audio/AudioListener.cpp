/*
 * Reads and writes the volume held in an engine's registries, with the current engine as the
 * default.
 */
#include "engine/audio/AudioListener.h"

#include "engine/Engine.h"

namespace engine {

float AudioListener::Volume() {
    return Volume(Engine::Current());
}

void AudioListener::SetVolume(float value) {
    SetVolume(Engine::Current(), value);
}

float AudioListener::Volume(const Engine& engine) {
    return engine.registries.listenerVolume;
}

void AudioListener::SetVolume(Engine& engine, float value) {
    // NaN fails the comparison too and becomes 0; nothing caps values above 1.
    engine.registries.listenerVolume = value > 0.0f ? value : 0.0f;
}

} // namespace engine
