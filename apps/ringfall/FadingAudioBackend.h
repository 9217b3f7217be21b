// The sound device as the window plays it: what it plays rises from silence over a few frames when the
// window comes back (see ListenerFade), so that the voices paused mid-sound do not click as they go on.
#pragma once

#include <memory>
#include <utility>

#include "apps/ringfall/ListenerFade.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"

namespace desktop {

class FadingAudioBackend final : public engine::AudioBackend {
public:
    // `silenceDevice` sets the device's own output gain to 0 at once.
    FadingAudioBackend(std::unique_ptr<engine::AudioBackend> device, void (*silenceDevice)())
        : inner(std::move(device)), silence(silenceDevice) {}

    const char* Name() const override { return inner->Name(); }

    void Update(engine::Engine& engine) override {
        // The device takes the listener volume as its gain in one step; handing it the faded value for that
        // step, and restoring the game's own value straight after, leaves no moment at which the unfaded
        // gain could be mixed, and the game never sees the factor.
        const float volume = engine::AudioListener::Volume(engine);
        engine::AudioListener::SetVolume(engine, volume * fade.Advance());
        inner->Update(engine);
        engine::AudioListener::SetVolume(engine, volume);
    }

    void Forget(engine::AudioSource& source) override { inner->Forget(source); }

    void SetApplicationPaused(bool paused) override {
        if (!paused) {
            // Silent before the paused voices play on; the next updates raise the gain.
            fade.Silence();
            silence();
        }
        inner->SetApplicationPaused(paused);
    }

private:
    std::unique_ptr<engine::AudioBackend> inner;
    void (*silence)();
    ListenerFade fade;
};

} // namespace desktop
