// Keeps the broken ball's shards in view for as long as they are shown: each spins at its own steady rate,
// and while it is over the ring it broke on it lands on that ring's face, bounces and slides to rest there
// instead of falling out of the picture.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class RigidBody;
}

namespace ringfall {

class ShardTumble : public engine::Component {
public:
    // Designer values: the ring face below the shattered model's pivot (the ball's centre at death), and
    // the ring's outer radius around the tower's axis, past which a shard falls freely.
    float floorDepth = 0.26f;
    float floorRadius = 1.6f;
    float spinRate = 9.0f; // radians per second
    float bounce = 0.35f;  // share of the fall speed kept upwards at a landing
    float friction = 3.0f; // share of the sliding speed lost per second on the ring

    std::vector<engine::RigidBody*> shards; // found on creation

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    float floorY = 0;
};

} // namespace ringfall
