// The look of the world that belongs to no single object: the fog that fades the lower part of the tower
// into the background. Set by the scene; read by the render list each frame.
#pragma once

#include "engine/Math.h"

namespace engine {

struct FogSettings {
    bool enabled = true;
    // Heights below the camera where the fog begins and where it reaches its full strength: the camera
    // follows the ball from above, so what lies far below it is the bottom of the tower.
    float startBelowCamera = 4.5f;
    float endBelowCamera = 10.0f;
    float strength = 0.75f; // share of the fog colour at full strength
    // By default the camera's background, which is also the bottom colour of a gradient backdrop.
    bool useBackground = true;
    Color color = Color::Black();
};

struct RenderSettings {
    static FogSettings fog;
};

} // namespace engine
