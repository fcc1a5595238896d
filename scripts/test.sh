#!/usr/bin/env bash
# Installs what Kalvoro and its tests need, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
# Objects built from the same sources in another clone are reused.
export CCACHE_BASEDIR="$PWD"
# Every source file as the repository's .clang-format lays it out.
find src tests bench tools \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 |
    xargs -0 clang-format --dry-run --Werror
# A throw-away PostgreSQL server for the shared-database tests, stopped however the run ends.
pg_script="$PWD/scripts/pg_throwaway.sh"
pg_folder=$(mktemp -d /tmp/kalvoro-pg.XXXXXX)
trap 'bash "$pg_script" stop "$pg_folder"' EXIT
KALVORO_TEST_PG_URL=$(bash "$pg_script" start "$pg_folder")
export KALVORO_TEST_PG_URL KALVORO_TEST_PG_DIR="$pg_folder"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORO_TESTS=ON -DKALVORO_BENCH=ON \
    -DKALVORO_WERROR=ON
cmake --build build-test -j"$(nproc)"
cd build-test
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j"$(nproc)" --timeout 600
