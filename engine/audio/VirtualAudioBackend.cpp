#include "engine/audio/VirtualAudioBackend.h"

#include <cmath>

#include "engine/AudioSource.h"
#include "engine/Engine.h"

namespace engine {

void VirtualAudioBackend::Update(Engine& engine) {
    const double step = engine.time.unscaledDelta;
    for (AudioSource* source : AudioSource::Live(engine)) {
        AudioSource::BackendState& state = source->backendState;
        const bool started = state.seenPlayCount != source->PlayCount();
        state.seenPlayCount = source->PlayCount();
        if (!source->IsPlaying()) {
            continue;
        }
        const double length = source->clip != nullptr ? source->clip->LengthSeconds() : 0.0;
        if (length <= 0.0) {
            source->FinishedByBackend();
            continue;
        }
        // A device picks a new sound up at the end of the frame that started it: it begins there, at 0.
        if (started) {
            continue;
        }
        // A pitch of 0 holds the sound where it is; playing backwards is not supported.
        source->playhead += step * std::max(0.0, static_cast<double>(source->pitch));
        if (source->playhead >= length) {
            if (source->loop) {
                source->playhead = std::fmod(source->playhead, length);
            } else {
                source->FinishedByBackend();
            }
        }
    }
}

} // namespace engine
