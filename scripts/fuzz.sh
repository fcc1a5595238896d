#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# SECONDS seconds (default 60), one after the other. Usage: fuzz.sh [SECONDS] [TARGET...]
# Each target starts from its seeds and kept findings (tests/fuzz/seeds/<target>,
# tests/fuzz/regressions/<target>) and grows its own corpus in build-fuzz/corpus/<target>.
# A crash, leak or sanitizer report leaves the input in build-fuzz/findings/<target>/:
# fix the fault, then keep the input as tests/fuzz/regressions/<target>/<name>.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] &&
    targets=(ini candidate_txt candidate_csv candidate_xlsx candidate_xls sylk template exif)

scripts/setup.sh test
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKALVORO_TESTS=OFF -DKALVORO_BENCH=OFF -DKALVORO_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0
failed=()
for t in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$t findings=build-fuzz/findings/$t
    mkdir -p "$corpus" "$findings" "tests/fuzz/regressions/$t"
    echo "== fuzz_$t for $seconds s"
    if ! build-fuzz/tests/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "tests/fuzz/seeds/$t" "tests/fuzz/regressions/$t" 2>"build-fuzz/fuzz_$t.log"; then
        failed+=("$t")
        tail -n 40 "build-fuzz/fuzz_$t.log"
    fi
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "build-fuzz/fuzz_$t.log" | tail -n 2 || true
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Findings in: ${failed[*]} (inputs under build-fuzz/findings/)"
    exit 1
fi
echo "No findings."
