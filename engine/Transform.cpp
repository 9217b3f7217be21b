/*
 * Derives world placement from local placement and the parent chain, caching the result until
 * something above or at the transform changes. Setters that take world values convert them into
 * the parent's space and store only local ones. SetParent keeps both sides of the link, the parent
 * pointer and the parent's child list, in step.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/SceneObject.h"

namespace engine {

static Vector3 SafeDivide(Vector3 a, Vector3 b) {
    // An axis scaled to zero cannot be undone, so it yields 0 instead of infinity or NaN.
    auto d = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

void Transform::Refresh() const {
    if (parent == nullptr) {
        worldPosition = localPosition;
        worldRotation = localRotation;
        worldScale = localScale;
    } else {
        const Transform& p = parent->World();
        // The operations of a walk up the hierarchy, in its order: rotation, scale, then the point placed by
        // the parent's rotation, scale and position.
        worldRotation = (p.worldRotation * localRotation).Normalized();
        worldScale = Vector3::Scale(p.worldScale, localScale);
        // With an unrotated parent at (10, 0, 0) and scale 2, local (1, 0, 0) lands at (12, 0, 0).
        worldPosition = p.worldRotation * Vector3::Scale(p.worldScale, localPosition) + p.worldPosition;
    }
    stale = false;
}

void Transform::MarkStale() {
    stale = true;
    for (Transform* c : children) {
        // Skipping a stale child relies on its whole subtree being stale already.
        if (!c->stale) {
            c->MarkStale();
        }
    }
}

// Requires a parent; the pointer is used unchecked.
void Transform::SetWorldPositionUnderParent(Vector3 p) {
    SetLocalPosition(parent->InverseTransformPoint(p));
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(parent != nullptr ? parent->Rotation().Inverse() * q : q);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return Rotation() * Vector3::Scale(LossyScale(), local) + Position();
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint in reverse order: position, rotation, then scale.
    return SafeDivide(Rotation().Inverse() * (world - Position()), LossyScale());
}

void Transform::Rotate(Vector3 eulerDeg, bool worldSpace) {
    Quaternion q = Quaternion::Euler(eulerDeg);
    if (worldSpace) {
        SetRotation(q * Rotation());
    } else {
        SetLocalRotation(localRotation * q);
    }
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk starts at this transform, so it counts as a child of itself, and SetParent thereby
    // also refuses a transform as its own parent.
    for (const Transform* t = this; t != nullptr; t = t->parent) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) {
        return;
    }
    // A cycle would leave Root and IsChildOf walking forever.
    if (newParent != nullptr && newParent->IsChildOf(*this)) {
        throw std::invalid_argument("cannot parent '" + object->name + "' under its own descendant '" +
                                    newParent->object->name + "'");
    }
    // Read before the link changes, while they still reflect the old parent.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    if (parent != nullptr) {
        auto& sib = parent->children;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parent = newParent;
    if (parent != nullptr) {
        parent->children.push_back(this);
    }
    // Every placement below was derived from the old parent's.
    Changed();
    if (worldPositionStays) {
        SetRotation(worldRot);
        SetPosition(worldPos);
        // World scale 2 under a parent of scale 4 becomes local scale 0.5.
        SetLocalScale(parent != nullptr ? SafeDivide(worldScale, parent->LossyScale()) : worldScale);
    }
    object->OnParentChanged();
}

Transform* Transform::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children) {
        if (c->object->name == head) {
            // Only the first child with a matching name is followed, even if a later namesake
            // holds the rest of the path.
            return slash == std::string_view::npos ? c : c->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

std::size_t Transform::SiblingIndex() const {
    if (parent == nullptr) {
        return 0;
    }
    auto& sib = parent->children;
    return static_cast<std::size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent != nullptr) {
        t = t->parent;
    }
    return *t;
}

} // namespace engine

namespace engine {
const Transform& Transform::Root() const {
    const Transform* t = this;
    while (t->parent != nullptr) {
        t = t->parent;
    }
    return *t;
}
} // namespace engine
