#!/usr/bin/env bash
# Builds the benchmarks (optimised) and runs them.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" test
cmake -S "$here" -B "$here/build-bench" -DCMAKE_BUILD_TYPE=Release -DTARNWELL_BUILD_GUI=OFF >/dev/null
cmake --build "$here/build-bench" -j"$(nproc)" --target bench_core
"$here/build-bench/bench/bench_core" "$@"
