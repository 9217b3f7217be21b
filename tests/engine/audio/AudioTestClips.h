// Clips made in memory for the audio tests: silence of a given length, or a sine.
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/AudioSource.h"

namespace enginetest {

inline engine::AudioClip SilentClip(std::size_t frames, int sampleRate = 44100) {
    engine::AudioClip clip;
    clip.name = "silence";
    clip.sampleRate = sampleRate;
    clip.channels = 1;
    clip.samples = std::make_shared<std::vector<short>>(frames, short{0});
    return clip;
}

// A mono sine at `amplitude` of full scale.
inline engine::AudioClip SineClip(double frequency, double seconds, double amplitude,
                                  int sampleRate = 44100) {
    auto samples = std::make_shared<std::vector<short>>(static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < samples->size(); ++i) {
        const double phase = 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate;
        (*samples)[i] = static_cast<short>(std::lround(amplitude * 32767.0 * std::sin(phase)));
    }
    engine::AudioClip clip;
    clip.name = "sine";
    clip.sampleRate = sampleRate;
    clip.channels = 1;
    clip.samples = std::move(samples);
    return clip;
}

} // namespace enginetest
