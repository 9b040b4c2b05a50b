#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz (or $FUZZ_BUILD_DIR) and
# runs each for SECONDS (default 300), $FUZZ_JOBS (default 2) targets at a
# time, then replays the inputs kept under fuzz/regressions. Extra arguments
# go to ctest, e.g. "-R codepage" for one target. The corpus each target finds
# is kept in the build folder and grows from run to run.
#   scripts/fuzz.sh [SECONDS] [ctest arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-300}"
shift || true
build_dir="${FUZZ_BUILD_DIR:-$here/build-fuzz}"
"$here/scripts/setup.sh" test
BUILD_DIR="$build_dir" "$here/scripts/build.sh" -DCMAKE_CXX_COMPILER=clang++ -DTARNWELL_BUILD_FUZZ=ON \
    -DTARNWELL_BUILD_TESTS=OFF -DTARNWELL_BUILD_GUI=OFF -DTARNWELL_BUILD_BENCH=OFF
status=0
TARNWELL_FUZZ_SECONDS="$seconds" ctest --test-dir "$build_dir" --output-on-failure -j"${FUZZ_JOBS:-2}" \
    --timeout "$((seconds + 600))" "$@" || status=$?
# What each run did: executions, coverage, corpus.
grep -E '^#[0-9]+.*DONE|^stat::number_of_executed_units|^[0-9]+/[0-9]+ Test' \
    "$build_dir/Testing/Temporary/LastTest.log" || true
exit "$status"
