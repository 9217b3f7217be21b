// The physics world of an engine: its colliders and the queries on them, and the rigid bodies it moves.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Collider;
class RigidBody;

class PhysicsWorld {
public:
    PhysicsWorld() {
        colliders.reserve(256);
        counting.reserve(256);
        bodies.reserve(64);
    }

    Vector3 gravity{0, -9.81f, 0};

    // Appends to `results` (cleared first) every counting collider that the sphere touches, in the order the
    // colliders were created. Returns how many. Allocates nothing while `results` has room.
    int OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results) const;

    // Moves the simulated rigid bodies by one fixed step, in the order they were created; the engine calls it
    // after the components' fixed steps.
    void Integrate(float dt);

    void Add(Collider* c);
    void Remove(Collider* c);
    std::size_t ColliderCount() const { return colliders.size(); }
    // A collider starts or stops counting for the queries (enabled on an active object, or no longer).
    void StartCounting(Collider* c);
    void StopCounting(Collider* c);

    void AddBody(RigidBody* b) { bodies.push_back(b); }
    void RemoveBody(RigidBody* b);
    std::size_t BodyCount() const { return bodies.size(); }

private:
    static bool EarlierCreated(const Collider* a, const Collider* b);

    std::vector<Collider*> colliders;
    // The counting colliders, in creation order: the queries pass over these only, so the segments of the
    // rings in flight and the rings waiting in a pool cost nothing.
    std::vector<Collider*> counting;
    std::uint64_t nextCreationOrder = 0;
    std::vector<RigidBody*> bodies;
};

// Static front of the running engine's physics.
class Physics {
public:
    static int OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results);
};

} // namespace engine
