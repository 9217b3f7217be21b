#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/RigidBody.h"

namespace engine {

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results) const {
    results.clear();
    for (Collider* c : counting) {
        if (c->OverlapsSphere(center, radius)) {
            results.push_back(c);
        }
    }
    return static_cast<int>(results.size());
}

void PhysicsWorld::Add(Collider* c) {
    c->creationOrder = nextCreationOrder++;
    colliders.push_back(c);
}

bool PhysicsWorld::EarlierCreated(const Collider* a, const Collider* b) {
    return a->creationOrder < b->creationOrder;
}

void PhysicsWorld::StartCounting(Collider* c) {
    auto at = std::lower_bound(counting.begin(), counting.end(), c, EarlierCreated);
    if (at == counting.end() || *at != c) {
        counting.insert(at, c);
    }
}

void PhysicsWorld::StopCounting(Collider* c) {
    auto at = std::lower_bound(counting.begin(), counting.end(), c, EarlierCreated);
    if (at != counting.end() && *at == c) {
        counting.erase(at);
    }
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
    StopCounting(c);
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
void Collider::OnEnable() {
    GetEngine().physics.StartCounting(this);
}
void Collider::OnDisable() {
    GetEngine().physics.StopCounting(this);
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

bool Collider::MayReachInHeight(Vector3 worldCenter, float radius, Vector3 boxCenter, Vector3 boxHalf) const {
    const Transform& t = GetTransform();
    Vector3 s = t.LossyScale();
    // A flat axis leaves nothing to divide by: the local test then sees every point on it, so let it judge.
    if (s.x == 0 || s.y == 0 || s.z == 0) {
        return true;
    }
    // The vertical row of the world rotation, scaled: world height = row . local + position height.
    Quaternion q = t.Rotation();
    Vector3 row{2.0f * (q.x * q.y + q.w * q.z) * s.x, (1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * s.y,
                2.0f * (q.y * q.z - q.w * q.x) * s.z};
    float middle = Vector3::Dot(row, boxCenter) + t.Position().y;
    float reach = std::fabs(row.x) * std::fabs(boxHalf.x) + std::fabs(row.y) * std::fabs(boxHalf.y) +
                  std::fabs(row.z) * std::fabs(boxHalf.z) + std::fabs(radius);
    // The exact test works in local space through the inverse placement; a wide margin for its rounding.
    float margin = 1e-4f * (1.0f + std::fabs(middle) + reach);
    float gap = std::fabs(worldCenter.y - middle);
    // Written so that a NaN anywhere leaves the decision to the exact test.
    return !(gap > reach + margin);
}

bool BoxCollider::OverlapsSphere(Vector3 worldCenter, float r) const {
    Vector3 h = size * 0.5f;
    if (!MayReachInHeight(worldCenter, r, center, h)) {
        return false;
    }
    Vector3 p;
    float lr;
    ToLocal(worldCenter, r, p, lr);
    Vector3 d = p - center;
    Vector3 closest{math::Clamp(d.x, -h.x, h.x), math::Clamp(d.y, -h.y, h.y), math::Clamp(d.z, -h.z, h.z)};
    return (d - closest).SqrMagnitude() <= lr * lr;
}

bool SphereCollider::OverlapsSphere(Vector3 worldCenter, float r) const {
    if (!MayReachInHeight(worldCenter, r, center, {radius, radius, radius})) {
        return false;
    }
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

const RingSegmentCollider::Edges& RingSegmentCollider::CurrentEdges() const {
    // Compared, not trusted: the angles are plain fields a designer may change at any time.
    if (edges.fromStart != startAngle || edges.fromSweep != sweepAngle) {
        float start = startAngle * DEG2RAD;
        float end = (startAngle + sweepAngle) * DEG2RAD;
        const math::SineCosine a = math::SinCos(start), b = math::SinCos(end);
        edges = {startAngle, sweepAngle, a.cos, a.sin, b.cos, b.sin};
    }
    return edges;
}

// The side of each edge a point lies on, read from the cross products (positive: turned from +x towards +z
// past it). Within half a turn the point must be past the start edge and short of the end edge; a wider
// sweep leaves out only what lies strictly inside the narrower gap from the end edge round to the start.
bool RingSegmentCollider::WithinSweep(float x, float z, const Edges& e) const {
    if (sweepAngle >= 360.0f) {
        return true;
    }
    if (!(sweepAngle > 0.0f)) {
        // No width (or less): the edges alone, which on the edge line give the same distance.
        return false;
    }
    float pastStart = e.startX * z - e.startZ * x;
    float beforeEnd = x * e.endZ - z * e.endX;
    if (sweepAngle <= 180.0f) {
        return pastStart >= 0 && beforeEnd >= 0;
    }
    return pastStart >= 0 || beforeEnd >= 0;
}

float RingSegmentCollider::SqrDistanceLocal(Vector3 local) const {
    Vector3 p = local - axisCenter;
    float half = height * 0.5f;
    float dy = std::max(0.0f, std::fabs(p.y) - half);
    const Edges& e = CurrentEdges();
    float dxz2;
    if (WithinSweep(p.x, p.z, e)) {
        float rho = std::sqrt(p.x * p.x + p.z * p.z);
        float dr = rho < innerRadius ? innerRadius - rho : (rho > outerRadius ? rho - outerRadius : 0.0f);
        dxz2 = dr * dr;
    } else {
        // Outside the angular range: the nearest point lies on one of the two radial edges.
        float toStart = SqrDistanceToSegment2D(p.x, p.z, e.startX * innerRadius, e.startZ * innerRadius,
                                               e.startX * outerRadius, e.startZ * outerRadius);
        float toEnd = SqrDistanceToSegment2D(p.x, p.z, e.endX * innerRadius, e.endZ * innerRadius,
                                             e.endX * outerRadius, e.endZ * outerRadius);
        dxz2 = std::min(toStart, toEnd);
    }
    return dxz2 + dy * dy;
}

bool RingSegmentCollider::OverlapsSphere(Vector3 worldCenter, float r) const {
    float rim = std::max(std::fabs(innerRadius), std::fabs(outerRadius));
    if (!MayReachInHeight(worldCenter, r, axisCenter, {rim, height * 0.5f, rim})) {
        return false;
    }
    Vector3 p;
    float lr;
    ToLocal(worldCenter, r, p, lr);
    return SqrDistanceLocal(p) <= lr * lr;
}

} // namespace engine
