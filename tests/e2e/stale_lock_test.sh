#!/usr/bin/env bash
# A serial lock file met by an ordinary user's program: airvantis-rec, which
# opens the port as airvantis does, runs as uid 4002 against meter-sim while
# the device's lock file (LCK..pts_N) is one a program left behind or one
# still held. A lock whose process has ended is taken over where the lock
# folder allows it, also when another user (uid 4001) left it; otherwise the
# message says who holds it or what to remove. It runs in a mount namespace
# with a lock folder of its own, so no other program's locks are touched.
# Usage: stale_lock_test.sh BIN-DIR
set -euo pipefail
bin=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || { echo "needs root: other users' lock files and a mount namespace" >&2; exit 1; }
for tool in unshare setpriv; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
if [ -z "${AIRV_IN_NAMESPACE:-}" ]; then
    exec env AIRV_IN_NAMESPACE=1 unshare --mount --propagation private "$0" "$@"
fi
work=$(mktemp -d)
lock_folder=$(readlink -f /var/lock)
mount -t tmpfs -o mode=1777 none "$lock_folder"
mkdir "$work/ports"
"$bin/meter-sim" --com 1 --ports-dir "$work/ports" </dev/null >"$work/sim.log" 2>&1 &
sim=$!
holder_pid=
trap 'kill $sim $holder_pid 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ ! -L "$work/ports/COM1" ] || break
    sleep 0.1
done
[ -L "$work/ports/COM1" ] || { echo "meter-sim published no COM1:" >&2; cat "$work/sim.log" >&2; exit 1; }
pty=$(readlink -f "$work/ports/COM1")
chmod 666 "$pty"
lock=$lock_folder/LCK..$(echo "${pty#/dev/}" | tr / _)
shown=/var/lock/$(basename "$lock")  # as QSerialPort names it
dead=$(($(cat /proc/sys/kernel/pid_max) + 1))  # no process can have it
sleep 300 &  # a running program that holds the device
holder_pid=$!
other=4001 user=4002

fail=0
# run NAME FOLDER-MODE LOCK-OWNER LOCK-TEXT WANT-STATUS WANT-MESSAGE-PART WANT-LOCK-LEFT(yes|no)
run() {
    local name=$1 mode=$2 owner=$3 text=$4 want_status=$5 want_message=$6 want_left=$7
    chmod "$mode" "$lock_folder"
    printf '%b' "$text" >"$lock"
    chown "$owner:$owner" "$lock"
    chmod 644 "$lock"
    local out status left=no problems=()
    set +e
    out=$(setpriv --reuid=$user --regid=$user --clear-groups env HOME="$work" \
          "$bin/airvantis-rec" --port "$pty" --count 1 --sampling-time 1 --quiet 2>&1)
    status=$?
    set -e
    [ ! -e "$lock" ] || left=yes
    [ "$status" = "$want_status" ] || problems+=("exit status $status, wanted $want_status")
    [[ "$out" == *"$want_message"* ]] || problems+=("no \"$want_message\" in the message")
    [ "$left" = "$want_left" ] || problems+=("lock file left: $left, wanted $want_left")
    if [ ${#problems[@]} -gt 0 ]; then
        echo "FAIL $name:" >&2
        printf '  %s\n' "${problems[@]}" "output: $out" >&2
        fail=1
    else
        echo "ok   $name"
    fi
    rm -f "$lock"
}
host=$(hostname)
run "left by another user; the folder lets this user remove it" 0777 $other \
    "$dead\nairvantis\n$host\n" 0 "" no
run "left by another user in a sticky folder" 1777 $other "$dead\nairvantis\n$host\n" 3 \
    "was left by process $dead, which has ended; it belongs to user \"$other\" and the lock folder does not let this user remove it: sudo rm $shown" yes
run "left by this user in a sticky folder" 1777 $user "$dead\nairvantis\n$host\n" 0 "" no
run "UUCP form, left by another user" 0777 $other "      $dead\n" 0 "" no
run "held by a running program" 0777 $other "$holder_pid\nminicom\n$host\n" 3 \
    "the device is in use by process $holder_pid (sleep), which holds its lock file $shown" yes
run "held on another computer" 0777 $other "$dead\nminicom\nelsewhere\n" 3 \
    "its lock file $shown names no process of this computer" yes
exit $fail
