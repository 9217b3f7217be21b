/*
 * Turns the ball model's height into the shadow's scale, keeping no state between updates.
 */
#include "game/BallShadow.h"

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace ringfall {

void BallShadow::OnUpdate() {
    if (model == nullptr || !(bounceHeight > 0)) {
        return;
    }
    const float up = engine::math::Clamp01((model->LocalPosition().y - restHeight) / bounceHeight);
    // Halfway up, up is 0.5 and r is 0.775 of radius.
    const float r = radius * (1 - (1 - SMALLEST) * up);
    GetTransform().SetLocalScale({r, 1, r});
}

} // namespace ringfall
