/*
 * Moves the camera vertically toward its target; OnCreate must run first, as Init and
 * OnFixedUpdate use the transform it stores.
 */
#include "game/CameraFollow.h"

#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace ringfall {

void CameraFollow::OnCreate() {
    refTransform = &GetTransform();
}

void CameraFollow::Init() {
    engine::Vector3 p = refTransform->Position();
    refTransform->SetPosition({p.x, target->Position().y + offsetY, p.z});
}

void CameraFollow::OnFixedUpdate() {
    engine::Vector3 p = refTransform->Position();
    if (p.y <= minYPosition) {
        return;
    }
    engine::Vector3 desired{p.x, target->Position().y + offsetY, p.z};
    // With speed 5 and a 0.02 s step f is 0.1; the clamp keeps a long step from overshooting.
    float f = engine::math::Clamp01(engine::Time::FixedDeltaTime() * speed);
    refTransform->SetPosition(p + (desired - p) * f);
}

} // namespace ringfall
