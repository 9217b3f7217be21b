/*
 * Converts points between world space and screen pixels by way of camera space, where HalfHeightAt
 * gives the visible extent at a depth, and keeps the list of enabled cameras that Main searches.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace engine {

float Camera::HalfHeightAt(float z) const {
    // In perspective the visible half height grows with depth: a 90 degree field of view at depth
    // 10 gives 10. An orthographic view ignores depth.
    return orthographic ? orthographicSize : math::Tan(fieldOfView * 0.5f * DEG2RAD) * z;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform& t = GetTransform();
    // Scale plays no part in what a camera sees.
    Vector3 view = t.Rotation().Inverse() * (world - t.Position());
    float halfHeight = HalfHeightAt(view.z);
    // In perspective a point level with the camera leaves no height to divide by, so it maps to
    // the screen's centre.
    if (halfHeight == 0) {
        return {pixelWidth * 0.5f, pixelHeight * 0.5f, view.z};
    }
    float ndcY = view.y / halfHeight;
    float ndcX = view.x / (halfHeight * Aspect());
    return {(ndcX + 1) * 0.5f * pixelWidth, (ndcY + 1) * 0.5f * pixelHeight, view.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float halfHeight = HalfHeightAt(screen.z);
    float ndcX = pixelWidth > 0 ? screen.x / pixelWidth * 2 - 1 : 0;
    float ndcY = pixelHeight > 0 ? screen.y / pixelHeight * 2 - 1 : 0;
    Vector3 view{ndcX * halfHeight * Aspect(), ndcY * halfHeight, screen.z};
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * view;
}

Camera* Camera::Main() {
    return Main(Engine::Current());
}

Camera* Camera::Main(const Engine& engine) {
    // Cameras join at the end when enabled, so of several tagged ones the longest enabled wins.
    for (Camera* c : engine.registries.enabledCameras) {
        if (c->Object().CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

void Camera::OnEnable() {
    GetEngine().registries.enabledCameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(GetEngine().registries.enabledCameras, this);
}

} // namespace engine
