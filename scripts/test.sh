#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; the GUI
# tests run on a virtual display. Three builds: the normal one (GCC), the same
# tests with AddressSanitizer and UndefinedBehaviorSanitizer (tests named
# asan.*), and the fuzz targets, each fuzzed for a short time (tests named
# fuzz.*). The last two are made with clang, and the sanitizer build takes the
# benchmarks too: every target then builds with both compilers, warnings as
# errors, without a build of its own for it. One CTest run covers all three,
# so the output ends with one summary.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh" test
BUILD_DIR="$build_dir" "$here/scripts/build.sh" -DTARNWELL_BUILD_TESTS=ON -DTARNWELL_BUILD_BENCH=ON
BUILD_DIR="$build_dir-asan" "$here/scripts/build.sh" -DCMAKE_CXX_COMPILER=clang++ -DTARNWELL_SANITIZE=ON \
    -DTARNWELL_BUILD_TESTS=ON -DTARNWELL_BUILD_BENCH=ON
BUILD_DIR="$build_dir-fuzz" "$here/scripts/build.sh" -DCMAKE_CXX_COMPILER=clang++ -DTARNWELL_BUILD_FUZZ=ON \
    -DTARNWELL_BUILD_TESTS=OFF -DTARNWELL_BUILD_GUI=OFF -DTARNWELL_BUILD_BENCH=OFF

all="$build_dir-all"
mkdir -p "$all"
printf 'subdirs("%s")\n' "$build_dir" "$build_dir-asan" "$build_dir-fuzz" > "$all/CTestTestfile.cmake"

export GTK_OVERLAY_SCROLLING=0 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
exec xvfb-run -a -s "-screen 0 1600x1200x24" \
    ctest --test-dir "$all" --output-on-failure -j"$(nproc)" "$@"
