#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/RigidBody.h"

namespace engine {

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results) const {
    results.clear();
    for (Collider* c : colliders) {
        if (c->IsActiveAndEnabled() && c->OverlapsSphere(center, radius)) {
            results.push_back(c);
        }
    }
    return static_cast<int>(results.size());
}

void PhysicsWorld::Integrate(float dt) {
    for (RigidBody* b : bodies) {
        if (b->IsSimulated()) {
            b->Step(dt, gravity);
        }
    }
}

void PhysicsWorld::RemoveBody(RigidBody* b) {
    auto it = std::find(bodies.begin(), bodies.end(), b);
    if (it != bodies.end()) {
        bodies.erase(it);
    }
}

void PhysicsWorld::Remove(Collider* c) {
    auto it = std::find(colliders.begin(), colliders.end(), c);
    if (it != colliders.end()) {
        colliders.erase(it);
    }
}

int Physics::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results) {
    return Engine::Current().physics.OverlapSphere(center, radius, results);
}

void Collider::OnCreate() {
    GetEngine().physics.Add(this);
}
void Collider::OnDestroy() {
    GetEngine().physics.Remove(this);
}

void Collider::ToLocal(Vector3 worldCenter, float radius, Vector3& localCenter, float& localRadius) const {
    const Transform& t = GetTransform();
    localCenter = t.InverseTransformPoint(worldCenter);
    Vector3 s = t.LossyScale();
    float largest = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    localRadius = largest > 0 ? radius / largest : radius;
}

bool BoxCollider::OverlapsSphere(Vector3 worldCenter, float r) const {
    Vector3 p;
    float lr;
    ToLocal(worldCenter, r, p, lr);
    Vector3 h = size * 0.5f;
    Vector3 d = p - center;
    Vector3 closest{math::Clamp(d.x, -h.x, h.x), math::Clamp(d.y, -h.y, h.y), math::Clamp(d.z, -h.z, h.z)};
    return (d - closest).SqrMagnitude() <= lr * lr;
}

bool SphereCollider::OverlapsSphere(Vector3 worldCenter, float r) const {
    Vector3 p;
    float lr;
    ToLocal(worldCenter, r, p, lr);
    float sum = radius + lr;
    return (p - center).SqrMagnitude() <= sum * sum;
}

static float SqrDistanceToSegment2D(float px, float pz, float ax, float az, float bx, float bz) {
    float vx = bx - ax, vz = bz - az;
    float len2 = vx * vx + vz * vz;
    float t = len2 > 0 ? math::Clamp01(((px - ax) * vx + (pz - az) * vz) / len2) : 0.0f;
    float cx = ax + vx * t - px, cz = az + vz * t - pz;
    return cx * cx + cz * cz;
}

float RingSegmentCollider::SqrDistanceLocal(Vector3 local) const {
    Vector3 p = local - axisCenter;
    float half = height * 0.5f;
    float dy = std::max(0.0f, std::fabs(p.y) - half);
    float rho = std::sqrt(p.x * p.x + p.z * p.z);
    float angle = std::atan2(p.z, p.x) * RAD2DEG;
    float rel = std::fmod(angle - startAngle, 360.0f);
    if (rel < 0) {
        rel += 360.0f;
    }
    float dxz2;
    if (rel <= sweepAngle) {
        float dr = rho < innerRadius ? innerRadius - rho : (rho > outerRadius ? rho - outerRadius : 0.0f);
        dxz2 = dr * dr;
    } else {
        // Outside the angular range: the nearest point lies on one of the two radial edges.
        auto edge = [&](float deg) {
            float c = std::cos(deg * DEG2RAD), s = std::sin(deg * DEG2RAD);
            return SqrDistanceToSegment2D(p.x, p.z, c * innerRadius, s * innerRadius, c * outerRadius,
                                          s * outerRadius);
        };
        dxz2 = std::min(edge(startAngle), edge(startAngle + sweepAngle));
    }
    return dxz2 + dy * dy;
}

bool RingSegmentCollider::OverlapsSphere(Vector3 worldCenter, float r) const {
    Vector3 p;
    float lr;
    ToLocal(worldCenter, r, p, lr);
    return SqrDistanceLocal(p) <= lr * lr;
}

} // namespace engine
