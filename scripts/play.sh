#!/usr/bin/env bash
# Sets the machine up, builds the release preset and starts the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ringfall
exec ./build/release/apps/ringfall "$@"
