// The physics world of an engine: its colliders and the queries on them.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

class Collider;

class PhysicsWorld {
public:
    PhysicsWorld() { colliders.reserve(256); }

    // Appends to `results` (cleared first) every counting collider that the sphere touches, in the order the
    // colliders were created. Returns how many. Allocates nothing while `results` has room.
    int OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results) const;

    // Moves the rigid bodies by one fixed step; the engine calls it after the components' fixed steps.
    void Integrate(float dt);

    void Add(Collider* c) { colliders.push_back(c); }
    void Remove(Collider* c);
    std::size_t ColliderCount() const { return colliders.size(); }

private:
    std::vector<Collider*> colliders;
};

// Static front of the running engine's physics.
class Physics {
public:
    static int OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results);
};

} // namespace engine
