// Colliders: shapes on scene objects that physics queries find. A collider counts while it is enabled and its
// object is active in the hierarchy; its tag is its object's tag.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class PhysicsWorld;

class Collider : public Component {
public:
    // Whether a sphere given in world space touches the shape.
    virtual bool OverlapsSphere(Vector3 worldCenter, float radius) const = 0;

protected:
    void OnCreate() override;
    // The world keeps the counting colliders in a list of their own; these keep it up to date.
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() override;
    // Centre and radius of a world sphere in this object's local space (radius by the largest scale axis).
    void ToLocal(Vector3 worldCenter, float radius, Vector3& localCenter, float& localRadius) const;
    // False when a world sphere is certainly too high or too low to touch anything inside the local box
    // around `boxCenter` with half extents `boxHalf`: a few multiplications on the kept world placement that
    // spare the exact test for the colliders on the other levels of a stack. True when it cannot tell.
    bool MayReachInHeight(Vector3 worldCenter, float radius, Vector3 boxCenter, Vector3 boxHalf) const;

private:
    friend class PhysicsWorld;
    // Place in the order the world's colliders were created in, which its queries report them in.
    std::uint64_t creationOrder = 0;
};

// An axis-aligned box in the object's local space.
class BoxCollider : public Collider {
public:
    Vector3 center{};
    Vector3 size{1, 1, 1};
    bool OverlapsSphere(Vector3 worldCenter, float radius) const override;
};

class SphereCollider : public Collider {
public:
    Vector3 center{};
    float radius = 0.5f;
    bool OverlapsSphere(Vector3 worldCenter, float r) const override;
};

// A ring segment: the prism over an annular sector in the object's local xz plane around the vertical axis
// through axisCenter, between innerRadius and outerRadius, from startAngle over sweepAngle degrees (angles
// measured from local +x towards local +z), and `height` thick around the axis centre's height. A segment
// object usually sits at its own centroid, with the ring's axis beside it.
class RingSegmentCollider : public Collider {
public:
    Vector3 axisCenter{};
    float innerRadius = 0.5f;
    float outerRadius = 1.5f;
    float startAngle = 0;
    float sweepAngle = 45;
    float height = 0.2f;
    bool OverlapsSphere(Vector3 worldCenter, float radius) const override;
    // Squared distance from a local point to the shape (0 inside).
    float SqrDistanceLocal(Vector3 p) const;

private:
    // Unit vectors along the two radial edges, kept for the angles they were made from: whether a point lies
    // within the sweep is read from its side of each edge, without an arc tangent.
    struct Edges {
        float fromStart = std::numeric_limits<float>::quiet_NaN();
        float fromSweep = std::numeric_limits<float>::quiet_NaN();
        float startX = 1, startZ = 0, endX = 1, endZ = 0;
    };
    const Edges& CurrentEdges() const;
    bool WithinSweep(float x, float z, const Edges& e) const;
    mutable Edges edges;
};

} // namespace engine
