#!/bin/sh
# Gives the current user access to the meter's USB serial port. On Linux the
# meter needs no driver: the kernel's USB serial driver makes it /dev/ttyUSB*
# or /dev/ttyACM*, which members of the "dialout" group may open. Started by
# the driver buttons of velquist.
set -u
user=$(id -un)
# velquist, which runs this script, shows its last line and exit status.
say() {
    printf '%s\n' "$1" >&2
}
if id -nG "$user" | tr ' ' '\n' | grep -qx dialout; then
    say "$user is already in the dialout group: the meter's port can be opened."
    exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
    say "Run this as the user who will use the meter, not as root."
    exit 1
fi
if command -v pkexec >/dev/null 2>&1; then
    pkexec usermod -aG dialout "$user"
else
    sudo usermod -aG dialout "$user"
fi
status=$?
if [ $status -eq 0 ]; then
    say "$user was added to the dialout group. Log out and in again, then plug in the meter."
else
    say "Could not add $user to the dialout group (exit status $status)."
fi
exit $status
