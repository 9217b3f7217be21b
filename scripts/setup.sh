#!/usr/bin/env bash
# Installs every Debian package the desktop build, the tests and the benchmarks need, and what the web build and
# its browser tests need (Emscripten, Chromium, node with playwright-core from npm, pinned in
# web/tests/package-lock.json). Safe to run again: it installs only what is missing and refreshes the package
# lists once.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev
    libsdl2-dev libgles-dev libegl-dev libopenal-dev libstb-dev
    libegl-mesa0 libgl1-mesa-dri
    fonts-dejavu-core
    default-jdk-headless
    clang libclang-rt-14-dev
    emscripten nodejs chromium
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# npm comes with some builds of node (which then conflict with Debian's npm); Debian's only where it is missing.
if ! command -v npm >/dev/null; then
    missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then
        SUDO="sudo"
    fi
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get -o DPkg::Lock::Timeout=300 update -q
    $SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser tests' driver, exactly as locked; the browser is Debian's Chromium, never a downloaded one.
tests="$(dirname "$0")/../web/tests"
if [ ! -d "$tests/node_modules/playwright-core" ] || [ "$tests/package-lock.json" -nt "$tests/node_modules" ]; then
    echo "setup: installing the browser tests' node modules (npm ci in web/tests)"
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix "$tests" --no-audit --no-fund
fi
