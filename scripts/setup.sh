#!/usr/bin/env bash
# Installs what the program (with "test", the test suite; with "bench", the
# test suite and the benchmarks) needs on Debian 12.
# Idempotent: only missing packages are installed, and the package lists are
# refreshed only when something is missing.
set -euo pipefail

profile="${1:-run}"

run_packages=(
    build-essential cmake pkg-config
    libwxgtk3.2-dev
    fp-utils-3.2.2
    xdg-utils xchm
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils imagemagick libxtst-dev
    openbox wmctrl
    python3 python3-dbfread
    mdbtools
    default-jdk-headless libcommons-lang3-java libcommons-logging-java
    clang libclang-rt-14-dev
    clang-format
)
# The peer converter and the timer the benchmarks measure against.
bench_packages=(
    pgdbf time
)

packages=("${run_packages[@]}")
if [ "$profile" = "test" ] || [ "$profile" = "bench" ]; then
    packages+=("${test_packages[@]}")
fi
if [ "$profile" = "bench" ]; then
    packages+=("${bench_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing+=("$p") ;;
    esac
done

# Node.js runs a test-only reader of .mdb files. A machine may already carry a
# Node.js with its own npm (which conflicts with Debian's npm package).
if [ "$profile" != "run" ] && ! command -v npm >/dev/null 2>&1; then
    missing+=(nodejs npm)
fi

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The test-only JavaScript readers, pinned by tests/crosscheck/package-lock.json.
if [ "$profile" != "run" ]; then
    crosscheck="$(cd "$(dirname "$0")/.." && pwd)/tests/crosscheck"
    if [ ! -d "$crosscheck/node_modules" ]; then
        (cd "$crosscheck" && npm ci --no-audit --no-fund)
    fi
fi
