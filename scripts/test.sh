#!/usr/bin/env bash
# Sets the machine up, builds the debug preset and runs every test. Pass a preset name to test another one.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
bash scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
