#!/usr/bin/env bash
# Builds the benchmarks (optimised), makes the large tables once, runs every
# benchmark and prints the figures with their ratios to the peers.
#
#   bench/run.sh [--records N] [--repeat N] [--tables FOLDER] [--jobs N] [--quick] [--only PARTS]
#
# --records   records per generated table (1000000)
# --repeat    runs of each timed command; the median is shown (3)
# --tables    where the generated tables are kept ($TARNWELL_BENCH_TABLES,
#             else build-bench/tables); they are made once per record count
# --jobs      parallel compile jobs (the number of processors)
# --quick     100000 records, one run each
# --only      some of the benchmarks, comma-separated: core (bench_core,
#             bench_engine), decode, save, window (all of them)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
records=1000000
repeat=3
tables="${TARNWELL_BENCH_TABLES:-$here/build-bench/tables}"
jobs="$(nproc)"
only="core,decode,save,window"
while [ $# -gt 0 ]; do
    case "$1" in
    --records) records="$2"; shift 2 ;;
    --repeat) repeat="$2"; shift 2 ;;
    --tables) tables="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --quick) records=100000; repeat=1; shift ;;
    --only) only="$2"; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done

"$here/scripts/setup.sh" bench
# The build type the program is built with (scripts/build.sh): what users run.
build="$here/build-bench"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWELL_BUILD_TESTS=OFF -DTARNWELL_BUILD_GUI=ON \
    >/dev/null
cmake --build "$build" -j"$jobs" --target bench_core bench_engine make_tables dbfdump dbfsave bench_decode_only \
    bench_open_window >/dev/null

folder="$tables/$records"
if [ ! -f "$folder/complete" ]; then
    echo "Making the tables of $records records in $folder"
    rm -rf "$folder"
    "$build/bench/make_tables" --records "$records" "$folder"
    touch "$folder/complete"
fi

echo "Machine: $(nproc) processors, $(lscpu | sed -n 's/^Model name: *//p' | head -1)," \
    "$(free -g | awk '/^Mem:/ {print $2}') GiB memory; load average $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ ",$only," == *,core,* ]]; then
    "$build/bench/bench_core" --benchmark_min_time=0.2
    "$build/bench/bench_engine" --benchmark_min_time=0.2
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 "$here/bench/peers.py" --tables "$folder" --scratch "$scratch" --repeat "$repeat" \
    --dbfdump "$build/tools/dbfdump" --decode-only "$build/bench/bench_decode_only" \
    --dbfsave "$build/tools/dbfsave" --window "$build/bench/bench_open_window" --parts "$only"
