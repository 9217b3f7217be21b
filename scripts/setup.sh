#!/usr/bin/env bash
# Installs the Debian packages for what is asked: `bash scripts/setup.sh PURPOSE...` with
#   play  the desktop game: the compiler, CMake and Ninja, SDL2, OpenGL ES and EGL, OpenAL, stb, nlohmann-json;
#   test  every test and benchmark: play's, GoogleTest and Google Benchmark, a JDK (the Android bridge's tests),
#         clang with libFuzzer, the fonts the tests draw with, the Vorbis encoder (soundgen, which writes the
#         shipped sounds and whose output the tests compare with them), and what web and the browser tests need;
#   web   the web build: the compiler, CMake and Ninja, Emscripten, node, stb and nlohmann-json;
#   fuzz  the fuzzers: play's and clang with libFuzzer.
# With no purpose, all of them. The browser tests' node modules (playwright-core and lighthouse, pinned in
# web/tests/package-lock.json) come with test. Safe to run again: it installs only what is missing and refreshes
# the package lists once.
set -euo pipefail

BUILD=(cmake ninja-build g++ pkg-config nlohmann-json3-dev libstb-dev)
PLAY=("${BUILD[@]}" libsdl2-dev libgles-dev libegl-dev libopenal-dev libegl-mesa0 libgl1-mesa-dri)
WEB=("${BUILD[@]}" emscripten nodejs)
FUZZ=("${PLAY[@]}" clang libclang-rt-14-dev)
TEST=("${PLAY[@]}" "${WEB[@]}" "${FUZZ[@]}" libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
      default-jdk-headless chromium libvorbis-dev)

purposes=("$@")
if [ ${#purposes[@]} -eq 0 ]; then
    purposes=(play test web fuzz)
fi
PACKAGES=()
browser_tests=0
for purpose in "${purposes[@]}"; do
    case "$purpose" in
    play) PACKAGES+=("${PLAY[@]}") ;;
    web) PACKAGES+=("${WEB[@]}") ;;
    fuzz) PACKAGES+=("${FUZZ[@]}") ;;
    test) PACKAGES+=("${TEST[@]}"); browser_tests=1 ;;
    *) echo "setup: unknown purpose '$purpose' (play, test, web or fuzz)" >&2; exit 2 ;;
    esac
done
mapfile -t PACKAGES < <(printf '%s\n' "${PACKAGES[@]}" | sort -u)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# npm comes with some builds of node (which then conflict with Debian's npm); Debian's only where it is missing.
if [ "$browser_tests" = 1 ] && ! command -v npm >/dev/null; then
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
if [ "$browser_tests" = 1 ] && { [ ! -d "$tests/node_modules/playwright-core" ] || [ "$tests/package-lock.json" -nt "$tests/node_modules" ]; }; then
    echo "setup: installing the browser tests' node modules (npm ci in web/tests)"
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$tests" --no-audit --no-fund
fi
