// Whether the window can be shown at all. Left to itself, SDL falls back to an offscreen video driver when
// there is no display and the game then runs where nobody sees it; the front door refuses that instead.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

namespace desktop {

using EnvironmentLookup = std::function<const char*(const char*)>;

inline const char* ProcessEnvironment(const char* name) {
    return std::getenv(name);
}

// Empty when a window can be tried: a display is named, or a video driver is asked for by name (an explicit
// SDL_VIDEODRIVER=offscreen included). Otherwise, what is missing.
inline std::string MissingDisplay(const EnvironmentLookup& lookup = ProcessEnvironment) {
    auto set = [&lookup](const char* name) {
        const char* value = lookup(name);
        return value != nullptr && value[0] != '\0';
    };
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) {
        return {};
    }
    return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

// SDL's drivers that draw where nobody sees: used only when asked for by name.
inline bool IsInvisibleDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

// What the program prints before it exits when there is no display.
inline std::string NoDisplayHint(const std::string& what) {
    return "ringfall: " + what +
           ": cannot open a window.\n"
           "Run with --headless to play without one (see --help), or set SDL_VIDEODRIVER=offscreen to draw "
           "offscreen.\n";
}

} // namespace desktop
