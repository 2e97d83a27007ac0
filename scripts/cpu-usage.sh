#!/usr/bin/env bash
# CPU share of airvantis while it shows live readings from meter-sim.
# Usage: scripts/cpu-usage.sh [--graph] [build-dir] [seconds]
# With --graph the real-time graph is open and sweeping meanwhile.
# Prints the share of one core used by airvantis over the measured period.
set -euo pipefail

graph=
if [[ "${1:-}" == "--graph" ]]; then
    graph=1
    shift
fi
build=${1:-build}
seconds=${2:-60}
bin="$build/src"
[[ -x "$bin/airvantis" && -x "$bin/meter-sim" ]] || { echo "no binaries in $bin" >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export AIRV_PORTS_DIR="$work/ports"
export AIRV_SETTINGS_DIR="$work/settings"
mkdir -p "$AIRV_PORTS_DIR"

# meter-sim reads commands from stdin; keep it open and idle.
"$bin/meter-sim" --com 1 --ports-dir "$AIRV_PORTS_DIR" < <(sleep $((seconds + 60))) > "$work/sim.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -e "$AIRV_PORTS_DIR/COM1" ]] && break; sleep 0.1; done
[[ -e "$AIRV_PORTS_DIR/COM1" ]] || { echo "meter-sim did not publish COM1" >&2; exit 1; }

env QT_QPA_PLATFORM=offscreen AIRV_AUTO_PORT=1 ${graph:+AIRV_OPEN_GRAPH=1} "$bin/airvantis" > "$work/app.log" 2>&1 &
app=$!
pids+=($app)

# Let the data check pass and the live cycle settle.
sleep 5
kill -0 "$app" 2>/dev/null || { echo "airvantis ended early" >&2; cat "$work/app.log" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
start_cpu=$(cpu_ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
end_cpu=$(cpu_ticks)
end_ns=$(date +%s%N)

awk -v c=$((end_cpu - start_cpu)) -v t="$ticks" -v ns=$((end_ns - start_ns)) \
    -v what="${graph:+ with the real-time graph open}" \
    'BEGIN { printf "airvantis CPU%s: %.2f %% of one core over %.1f s (%d ticks)\n", what, 100 * (c / t) / (ns / 1e9), ns / 1e9, c }'
