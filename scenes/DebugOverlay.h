// A panel for the people who build levels and tune the game, over everything else: the frame time, the draw
// calls, the tweens registered and their high-water mark, the pools' sizes and the ring under the ball with
// its bytes. Hidden until toggled (F3 on the desktop); it survives scene loads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"

namespace engine {
class Engine;
class SceneObject;
class Text;
} // namespace engine

namespace ringfall {

class DebugOverlay : public engine::Component {
public:
    enum Line { FRAME, DRAW_CALLS, TWEENS, POOLS, RING, LINE_COUNT };

    // The panel that shows and hides; the lines' texts, one per Line.
    engine::SceneObject* panel = nullptr;
    std::array<engine::Text*, LINE_COUNT> lines{};
    // The draw calls of the last frame, when the front door's renderer counts them; unset shows "-".
    std::function<int()> drawCalls;

    // Shown from the start when this environment variable is "1": headless runs and their screenshots.
    static constexpr const char* SHOW_VARIABLE = "RINGFALL_DEBUG_OVERLAY";

    void Toggle() { SetVisible(!Visible()); }
    void SetVisible(bool visible);
    bool Visible() const;
    // The most tweens registered at once, as seen once a frame after the tween pass.
    int TweensHighWater() const { return tweensHighWater; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    // What the lines show, kept to rewrite a line only when its value changes.
    struct Shown {
        int frameMicros = -1;
        int drawCalls = -2;
        int tweens = -1;
        int tweensHighWater = -1;
        int ringsInUse = -1, ringsMade = -1, burstsMade = -1;
        int ring = -2, ringCount = -1;
        const void* ringBytes = nullptr;
    };
    void Refresh();
    void Write(Line line, const char* text, int length);

    Shown shown;
    int tweensHighWater = 0;
};

// The overlay on a canvas of its own, above every other. Call once, from the start-up scene.
DebugOverlay& BuildDebugOverlay(engine::Engine& engine);

} // namespace ringfall
