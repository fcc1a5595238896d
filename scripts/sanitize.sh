#!/usr/bin/env bash
# Builds Kalvoro and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs every test there: any report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
# Objects built from the same sources in another clone are reused.
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORO_TESTS=ON -DKALVORO_BENCH=OFF \
    -DKALVORO_WERROR=ON -DKALVORO_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
cd build-asan
# Tests labelled no_sanitize cannot run under the sanitizers (tests/CMakeLists.txt says why).
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j"$(nproc)" \
    --timeout 900 -LE no_sanitize
