#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need, if any is missing.
set -euo pipefail
packages=(build-essential cmake qt6-base-dev qt6-serialport-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth)
# Manuals, launcher and package checks: PDF text, a window manager, the desktop
# entry validator, man pages, the serif/sans faces the launcher was laid out with.
packages+=(poppler-utils openbox desktop-file-utils man-db file dpkg-dev fonts-liberation)
# Window-manager tests: window geometry queries and screenshots.
packages+=(x11-utils imagemagick)
# The CSV export read back by a real client: pandas (with Debian's python3).
packages+=(python3-pandas)
# The fuzz build: clang and its libFuzzer runtime.
packages+=(clang libclang-rt-14-dev)
# The headless recorder's exports, and the real servers its tests start.
packages+=(libmosquitto-dev libcrypt-dev openssl systemd mosquitto mosquitto-clients
           influxdb influxdb-client prometheus curl)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
