#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each one for
# SECONDS (default 60), then prints executions, coverage and the outcome of
# every target. New inputs go to build-fuzz/corpus/<name>; the committed seeds
# in fuzz/corpus/<name> are only read. A crashing input is kept as
# build-fuzz/artifacts/<name>-crash-... and the script fails.
#   scripts/fuzz.sh [SECONDS] [NAME...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
cmake --preset fuzz >/dev/null
cmake --build build-fuzz --target airv_fuzz -j "${FUZZ_BUILD_JOBS:-4}" >/dev/null
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for source in fuzz/*_fuzz.cpp; do
        base="$(basename "$source" .cpp)"
        names+=("${base%_fuzz}")
    done
fi
mkdir -p build-fuzz/artifacts build-fuzz/logs
failed=0
printf '%-22s %12s %8s %8s %8s  %s\n' target execs exec/s cov corpus outcome
for name in "${names[@]}"; do
    program="build-fuzz/fuzz/${name}_fuzz"
    work="build-fuzz/corpus/$name"
    seeds="fuzz/corpus/$name"
    mkdir -p "$work" "$seeds"
    log="build-fuzz/logs/$name.log"
    outcome=ok
    if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$name-" \
        "$work" "$seeds" >"$log" 2>&1; then
        outcome="FAILED (see $log)"
        failed=1
    fi
    execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
    corpus="$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
    printf '%-22s %12s %8s %8s %8s  %s\n' "$name" "${execs:--}" "${rate:--}" "${cov:--}" \
        "${corpus:--}" "$outcome"
done
exit "$failed"
