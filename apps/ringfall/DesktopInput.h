// The keyboard and the mouse on the desktop: which keys do what, and the one primary pointer that the left
// mouse button and Space both hold.
#pragma once

#include <SDL2/SDL_keycode.h>

namespace desktop {

enum class KeyAction { None, Quit, Press, ToggleOverlay };

// Esc closes the window; Space plays like a finger on the screen's centre; F3 shows or hides the debug
// overlay.
inline KeyAction ActionForKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
        return KeyAction::Quit;
    case SDLK_SPACE:
        return KeyAction::Press;
    case SDLK_F3:
        return KeyAction::ToggleOverlay;
    default:
        return KeyAction::None;
    }
}

// The game has one finger. The mouse button and Space each hold it; it goes down with the first and up with
// the last, so holding both and letting one go does not lift it, and no second "down" arrives while it is
// held. Key repeats are not presses.
class PointerHolders {
public:
    enum class Holder { Mouse, Space };

    // True when the pointer goes down with this.
    bool Press(Holder h) {
        const bool wasHeld = Held();
        Flag(h) = true;
        return !wasHeld;
    }
    // True when the pointer goes up with this.
    bool Release(Holder h) {
        if (!Flag(h)) {
            return false;
        }
        Flag(h) = false;
        return !Held();
    }
    bool Held() const { return mouse || space; }
    bool HeldBy(Holder h) const { return h == Holder::Mouse ? mouse : space; }

private:
    bool& Flag(Holder h) { return h == Holder::Mouse ? mouse : space; }

    bool mouse = false;
    bool space = false;
};

} // namespace desktop
