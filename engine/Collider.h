// Colliders: shapes on scene objects that physics queries find. A collider counts while it is enabled and its
// object is active in the hierarchy; its tag is its object's tag.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Collider : public Component {
public:
    // Whether a sphere given in world space touches the shape.
    virtual bool OverlapsSphere(Vector3 worldCenter, float radius) const = 0;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    // Centre and radius of a world sphere in this object's local space (radius by the largest scale axis).
    void ToLocal(Vector3 worldCenter, float radius, Vector3& localCenter, float& localRadius) const;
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
};

} // namespace engine
