#!/usr/bin/env bash
# Sets the machine up, builds the debug preset and runs every test. Pass a preset name to test another one.
# With the debug preset it then builds the web page and runs the browser tests in headless Chromium (skipped
# with a line saying so where Chromium or Emscripten is missing, unless RINGFALL_REQUIRE_WEB=1, as in CI;
# RINGFALL_WEB_BUILD names the web build folder, as for scripts/web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
bash scripts/setup.sh test
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
if [ "$preset" = debug ]; then
    if command -v emcmake >/dev/null && { command -v chromium >/dev/null || [ -n "${CHROMIUM:-}" ]; } &&
        [ -d web/tests/node_modules/playwright-core ]; then
        bash scripts/web.sh --build-only
        node web/tests/run.mjs "${RINGFALL_WEB_BUILD:-build/web}/apps/web"
    elif [ "${RINGFALL_REQUIRE_WEB:-0}" = 1 ]; then
        echo "web tests: Emscripten, Chromium or web/tests/node_modules is missing" >&2
        exit 1
    else
        echo "web tests: skipped (Emscripten, Chromium or web/tests/node_modules is missing; bash scripts/setup.sh installs them)"
    fi
fi
