#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; the GUI
# tests run on a virtual display. The output ends with CTest's summary.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh" test
BUILD_DIR="$build_dir" "$here/scripts/build.sh" -DTARNWELL_BUILD_TESTS=ON -DTARNWELL_BUILD_BENCH=ON
export GTK_OVERLAY_SCROLLING=0 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
exec xvfb-run -a -s "-screen 0 1600x1200x24" \
    ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" "$@"
