#!/usr/bin/env bash
# The install medium's velquist on a machine without Qt. It runs in a mount
# namespace where every system copy of the libraries the medium carries (Qt
# among them) and Qt's plugin folder are hidden under an empty file, so only
# the medium's own copies can load; a velquist linked against the system's Qt
# must fail there, which proves the hiding. The medium's velquist answers its
# options, says "no display" without one, and under Xvfb shows its window
# with its pictures, every Qt library and plugin mapped from the medium. The
# X tools that watch it run outside the namespace.
# Usage: medium_without_qt_test.sh MEDIUM-DIR SYSTEM-QT-VELQUIST
# With AIRV_SCREENSHOT_DIR set, the screen is saved there as
# velquist-without-qt.png.
set -euo pipefail

# --hidden MEDIUM-DIR EMPTY-FILE COMMAND...: runs COMMAND in a namespace of
# its own with the libraries hidden.
if [ "${1:-}" = --hidden ]; then
    medium=$2 empty=$3
    shift 3
    if [ -z "${AIRV_IN_NAMESPACE:-}" ]; then
        exec env AIRV_IN_NAMESPACE=1 unshare --mount --propagation private "$0" --hidden \
            "$medium" "$empty" "$@"
    fi
    unset AIRV_IN_NAMESPACE
    for lib in "$medium"/lib/*; do
        for path in $(ldconfig -p | awk -v n="$(basename "$lib")" '$1 == n { print $NF }'); do
            mount --bind "$empty" "$(readlink -f "$path")"
        done
    done
    qt_core=$(ldconfig -p | awk '$1 == "libQt6Core.so.6" { print $NF; exit }')
    [ -n "$qt_core" ] || { echo "this system has no Qt 6 to hide; the test needs one" >&2; exit 1; }
    qt_lib_dir=$(dirname "$(readlink -f "$qt_core")")
    for path in "$qt_lib_dir"/libQt6*.so.*; do
        [ -L "$path" ] || mount --bind "$empty" "$path"
    done
    mount -t tmpfs -o ro none "$qt_lib_dir/qt6"
    exec "$@"
fi

medium=$(realpath "$1")
system_velquist=$(realpath "$2")
[ "$(id -u)" -eq 0 ] || { echo "needs root: it hides libraries in a mount namespace (unshare -m)" >&2; exit 1; }
for tool in unshare mount ldconfig xvfb-run xwininfo import; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
[ -x "$medium/velquist" ] && [ -d "$medium/lib" ] || { echo "no medium with lib/ in $medium" >&2; exit 1; }
empty=$(mktemp)
report=$(mktemp)
trap 'rm -f "$empty" "$report" "$report.log"' EXIT
hidden() {
    "$0" --hidden "$medium" "$empty" "$@"
}

fail=0
check() {
    if eval "$2"; then
        echo "ok   $1"
    else
        echo "FAIL $1" >&2
        fail=1
    fi
}
set +e
hidden "$system_velquist" --version >/dev/null 2>&1
system_status=$?
version=$(hidden "$medium/velquist" --version 2>&1)
refused=$(hidden "$medium/velquist" --bogus 2>&1)
refused_status=$?
no_display=$(hidden env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$medium/velquist" 2>&1)
no_display_status=$?
set -e
check "the system's Qt is hidden (a velquist on it cannot start)" '[ $system_status -ne 0 ]'
check "--version" '[ "$version" = "velquist 10.1" ]'
check "an unknown option is refused (exit 2): $refused" \
    '[ $refused_status -eq 2 ] && [[ "$refused" == *"unknown option '"'"'--bogus'"'"'"* ]]'
check "no display: a message and exit 1: $no_display" \
    '[ $no_display_status -eq 1 ] && [[ "$no_display" == *"velquist: no display"* ]]'

# Under Xvfb: the window, and where every Qt library and plugin came from.
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    "$1" --hidden "$2" "$3" "$2/velquist" >"$4.log" 2>&1 &
    pid=$!
    i=0
    until xwininfo -root -tree | grep -q "\"Install Interface\""; do
        i=$((i + 1))
        if [ $i -gt 300 ] || ! kill -0 $pid 2>/dev/null; then echo "no window" >>"$4"; break; fi
        sleep 0.1
    done
    grep -o "/[^ ]*\.so[^ ]*" /proc/$pid/maps | sort -u >>"$4"
    [ -z "$5" ] || import -window root "$5/velquist-without-qt.png"
    kill $pid
' sh "$0" "$medium" "$empty" "$report" "${AIRV_SCREENSHOT_DIR:-}"
[ ! -s "$report.log" ] || sed 's/^/velquist: /' "$report.log" >&2
check "the window opens" '! grep -q "no window" "$report"'
check "Qt comes from the medium" \
    '[ -z "$(grep "libQt6" "$report" | grep -v "^$medium/lib/")" ] && grep -qx "$medium/lib/libQt6Widgets.so.6" "$report"'
check "the X11 platform plugin comes from the medium" \
    'grep -qx "$medium/plugins/platforms/libqxcb.so" "$report"'
check "the picture formats come from the medium" \
    'grep -qx "$medium/plugins/imageformats/libqjpeg.so" "$report" && grep -qx "$medium/plugins/imageformats/libqico.so" "$report"'
exit $fail
