#!/usr/bin/env bash
# Runs a command on a private Xvfb display with the openbox window manager, so
# that window placement and frames are those of a real desktop.
# Usage: scripts/with-openbox.sh COMMAND [ARGS...]
set -euo pipefail
command -v Xvfb >/dev/null && command -v openbox >/dev/null \
    || { echo "Xvfb and openbox are needed (scripts/install-deps.sh)" >&2; exit 2; }

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r display < "$fifo"
rm -f "$fifo"
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
wm=$!
cleanup() { kill "$wm" "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; }
trap cleanup EXIT
# The window manager owns the screen before the program maps its windows.
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
QT_QPA_PLATFORM=xcb "$@"
