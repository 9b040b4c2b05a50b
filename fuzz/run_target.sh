#!/usr/bin/env bash
# Runs one fuzz target.
#   run_target.sh fuzz   BINARY NAME SEED_DIR MAX_LEN WORK_DIR
#     fuzzes for $TARNWELL_FUZZ_SECONDS seconds (default 20), starting from the
#     seeds and the corpus that earlier runs kept in WORK_DIR/corpus/NAME; an
#     input that breaks the target is kept in WORK_DIR/artifacts/NAME.
#   run_target.sh replay BINARY NAME REGRESSION_DIR
#     runs every input kept in REGRESSION_DIR once.
set -euo pipefail
mode="$1" binary="$2" name="$3"

# One input may take this long (the sanitizers slow every read) and this much
# memory; more is a hang or a reader that believes a damaged length.
limits=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256)
# Freed memory stays poisoned for the next 16 MB of frees rather than 256 MB:
# each input frees far less than that, so use after free is still caught, and
# the readers made afresh for every input run several times faster.
export ASAN_OPTIONS="quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

case "$mode" in
replay)
    dir="$4"
    shopt -s nullglob
    inputs=("$dir"/*)
    if [ "${#inputs[@]}" -eq 0 ]; then
        echo "no regression inputs for $name"
        exit 0
    fi
    exec "$binary" "${limits[@]}" "${inputs[@]}"
    ;;
fuzz)
    seeds="$4" max_len="$5" work="$6"
    seconds="${TARNWELL_FUZZ_SECONDS:-20}"
    corpus="$work/corpus/$name" artifacts="$work/artifacts/$name"
    mkdir -p "$corpus" "$artifacts"
    status=0
    "$binary" "${limits[@]}" -max_len="$max_len" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" "$seeds" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "fuzz_$name broke; the input is in $artifacts/."
        echo "Fix the cause and keep the input as a regression case under fuzz/regressions/$name/."
    fi
    exit "$status"
    ;;
*)
    echo "usage: $0 fuzz|replay BINARY NAME ..." >&2
    exit 2
    ;;
esac
