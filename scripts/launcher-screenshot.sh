#!/usr/bin/env bash
# Pictures of velquist's two windows on the built medium folder, taken from the
# screen of an Xvfb server with the openbox window manager.
# Usage: scripts/launcher-screenshot.sh [build-dir] [output-dir]
set -euo pipefail
build=${1:-build}
out=${2:-docs}
mkdir -p "$out"
out=$(cd "$out" && pwd)
AIRV_SCREENSHOT_DIR="$out" tests/launcher/run_under_openbox.sh \
    "$build/tests/launcher_tests" --gtest_filter='BuiltMedium.*'
echo "saved $out/velquist-install-interface.png $out/velquist-usb-driver.png"
