#include "engine/RigidBody.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// What a force in `mode` adds: to the velocity now (`immediate`) or to the acceleration of the next step.
void Apply(Vector3 amount, ForceMode mode, float mass, Vector3& velocity, Vector3& pending) {
    float inverseMass = mass > 0 ? 1.0f / mass : 0.0f;
    switch (mode) {
    case ForceMode::Force:
        pending += amount * inverseMass;
        break;
    case ForceMode::Acceleration:
        pending += amount;
        break;
    case ForceMode::Impulse:
        velocity += amount * inverseMass;
        break;
    case ForceMode::VelocityChange:
        velocity += amount;
        break;
    }
}

float DragFactor(float drag, float dt) {
    return std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
}

} // namespace

void RigidBody::AddForce(Vector3 force, ForceMode mode) {
    // A body the world does not move takes no forces, so nothing is left over for its next activation.
    if (!IsSimulated()) {
        return;
    }
    Apply(force, mode, mass, velocity, pendingAcceleration);
}

void RigidBody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!IsSimulated()) {
        return;
    }
    // The shards are small and roughly round: a unit inertia per unit of mass serves.
    Apply(torque, mode, mass, angularVelocity, pendingAngularAcceleration);
}

void RigidBody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (!IsSimulated()) {
        return;
    }
    Vector3 position = GetTransform().Position();
    float falloff = 1.0f;
    if (explosionRadius > 0) {
        float distance = Vector3::Distance(position, explosionPosition);
        if (distance >= explosionRadius) {
            return;
        }
        falloff = 1.0f - distance / explosionRadius;
    }
    Vector3 away = position - (explosionPosition - Vector3::Up() * upwardsModifier);
    // A body right at the centre has no direction away from it: it is thrown straight up.
    Vector3 direction = away.SqrMagnitude() > 1e-12f ? away.Normalized() : Vector3::Up();
    AddForce(direction * (explosionForce * falloff), mode);
}

void RigidBody::Step(float dt, Vector3 gravity) {
    if (useGravity) {
        velocity += gravity * dt;
    }
    velocity += pendingAcceleration * dt;
    angularVelocity += pendingAngularAcceleration * dt;
    pendingAcceleration = {};
    pendingAngularAcceleration = {};
    velocity *= DragFactor(drag, dt);
    angularVelocity *= DragFactor(angularDrag, dt);

    Transform& t = GetTransform();
    t.SetPosition(t.Position() + velocity * dt);
    float speed = angularVelocity.Magnitude();
    if (speed > 1e-6f) {
        Quaternion turn = Quaternion::AngleAxis(speed * dt * RAD2DEG, angularVelocity / speed);
        t.SetRotation(turn * t.Rotation());
    }
}

void RigidBody::OnCreate() {
    GetEngine().physics.AddBody(this);
}

// A body switched off comes back at rest, as if placed anew: pieces shown and blown apart a second time fly
// from the new push alone, not with the fall they had when they were hidden.
void RigidBody::OnDisable() {
    velocity = {};
    angularVelocity = {};
    pendingAcceleration = {};
    pendingAngularAcceleration = {};
}

void RigidBody::OnDestroy() {
    GetEngine().physics.RemoveBody(this);
}

} // namespace engine
