// What plays the audio sources of an engine: a sound device, or the virtual backend that only keeps time.
// An AudioOutput drives it; game code never talks to a backend.
#pragma once

namespace engine {

class AudioSource;
class Engine;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* Name() const = 0;
    // Once a frame, after the frame's game code: brings playback in line with every live source of the
    // engine (started, stopped, paused, volume, pitch, loop) and ends the sources that ran out.
    virtual void Update(Engine& engine) = 0;
    // The source is being destroyed; whatever plays it must stop and forget it.
    virtual void Forget(AudioSource& /*source*/) {}
    // The application went to the background (true) or came back (false): nothing may be heard meanwhile.
    virtual void SetApplicationPaused(bool /*paused*/) {}
};

} // namespace engine
