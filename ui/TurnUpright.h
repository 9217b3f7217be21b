// A phone held sideways gets a screen that asks to turn it upright: the game is laid out for portrait, and a
// landscape phone is too short for its buttons. A desktop window or a browser of any shape plays on: what
// tells them apart is the screen's short side in density-independent pixels.
#pragma once

#include "engine/Component.h"

namespace engine {
class SceneObject;
struct ScreenState;
} // namespace engine

namespace ringfall {

class TurnUpright : public engine::Component {
public:
    // A landscape screen whose height is under this many density-independent pixels is a phone on its side.
    static constexpr float PHONE_SHORT_SIDE = 500;

    // Shown while the screen is a phone on its side; it covers the game and takes every press.
    engine::SceneObject* screen = nullptr;

    static bool Needed(const engine::ScreenState& screen);

protected:
    void OnUpdate() override;
};

} // namespace ringfall
