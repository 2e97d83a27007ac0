#!/bin/sh
# Installs Airvantis from the Debian package beside this script (Install/ on
# the medium). Started by velquist's "Software Install" button.
set -u
here=$(cd "$(dirname "$0")" && pwd)
deb=$(ls "$here"/airvantis*.deb 2>/dev/null | head -n 1)
say() {
    echo "$1" >&2
    if command -v notify-send >/dev/null 2>&1; then notify-send "Airvantis setup" "$1" || true; fi
}
if [ -z "$deb" ]; then
    say "No airvantis .deb package in $here. Build it with: cmake --build build --target airv_medium_package"
    exit 1
fi
install_cmd="apt-get install -y '$deb'"
if [ "$(id -u)" -eq 0 ]; then
    sh -c "$install_cmd"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v pkexec >/dev/null 2>&1; then
    pkexec sh -c "$install_cmd"
elif command -v x-terminal-emulator >/dev/null 2>&1; then
    x-terminal-emulator -e sh -c "sudo $install_cmd; echo; echo 'Press Enter to close.'; read x"
else
    sudo sh -c "$install_cmd"
fi
status=$?
if [ $status -eq 0 ]; then
    say "Airvantis is installed. Start it from the applications menu."
else
    say "The installation of $deb failed (exit status $status)."
fi
exit $status
