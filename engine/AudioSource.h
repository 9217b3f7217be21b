// An audio source: what it plays and how. Playback itself belongs to the audio backend, which reads and
// advances this state; without one, a playing source simply stays playing until stopped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

// PCM samples of one sound, mono or stereo, 16-bit.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::shared_ptr<const std::vector<short>> samples;
    float Length() const {
        return samples && sampleRate > 0 && channels > 0
                   ? static_cast<float>(samples->size()) / static_cast<float>(sampleRate * channels)
                   : 0.0f;
    }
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

    void Play() {
        playing = true;
        paused = false;
        playhead = 0;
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

protected:
    void OnEnable() override {
        if (playOnAwake && clip != nullptr && !playedOnAwake) {
            playedOnAwake = true;
            Play();
        }
    }

private:
    bool playing = false;
    bool paused = false;
    bool playedOnAwake = false;
};

} // namespace engine
