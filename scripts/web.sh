#!/usr/bin/env bash
# Sets the machine up, builds the web version (the `web` preset: WebAssembly with Emscripten) and serves it on localhost, printing
# the URL to open. `--build-only` stops after the build; `--port N` serves on another port (default 8080).
# RINGFALL_WEB_BUILD names another build folder (default build/web).
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
serve=1
while [ $# -gt 0 ]; do
    case "$1" in
    --build-only) serve=0 ;;
    --port) port="$2"; shift ;;
    *) echo "usage: bash scripts/web.sh [--build-only] [--port N]" >&2; exit 2 ;;
    esac
    shift
done
build="${RINGFALL_WEB_BUILD:-build/web}"
bash scripts/setup.sh web
if ! command -v emcmake >/dev/null || ! command -v node >/dev/null; then
    echo "web: Emscripten and node are needed (bash scripts/setup.sh installs them)" >&2
    exit 1
fi
cmake --preset web -B "$build" >/dev/null
cmake --build "$build" --target ringfall_web
# The build's last step made the distribution folder (web/dist.mjs) and printed its sizes; only it is served.
dist="$build/apps/web/dist"
if [ "$serve" = 1 ]; then
    exec node web/serve.mjs "$dist" "$port"
fi
