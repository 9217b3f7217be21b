// A rigid body: lets the physics world move its object on every fixed step under gravity, the forces and
// impulses it is given and its own velocity and spin. Bodies fly freely: collisions are not simulated.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// How a force given to a body acts: over the next fixed step (Force, Acceleration) or at once (Impulse,
// VelocityChange); the first of each pair is divided by the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class RigidBody : public Component {
public:
    float mass = 1.0f;
    // Fraction of the velocity (and of the spin) lost per second.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // A kinematic body is moved only by game code: the world leaves it where it is.
    bool isKinematic = false;
    // World units per second, world axes.
    Vector3 velocity{};
    // Radians per second about the world axes.
    Vector3 angularVelocity{};

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `explosionPosition`, at full strength at the centre and linearly less up to
    // nothing at `explosionRadius` (a radius of 0 or less reaches everywhere at full strength). The direction
    // is taken from a centre moved down by `upwardsModifier`, which tilts the push upwards.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // The world calls this once per fixed step for every simulated body.
    void Step(float dt, Vector3 gravity);
    // Whether the world moves this body: enabled, on an active object, and not kinematic.
    bool IsSimulated() const { return IsActiveAndEnabled() && !isKinematic; }

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Forces and torques gathered since the last step, as accelerations.
    Vector3 pendingAcceleration{};
    Vector3 pendingAngularAcceleration{};
};

} // namespace engine
