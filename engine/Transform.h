// Placement of a scene object: local position, rotation and scale relative to its parent, and the world
// placement derived from them, kept until something above or here changes.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class SceneObject;

class alignas(64) Transform {
public:
    explicit Transform(SceneObject& owner) : object(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *object; }

    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 p) {
        localPosition = p;
        Changed();
    }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q) {
        localRotation = q.Normalized();
        Changed();
    }
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 deg) {
        localRotation = Quaternion::Euler(deg);
        Changed();
    }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s) {
        localScale = s;
        Changed();
    }

    // A root's world placement is its local one; a child's is kept from the last read until something above
    // or here changes, so reading it again is a load.
    Vector3 Position() const { return parent == nullptr ? localPosition : World().worldPosition; }
    void SetPosition(Vector3 p) {
        if (parent == nullptr) {
            SetLocalPosition(p);
        } else {
            SetWorldPositionUnderParent(p);
        }
    }
    // One world coordinate, the others kept: SetPosition with the position's other two, which for a root
    // changes only that one local coordinate.
    void SetPositionX(float x) {
        if (parent == nullptr) {
            localPosition.x = x;
            Changed();
        } else {
            Vector3 p = World().worldPosition;
            SetWorldPositionUnderParent({x, p.y, p.z});
        }
    }
    void SetPositionY(float y) {
        if (parent == nullptr) {
            localPosition.y = y;
            Changed();
        } else {
            Vector3 p = World().worldPosition;
            SetWorldPositionUnderParent({p.x, y, p.z});
        }
    }
    Quaternion Rotation() const { return parent == nullptr ? localRotation : World().worldRotation; }
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    // The product of the local scales up the hierarchy (exact when rotations do not shear).
    Vector3 LossyScale() const { return parent == nullptr ? localScale : World().worldScale; }

    // Turns by Euler angles in degrees, about the local axes (or the world axes).
    void Rotate(Vector3 eulerDeg, bool worldSpace = false);
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }

    Transform* Parent() const { return parent; }
    // With worldPositionStays the object keeps its world placement; otherwise its local values are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children.size(); }
    Transform& GetChild(std::size_t i) const { return *children.at(i); }
    const std::vector<Transform*>& Children() const { return children; }
    // A direct child by name, active or not; a path "a/b" walks down.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    std::size_t SiblingIndex() const;
    Transform& Root();
    const Transform& Root() const;

private:
    // Brings the kept world placement up to date, and every one above it first: a transform that is not
    // stale never has a stale parent, so marking a change can stop at the first stale transform it meets.
    const Transform& World() const {
        if (stale) {
            Refresh();
        }
        return *this;
    }
    void Refresh() const;
    void Changed() {
        if (!stale) {
            MarkStale();
        }
    }
    void MarkStale();
    void SetWorldPositionUnderParent(Vector3 p);

    friend class SceneObject;
    friend class Engine;

    // What setting a local value reads and writes (the parent, the local values and the stale flag) comes
    // first, in the first cache line of the transform: the tween pass asks for that one line ahead of a
    // tween's turn.
    SceneObject* object;
    Transform* parent = nullptr;
    Vector3 localPosition{};
    Quaternion localRotation{};
    Vector3 localScale{1, 1, 1};
    mutable bool stale = true;
    std::vector<Transform*> children;
    // Derived from the parent's world placement and the local values, computed the way a walk up the
    // hierarchy computes them, so a kept value is bit for bit the one a fresh walk gives.
    mutable Vector3 worldPosition{};
    mutable Quaternion worldRotation{};
    mutable Vector3 worldScale{1, 1, 1};
};

} // namespace engine
