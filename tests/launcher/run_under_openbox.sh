#!/bin/sh
# Runs a test program under Xvfb with the openbox window manager, so that
# window placement is checked with real frames.
set -eu
for tool in xvfb-run openbox; do
    command -v "$tool" >/dev/null 2>&1 || { echo "missing $tool" >&2; exit 1; }
done
exec xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    sleep 1
    QT_QPA_PLATFORM=xcb AIRV_WINDOW_MANAGER=1 "$@"
    status=$?
    kill $wm 2>/dev/null
    exit $status' sh "$@"
