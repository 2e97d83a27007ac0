#!/usr/bin/env bash
# The medium's installer script (Install/setup.exe) on every way it gets root:
# the package's path reaches apt-get as one argument whatever the medium's
# folder is called (quotes, spaces, "$(...)"), and its exit status and last
# line say what really happened. apt-get, sudo, pkexec, id and the terminal
# are stand-ins on PATH that note how they were called.
# Usage: medium_setup_test.sh SETUP-SCRIPT
set -uo pipefail
setup=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir -p "$bin" "$work/home"

# apt-get: writes its arguments, one per line, and exits with $APT_STATUS.
cat >"$bin/apt-get" <<'STUB'
#!/bin/sh
printf '%s\n' "$@" >"$STUB_LOG/apt-args"
exit "${APT_STATUS:-0}"
STUB
# sudo and pkexec: run the command, or refuse it with $SUDO_STATUS/$PKEXEC_STATUS.
cat >"$bin/sudo" <<'STUB'
#!/bin/sh
echo sudo >>"$STUB_LOG/root-by"
[ "${SUDO_STATUS:-0}" -eq 0 ] || { echo "sudo: 3 incorrect password attempts" >&2; exit "$SUDO_STATUS"; }
exec "$@"
STUB
cat >"$bin/pkexec" <<'STUB'
#!/bin/sh
echo pkexec >>"$STUB_LOG/root-by"
[ "${PKEXEC_STATUS:-0}" -eq 0 ] || { echo "Error executing command as another user: Not authorized" >&2; exit "$PKEXEC_STATUS"; }
exec "$@"
STUB
# A terminal window: runs what follows -e (unless $TERMINAL_CLOSES, the user
# closing the window at once) and, like a real one, exits 0 either way.
cat >"$bin/x-terminal-emulator" <<'STUB'
#!/bin/sh
echo terminal >>"$STUB_LOG/root-by"
[ "$1" = -e ] && shift
[ -n "${TERMINAL_CLOSES:-}" ] || "$@" </dev/null >/dev/null 2>&1
exit 0
STUB
# id: a user (uid 1000) when $AS_USER is set.
cat >"$bin/id" <<'STUB'
#!/bin/sh
if [ -n "${AS_USER:-}" ] && [ "$1" = -u ]; then echo 1000; exit 0; fi
exec /usr/bin/id "$@"
STUB
chmod +x "$bin"/*

fail=0
# run NAME FOLDER EXPECTED-STATUS EXPECTED-LAST-LINE EXPECTED-ROOT-BY [VAR=value...]
run() {
    local name=$1 folder=$2 want_status=$3 want_line=$4 want_by=$5
    shift 5
    local case_dir=$work/case
    rm -rf "$case_dir" "$work/home"/* "$work/home-INJECTED" "$work/INJECTED"
    mkdir -p "$case_dir/$folder/Install" "$case_dir/log"
    cp "$setup" "$case_dir/$folder/Install/setup.exe"
    chmod +x "$case_dir/$folder/Install/setup.exe"
    [ -n "${NO_DEB:-}" ] || echo "not really a package" >"$case_dir/$folder/Install/airvantis.deb"
    local out status
    out=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY PATH="$bin:$PATH" HOME="$work/home" \
          STUB_LOG="$case_dir/log" "$@" "$case_dir/$folder/Install/setup.exe" 2>&1)
    status=$?
    local last by args
    last=$(printf '%s\n' "$out" | grep -v '^$' | tail -n 1)
    by=
    [ ! -f "$case_dir/log/root-by" ] || by=$(tr '\n' ' ' <"$case_dir/log/root-by" | sed 's/ $//')
    local problems=()
    [ "$status" = "$want_status" ] || problems+=("exit status $status, wanted $want_status")
    [[ "$last" == $want_line ]] || problems+=("last line: $last")
    [ "$by" = "$want_by" ] || problems+=("root by: '$by', wanted '$want_by'")
    if [ "$want_status" = 0 ] || [ -f "$case_dir/log/apt-args" ]; then
        args=$(cat "$case_dir/log/apt-args" 2>/dev/null)
        [ "$args" = "$(printf 'install\n-y\n%s' "$case_dir/$folder/Install/airvantis.deb")" ] ||
            problems+=("apt-get got: $(printf '%s|' "$args")")
    fi
    # What the folder names below would create if their text ran.
    for injected in "$work/home-INJECTED" "$work/INJECTED"; do
        [ ! -e "$injected" ] || problems+=("text of the folder name ran as a command: $injected")
    done
    if [ ${#problems[@]} -gt 0 ]; then
        echo "FAIL $name:" >&2
        printf '  %s\n' "${problems[@]}" >&2
        printf '  output: %s\n' "$out" >&2
        fail=1
    else
        echo "ok   $name"
    fi
}

installed='Airvantis is installed. Start it from the applications menu.*'
run "as root, a folder with a quote" "Bob's stick" 0 "$installed" ""
run "as root, a folder that is a command" "x';touch \$HOME-INJECTED;'y" 0 "$installed" ""
run "as root, a folder with a substitution" 'stick $(touch INJECTED)' 0 "$installed" ""
run "as root, apt fails" "Bob's stick" 100 '*failed (exit status 100).' "" APT_STATUS=100
run "pkexec on the desktop" "Bob's stick" 0 "$installed" "pkexec" AS_USER=1 DISPLAY=:0
run "pkexec refused" "Bob's stick" 126 '*failed (exit status 126).' "pkexec" \
    AS_USER=1 DISPLAY=:0 PKEXEC_STATUS=126
run "sudo in a terminal" "x';touch \$HOME-INJECTED;'y" 0 "$installed" "terminal sudo" AS_USER=1
run "sudo refused in a terminal" "Bob's stick" 1 '*failed (exit status 1).' "terminal sudo" \
    AS_USER=1 SUDO_STATUS=1
run "apt fails in a terminal" "Bob's stick" 100 '*failed (exit status 100).' "terminal sudo" \
    AS_USER=1 APT_STATUS=100
run "the terminal closed at once" "Bob's stick" 1 '*failed (exit status 1).' "terminal" \
    AS_USER=1 TERMINAL_CLOSES=1
NO_DEB=1 run "no package on the medium" "stick" 1 "There is no airvantis.deb in*" ""
exit $fail
