#!/usr/bin/env bash
# Builds Kalvoro and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs every test there: any report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
# Objects built from the same sources in another clone are reused.
export CCACHE_BASEDIR="$PWD"
# A throw-away PostgreSQL server for the shared-database tests, stopped however the run ends.
pg_script="$PWD/scripts/pg_throwaway.sh"
pg_folder=$(mktemp -d /tmp/kalvoro-pg.XXXXXX)
trap 'bash "$pg_script" stop "$pg_folder"' EXIT
KALVORO_TEST_PG_URL=$(bash "$pg_script" start "$pg_folder")
export KALVORO_TEST_PG_URL KALVORO_TEST_PG_DIR="$pg_folder"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORO_TESTS=ON -DKALVORO_BENCH=OFF \
    -DKALVORO_WERROR=ON -DKALVORO_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
cd build-asan
# Tests labelled no_sanitize cannot run under the sanitizers (tests/CMakeLists.txt says why).
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j"$(nproc)" \
    --timeout 900 -LE no_sanitize
