// The primary pointer: touch or mouse, reduced to one finger. Front doors and scripts queue raw events;
// the engine applies them at the start of each frame, so a press and a release in the same frame are both
// seen in that frame.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

class PointerState {
public:
    enum class EventType { Down, Up, Move };
    struct Event {
        EventType type;
        Vector2 position;
    };

    void QueueDown(Vector2 screenPosition) { pending.push_back({EventType::Down, screenPosition}); }
    void QueueUp(Vector2 screenPosition) { pending.push_back({EventType::Up, screenPosition}); }
    void QueueUp() { pending.push_back({EventType::Up, position}); }
    void QueueMove(Vector2 screenPosition) { pending.push_back({EventType::Move, screenPosition}); }

    // Start of a frame: clears the one-frame flags and applies the queued events.
    void Poll();

    bool WentDown() const { return wentDown; }
    bool WentUp() const { return wentUp; }
    bool Held() const { return held; }
    Vector2 Position() const { return position; }

private:
    std::vector<Event> pending;
    bool wentDown = false;
    bool wentUp = false;
    bool held = false;
    Vector2 position{};
};

// Static front of the running engine's pointer. Screen positions are in pixels, origin at the bottom left.
class Input {
public:
    static bool GetPointerDown();
    static bool GetPointerUp();
    static bool GetPointer();
    static Vector2 PointerPosition();
};

} // namespace engine
