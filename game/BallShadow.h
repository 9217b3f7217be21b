// The ball's shadow on the ring it bounces on: a dark, soft-edged oval that stays on the ring while the ball
// rises, shrinking as the ball goes up and growing back as it lands, so it reads as a shadow and never as a
// second ball. Drawing only: it moves nothing the game keeps.
#pragma once

#include "engine/Component.h"

namespace engine {
class Transform;
}

namespace ringfall {

class BallShadow : public engine::Component {
public:
    engine::Transform* model = nullptr; // the bouncing ball model, whose local height is the bounce
    float restHeight = 0;               // the model's local height when it touches the ring
    float bounceHeight = 1;             // the model's local height at the top of the bounce, above rest
    float radius = 0.26f;               // the shadow's radius with the ball on the ring

    static constexpr float SMALLEST = 0.55f; // share of the radius left at the top of the bounce

protected:
    void OnUpdate() override;
};

} // namespace ringfall
