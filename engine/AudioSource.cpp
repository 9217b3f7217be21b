/*
 * Keeps each engine's list of existing audio sources, in creation order, and announces their
 * destruction so that listeners can let go.
 */
#include "engine/AudioSource.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

const std::vector<AudioSource*>& AudioSource::Live() {
    return Engine::Current().registries.liveAudioSources;
}

const std::vector<AudioSource*>& AudioSource::Live(const Engine& engine) {
    return engine.registries.liveAudioSources;
}

Multicast<AudioSource&>& AudioSource::Destroyed(Engine& engine) {
    return engine.registries.audioSourceDestroyed;
}

void AudioSource::OnCreate() {
    GetEngine().registries.liveAudioSources.push_back(this);
}

void AudioSource::OnDestroy() {
    Registries& registries = GetEngine().registries;
    // Taken off the list first, so listeners that walk Live no longer meet this source.
    std::erase(registries.liveAudioSources, this);
    registries.audioSourceDestroyed.Invoke(*this);
}

} // namespace engine
