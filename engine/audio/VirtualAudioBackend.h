// The backend for headless runs and machines without a sound card: it plays nothing but keeps time, moving
// each playing source's playhead by the frame's unscaled time × its pitch and ending sources at their clip's
// end.
#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

class VirtualAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "virtual"; }
    void Update(Engine& engine) override;
};

} // namespace engine
