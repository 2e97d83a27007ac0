#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a short run of every
# libFuzzer target (clang build in build-fuzz/), the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer), then the normal build, whose
# ctest summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
export QT_QPA_PLATFORM=offscreen
# Every fuzz target runs briefly, so none of them rots.
scripts/fuzz.sh 3
scripts/build.sh asan
ctest --preset asan -j "$(nproc)"
scripts/build.sh default
ctest --preset default -j "$(nproc)"
