#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" run
BUILD_DIR="${BUILD_DIR:-$here/build}" "$here/scripts/build.sh" -DTARNWELL_BUILD_TESTS=OFF -DTARNWELL_BUILD_BENCH=OFF
exec "${BUILD_DIR:-$here/build}/bin/tarnwell-dbf-repair" "$@"
