#!/usr/bin/env bash
# A plain build (-DAIRV_TESTS=OFF, and -DAIRV_RECORDER=OFF for the desktop
# program alone) asks for none of the test libraries nor the exports'
# libraries: in a mount namespace where every file of those -dev packages
# (and Qt Test's CMake package) is hidden, it configures; the default
# configuration, which wants them, does not, which proves the hiding.
# Usage: plain_configure_test.sh SOURCE-DIR
set -euo pipefail
source_dir=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || { echo "needs root: it hides packages in a mount namespace (unshare -m)" >&2; exit 1; }
command -v unshare >/dev/null || { echo "missing unshare" >&2; exit 1; }
if [ -z "${AIRV_IN_NAMESPACE:-}" ]; then
    exec env AIRV_IN_NAMESPACE=1 unshare --mount --propagation private "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
empty=$work/empty
: >"$empty"
hidden=0
for package in libgtest-dev libgmock-dev googletest libbenchmark-dev libcrypt-dev libmosquitto-dev; do
    dpkg-query -W "$package" >/dev/null 2>&1 || continue
    while IFS= read -r path; do
        [ -f "$path" ] && [ ! -L "$path" ] || continue
        mount --bind "$empty" "$path"
        hidden=$((hidden + 1))
    done < <(dpkg -L "$package")
done
qt_test=$(dirname "$(find /usr/lib -path '*/cmake/Qt6Test/Qt6TestConfig.cmake' | head -n 1)")
[ -d "$qt_test" ] || { echo "no Qt6Test CMake package to hide" >&2; exit 1; }
mount -t tmpfs -o ro none "$qt_test"
[ $hidden -gt 0 ] || { echo "none of the test packages is installed; nothing to hide" >&2; exit 1; }
echo "hid $hidden files of the test and export packages, and $qt_test"

if ! cmake -S "$source_dir" -B "$work/full" >"$work/full.log" 2>&1; then
    echo "ok   the default configuration, which wants them, does not configure"
else
    echo "FAIL the default configuration configured although its packages are hidden" >&2
    exit 1
fi
cmake -S "$source_dir" -B "$work/plain" -DAIRV_TESTS=OFF -DAIRV_RECORDER=OFF >"$work/plain.log" 2>&1 ||
    { cat "$work/plain.log" >&2; echo "FAIL -DAIRV_TESTS=OFF -DAIRV_RECORDER=OFF" >&2; exit 1; }
echo "ok   -DAIRV_TESTS=OFF -DAIRV_RECORDER=OFF configures with the runtime packages only"
