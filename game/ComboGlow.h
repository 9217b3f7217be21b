// Makes a reached combo plain to see: a glow around the combo bar that pulses while the ball ignores
// obstacles, and is gone otherwise.
#pragma once

#include "engine/Component.h"

namespace engine {
class Image;
}

namespace ringfall {

class PlayerController;

class ComboGlow : public engine::Component {
public:
    PlayerController* playerController = nullptr;
    engine::Image* glow = nullptr; // starts inactive; its colour's alpha is the brightest of the pulse

    static constexpr float PULSE_PER_SECOND = 3.0f;
    static constexpr float DIMMEST = 0.45f; // share of the brightest alpha

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    float brightest = 1;
};

} // namespace ringfall
