#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, then the
# sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer), after a short run
# of every libFuzzer target (clang build in build-fuzz/). The normal build's ctest
# runs last, so its summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
# Every fuzz target runs briefly, so none of them rots.
scripts/fuzz.sh 3
scripts/build.sh asan
ctest --preset asan -j "$(nproc)"
scripts/build.sh default
ctest --preset default -j "$(nproc)"
