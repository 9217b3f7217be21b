// A camera: where the world is seen from and how it is projected onto the 1080x1920 portrait reference
// screen (pixels, origin at the bottom left). It looks along its object's forward axis, up along its up axis.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
public:
    static constexpr float REFERENCE_WIDTH = 1080.0f;
    static constexpr float REFERENCE_HEIGHT = 1920.0f;

    bool orthographic = false;
    float fieldOfView = 60.0f;     // vertical, degrees, for the perspective projection
    float orthographicSize = 5.0f; // half the visible height in world units, for the orthographic one
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    float pixelWidth = REFERENCE_WIDTH;
    float pixelHeight = REFERENCE_HEIGHT;

    float Aspect() const { return pixelHeight > 0 ? pixelWidth / pixelHeight : 1.0f; }

    // Screen pixels in x and y; z is the distance in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The inverse: the world point at depth z in front of the camera under screen pixel (x, y).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    // The first enabled camera on an active object tagged "MainCamera", in the order they were enabled;
    // null when there is none. Of the current engine, or of the one given.
    static Camera* Main();
    static Camera* Main(const Engine& engine);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Half the visible height at depth z.
    float HalfHeightAt(float z) const;
};

} // namespace engine
