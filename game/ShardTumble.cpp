/*
 * Collects the rigid bodies beneath the object at creation. Each enabling fixes the floor height
 * from the object's position at that moment and sets every shard spinning. Each fixed step then
 * takes the active shards that are over the ring and at or below the floor, lifts them onto it,
 * turns their fall into a bounce and damps their slide.
 */
#include "game/ShardTumble.h"

#include <algorithm>

#include "engine/Math.h"
#include "engine/RigidBody.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace ringfall {

void ShardTumble::OnCreate() {
    Object().GetComponentsInChildren(shards, true);
}

void ShardTumble::OnEnable() {
    floorY = GetTransform().Position().y - floorDepth;
    // Each shard turns about its own tilted axis, so the pieces do not spin in step.
    for (std::size_t i = 0; i < shards.size(); ++i) {
        float a = 2.4f * static_cast<float>(i);
        const engine::math::SineCosine turn = engine::math::SinCos(a);
        engine::Vector3 axis{turn.cos, 0.8f, turn.sin};
        shards[i]->angularDrag = 0;
        shards[i]->angularVelocity = axis.Normalized() * spinRate;
    }
}

void ShardTumble::OnFixedUpdate() {
    // The clamp keeps a long step from reversing the slide.
    float keep = std::clamp(1.0f - friction * engine::Time::FixedDeltaTime(), 0.0f, 1.0f);
    for (engine::RigidBody* body : shards) {
        if (!body->IsActiveAndEnabled()) {
            continue;
        }
        engine::Transform& t = body->GetTransform();
        engine::Vector3 p = t.Position();
        bool overRing = p.x * p.x + p.z * p.z <= floorRadius * floorRadius;
        if (!overRing || p.y > floorY) {
            continue;
        }
        t.SetPosition({p.x, floorY, p.z});
        engine::Vector3 v = body->velocity;
        // A fall at -2 becomes a rise at 0.7 with bounce 0.35.
        body->velocity = {v.x * keep, v.y < 0 ? -v.y * bounce : v.y, v.z * keep};
    }
}

} // namespace ringfall
