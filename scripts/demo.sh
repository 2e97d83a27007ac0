#!/usr/bin/env bash
# Installs what the demo needs if it is missing (a compiler, CMake, Qt, fonts:
# no test tools, no servers), builds only the demo's programs and manuals,
# then starts the simulated meter on COM 1 and airvantis. Press OK in the "COM Port" window. While it runs, this terminal
# takes the simulated meter's commands (silence 10, unplug, replug, co2 6500,
# overrange +, noreading on, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh demo
# Only what the demo runs: no tests, no benchmarks, no recorder.
cmake --preset demo >/dev/null
cmake --build --preset demo -j "$(nproc)" --target airvantis meter-sim airv_manuals
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Built. No display found: run this from a desktop session (DISPLAY unset)." >&2
    exit 1
fi
# The terminal stays the meter's input even though it runs in the background.
# The demo is one thing: "quit" at the meter's prompt ends airvantis too, and
# closing airvantis ends the simulated meter.
exec 3<&0
build/src/meter-sim --com 1 --logger "40@23:59:50/5,32,0,31" <&3 &
sim_pid=$!
sleep 0.5
build/src/airvantis </dev/null &
app_pid=$!
trap 'kill $sim_pid $app_pid 2>/dev/null || true' EXIT
wait -n $sim_pid $app_pid || true
