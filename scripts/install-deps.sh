#!/usr/bin/env bash
# Installs the Debian packages that are missing, for one purpose:
#   install-deps.sh demo   what the demo builds and runs with: a compiler,
#                          CMake, Qt, Qt's translations and the fonts (no
#                          tests, no servers)
#   install-deps.sh test   everything the build and the tests need (the default)
# Servers that the tests start privately (mosquitto, influxd, prometheus) are
# left neither running nor enabled when this script installs them: Debian
# would start them at once, listening on every interface.
set -euo pipefail
purpose=${1:-test}
case $purpose in
    demo | test) ;;
    *) echo "usage: $0 [demo|test]" >&2; exit 2 ;;
esac
packages=(build-essential cmake qt6-base-dev qt6-serialport-dev fonts-liberation)
# Qt's own texts (dialog buttons, file and print dialogs) in the six languages.
packages+=(qt6-translations-l10n)
if [ "$purpose" = test ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth)
    # Manuals, launcher and package checks: PDF text, a window manager, the
    # desktop entry, AppStream and MIME checks, lintian, man pages, SVG.
    packages+=(poppler-utils openbox desktop-file-utils man-db file dpkg-dev lintian
               appstream xdg-utils libfile-mimeinfo-perl shared-mime-info librsvg2-bin)
    # Window-manager tests: window geometry queries and screenshots.
    packages+=(x11-utils imagemagick)
    # The CSV export read back by a real client: pandas (with Debian's python3).
    packages+=(python3-pandas)
    # The fuzz build: clang and its libFuzzer runtime.
    packages+=(clang libclang-rt-14-dev)
    # The headless recorder's exports, and the real servers its tests start.
    packages+=(libmosquitto-dev libcrypt-dev openssl systemd mosquitto mosquitto-clients
               influxdb influxdb-client prometheus curl)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# While apt installs, no service starts (invoke-rc.d and deb-systemd-invoke
# ask policy-rc.d); one that this machine already has is left as it is.
policy=/usr/sbin/policy-rc.d
own_policy=
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\n# Written by airvantis scripts/install-deps.sh while it installs.\nexit 101\n' |
        "${as_root[@]}" tee "$policy" >/dev/null
    "${as_root[@]}" chmod 755 "$policy"
    own_policy=1
fi
trap '[ -z "$own_policy" ] || "${as_root[@]}" rm -f "$policy"' EXIT
installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }
before=$(installed)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

# The services of what was just installed (the tests' servers and whatever
# they pulled in) stay off and disabled.
for package in $(comm -13 <(echo "$before") <(installed)); do
    for unit in $(dpkg -L "$package" 2>/dev/null | sed -n 's|^/\(usr/\)\{0,1\}lib/systemd/system/\([^/@]*\.service\)$|\2|p'); do
        echo "Stopping and disabling $unit (installed for the tests, which start their own)"
        "${as_root[@]}" systemctl disable "$unit" >/dev/null 2>&1 || true
        if [ -d /run/systemd/system ]; then "${as_root[@]}" systemctl stop "$unit" || true; fi
    done
    for script in $(dpkg -L "$package" 2>/dev/null | grep '^/etc/init\.d/' || true); do
        name=$(basename "$script")
        "${as_root[@]}" update-rc.d "$name" disable >/dev/null 2>&1 || true
        [ -d /run/systemd/system ] || "${as_root[@]}" "$script" stop >/dev/null 2>&1 || true
    done
done
