#!/bin/sh
# Installs Airvantis from the Debian package beside this script (Install/ on
# the medium). Started by velquist's "Software Install" button, which shows
# the last line this script writes and its exit status: 0 only when apt
# installed the package.
#
# No command is ever built as shell text: the medium's folder name (which may
# hold quotes, spaces or "$(...)") reaches apt-get only as one argument.
set -u
here=$(cd "$(dirname "$0")" && pwd) || exit 1
deb=$here/airvantis.deb

say() {
    printf '%s\n' "$1" >&2
}

if [ ! -f "$deb" ]; then
    say "There is no airvantis.deb in $here. Build the medium with: cmake --build build --target airv_medium_package"
    exit 1
fi

# apt-get as root, by whatever way this desktop offers; the status is apt's.
install_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        apt-get install -y "$deb"
    elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v pkexec >/dev/null 2>&1; then
        pkexec apt-get install -y "$deb"
    elif command -v x-terminal-emulator >/dev/null 2>&1; then
        install_in_terminal
    else
        sudo apt-get install -y "$deb"
    fi
}

# sudo asks for the password in a terminal window. The terminal's own exit
# status says nothing about sudo or apt, so the command in it writes apt's
# status to a file; no status file means the installation did not end there.
# The terminal runs a fixed script; the package's path reaches it in a file.
install_in_terminal() {
    work=$(mktemp -d) || return 1
    printf '%s' "$deb" >"$work/deb"
    cat >"$work/run" <<'SCRIPT'
#!/bin/sh
work=$(dirname "$0")
sudo apt-get install -y "$(cat "$work/deb")"
echo $? >"$work/status"
echo
echo "Press Enter to close this window."
read answer
SCRIPT
    chmod 700 "$work/run"
    x-terminal-emulator -e "$work/run"
    if [ -f "$work/status" ]; then
        status=$(cat "$work/status")
    else
        say "The terminal window closed before the installation ended."
        status=1
    fi
    rm -rf "$work"
    return "$status"
}

install_as_root
status=$?
if [ "$status" -ne 0 ]; then
    say "The installation of $deb failed (exit status $status)."
    exit "$status"
fi
if id -nG | tr ' ' '\n' | grep -qx dialout; then
    say "Airvantis is installed. Start it from the applications menu."
else
    say "Airvantis is installed. Start it from the applications menu. To open the meter's port, join the dialout group: the \"Drivers\" button does it."
fi
exit 0
