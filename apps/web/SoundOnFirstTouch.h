// The page's sound: kept silent, on the virtual backend that only keeps time (as headless runs do), until the
// player first touches the page or presses a key, then the browser's. The first audio context a page makes
// takes the browser tens of milliseconds to set up, which the start is spared this way, and a page may only
// make a sound after a touch in any case. Every source is brought in line with the device at its first frame
// (the backends follow the sources' state), so a looping sound started before the touch is heard after it.
#pragma once

#include <memory>
#include <utility>

#include "engine/Log.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/audio/backends/openal/OpenAlAudioBackend.h"

namespace web {

class SoundOnFirstTouch final : public engine::AudioBackend {
public:
    const char* Name() const override { return current->Name(); }
    void Update(engine::Engine& engine) override { current->Update(engine); }
    void Forget(engine::AudioSource& source) override { current->Forget(source); }
    void SetApplicationPaused(bool value) override {
        paused = value;
        current->SetApplicationPaused(value);
    }

    // The player's first touch: opens the browser's sound device, once. Without one the game plays on silent.
    void Open() {
        if (opened) {
            return;
        }
        opened = true;
        if (auto device = engine::OpenAlAudioBackend::OpenDevice()) {
            current = std::move(device);
            if (paused) {
                current->SetApplicationPaused(true);
            }
        } else {
            engine::Log::Warning("no sound in this browser: the game runs without sound");
        }
    }
    bool Opened() const { return opened; }

private:
    std::unique_ptr<engine::AudioBackend> current = std::make_unique<engine::VirtualAudioBackend>();
    bool paused = false;
    bool opened = false;
};

} // namespace web
