#!/usr/bin/env bash
# Installs what the desktop game needs, builds it (the release preset without the tests and benchmarks, in
# build/play) and starts the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."

# A window needs a display; say so before spending minutes on a build (the program itself refuses too).
headless=0
for arg in "$@"; do
    if [[ "$arg" == "--headless" ]]; then
        headless=1
    fi
done
if [[ $headless == 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${SDL_VIDEODRIVER:-}" ]]; then
    echo "play.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): cannot open a window." >&2
    echo "Run with --headless to play without one, e.g. scripts/play.sh --headless --autoplay --levels 1-3," >&2
    echo "or set SDL_VIDEODRIVER=offscreen to draw offscreen." >&2
    exit 1
fi

bash scripts/setup.sh play
cmake --preset release -B build/play -DRINGFALL_BUILD_TESTS=OFF -DRINGFALL_BUILD_BENCH=OFF >/dev/null
cmake --build build/play --target ringfall
exec ./build/play/apps/ringfall "$@"
