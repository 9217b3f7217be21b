// Keeps the camera a fixed height above the ball and lets it glide after it down the tower; once the camera
// is at or below its floor height it stays where it is.
#pragma once

#include "engine/Component.h"

namespace engine {
class Transform;
}

namespace ringfall {

class CameraFollow : public engine::Component {
public:
    engine::Transform* target = nullptr;
    float offsetY = 2.0f;
    float speed = 5.0f; // share of the gap closed per second
    float minYPosition = 5.0f;
    engine::Transform* refTransform = nullptr;

    // Snaps the camera to its height above the target, whatever the floor; x and z stay.
    void Init();

protected:
    void OnCreate() override;
    void OnFixedUpdate() override;
};

} // namespace ringfall
