#!/usr/bin/env bash
# A full 128 K logger transfer between the real programs at the wire rate:
# meter-sim --wire-rate --logger full announces, airvantis downloads. Prints
# the time from the announcement to the end of the transfer beside its goal
# (1.05 x the wire time of the bytes + 0.2 s per set + the 5 ms of quiet line
# that each of the 509 pacing bytes waits for) and the CPU share of
# airvantis meanwhile (goal <= 2 % of one core).
# Usage: scripts/logger-transfer.sh [build-dir]
set -euo pipefail

build=${1:-build}
bin="$build/src"
[[ -x "$bin/airvantis" && -x "$bin/meter-sim" ]] || { echo "no binaries in $bin" >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
    exec 3>&- 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export AIRV_PORTS_DIR="$work/ports"
export AIRV_SETTINGS_DIR="$work/settings"
mkdir -p "$AIRV_PORTS_DIR"
mkfifo "$work/sim.in"

"$bin/meter-sim" --com 1 --ports-dir "$AIRV_PORTS_DIR" --wire-rate --logger full \
    < "$work/sim.in" > "$work/sim.log" 2>&1 &
pids+=($!)
exec 3> "$work/sim.in"
for _ in $(seq 50); do [[ -e "$AIRV_PORTS_DIR/COM1" ]] && break; sleep 0.1; done
[[ -e "$AIRV_PORTS_DIR/COM1" ]] || { echo "meter-sim did not publish COM1" >&2; exit 1; }

# Every trace line gets the time it was read, in nanoseconds.
mkfifo "$work/app.err"
while IFS= read -r line; do printf '%s %s\n' "$(date +%s%N)" "$line"; done \
    < "$work/app.err" > "$work/app.log" &
pids+=($!)
QT_QPA_PLATFORM=offscreen AIRV_AUTO_PORT=1 AIRV_TRACE=1 "$bin/airvantis" > /dev/null 2> "$work/app.err" &
app=$!
pids+=($app)
for _ in $(seq 100); do grep -q "shown CO2" "$work/app.log" && break; sleep 0.1; done
grep -q "shown CO2" "$work/app.log" || { echo "airvantis shows no readings" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
# meter-sim announces right after its next frame.
echo announce >&3
for _ in $(seq 100); do grep -q "logger announced" "$work/app.log" && break; sleep 0.05; done
start_cpu=$(cpu_ticks)
for _ in $(seq 1200); do grep -q "logger done" "$work/app.log" && break; sleep 0.1; done
end_cpu=$(cpu_ticks)
grep -q "logger done" "$work/app.log" || { echo "the transfer did not end" >&2; tail "$work/app.log" >&2; exit 1; }
# From the announcement to the final pacing byte, as airvantis saw them.
start_ns=$(awk '/logger announced/ { print $1; exit }' "$work/app.log")
end_ns=$(awk '/logger done/ { print $1; exit }' "$work/app.log")

# 15 announcement bytes, 2 headers and 16,190 records = 129,551 bytes.
awk -v c=$((end_cpu - start_cpu)) -v t="$ticks" -v ns=$((end_ns - start_ns)) 'BEGIN {
    wire = 129551 / 2880; goal = 1.05 * wire + 0.2 * 2 + 0.005 * 509; s = ns / 1e9
    printf "full transfer: %.2f s (wire time %.2f s, goal <= %.2f s)\n", s, wire, goal
    printf "airvantis CPU during the transfer: %.2f %% of one core (%d ticks, goal <= 2 %%)\n", 100 * (c / t) / s, c
}'
