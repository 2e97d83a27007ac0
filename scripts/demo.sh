#!/usr/bin/env bash
# Installs what is missing, builds, then starts the simulated meter on COM 1 and airvantis.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh default
if [ ! -x build/src/airvantis ] || [ ! -x build/src/meter-sim ]; then
    echo "The programs are not built yet."
    exit 0
fi
ports_dir=${AIRV_PORTS_DIR:-${XDG_RUNTIME_DIR:-/tmp}/airvantis-ports}
mkdir -p "$ports_dir"
export AIRV_PORTS_DIR=$ports_dir
build/src/meter-sim --com 1 &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null || true' EXIT
sleep 0.5
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting airvantis under Xvfb is of no use; set DISPLAY first."
    exit 1
fi
build/src/airvantis
