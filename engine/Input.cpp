/*
 * Folds the queued pointer events into one-frame flags, a held state and the latest position,
 * which the static calls then read from the current engine.
 */
#include "engine/Input.h"

#include "engine/Engine.h"

namespace engine {

void PointerState::Poll() {
    wentDown = false;
    wentUp = false;
    // Events apply in order: Down, Up, Down from a released pointer leaves both flags and held
    // true, while a repeated Down changes only the position.
    for (const Event& e : pending) {
        position = e.position;
        switch (e.type) {
        case EventType::Down:
            if (!held) {
                wentDown = true;
                held = true;
            }
            break;
        case EventType::Up:
            if (held) {
                wentUp = true;
                held = false;
            }
            break;
        case EventType::Move:
            break;
        }
    }
    pending.clear();
}

bool Input::GetPointerDown() {
    return Engine::Current().pointer.WentDown();
}
bool Input::GetPointerUp() {
    return Engine::Current().pointer.WentUp();
}
bool Input::GetPointer() {
    return Engine::Current().pointer.Held();
}
Vector2 Input::PointerPosition() {
    return Engine::Current().pointer.Position();
}

} // namespace engine
