#!/usr/bin/env bash
# The Debian package: its control data, its contents, and an install into and a
# removal from a temporary root with dpkg, leaving nothing behind.
# Usage: deb_package_test.sh BUILD-DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" ||
    { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one .deb" >&2; exit 1; }
deb=${debs[0]}
[ "$(basename "$deb")" = "airvantis_10.1_$(dpkg --print-architecture).deb" ] ||
    { echo "package file name: $(basename "$deb")" >&2; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = airvantis ] && [ "$(field Version)" = 10.1 ]
depends=$(field Depends)
names=$(echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/ //g')
for needed in qt6-qpa-plugins libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 \
              libqt6printsupport6 libc6 libstdc++6; do
    grep -qxF "$needed" <<<"$names" || { echo "Depends lacks $needed: $depends" >&2; exit 1; }
done
# Every dependency is a package of this system, or a virtual package (such as
# qt6-websockets-abi) that an installed package provides, so the package can
# install here.
provided=$(dpkg-query -W -f='${Status}|${Provides}\n' | grep '^install ok installed|' |
           cut -d'|' -f2 | tr ',' '\n' | sed 's/(.*)//; s/ //g')
for package in $names; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        grep -qxF "$package" <<<"$provided" ||
        { echo "dependency $package is not installed on this system" >&2; exit 1; }
done

contents=$(dpkg-deb --contents "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }')
for path in ./usr/bin/airvantis ./usr/bin/meter-sim ./usr/bin/velquist \
            "./usr/share/airvantis/help/ZQ61_SW-Help-BPT_V2.0.pdf" \
            "./usr/share/airvantis/help/ZQ61 SW-Help-EN_V2.0.pdf" \
            ./usr/share/applications/airvantis.desktop \
            ./usr/share/icons/hicolor/48x48/apps/airvantis.png ./usr/share/man/man1/airvantis.1 \
            ./usr/bin/airvantis-rec "./usr/lib/systemd/system/airvantis-rec@.service" \
            ./usr/share/airvantis/airvantis-rec.conf.example; do
    echo "$contents" | grep -qxF "$path" || { echo "package lacks $path" >&2; exit 1; }
done
outside=$(echo "$contents" | grep -v '^\./usr/' | grep -vx '\./' || true)
[ -z "$outside" ] || { echo "files outside /usr: $outside" >&2; exit 1; }

# Install into an empty root with its own dpkg database, then remove.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root -i "$deb" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; exit 1; }
dpkg --root="$root" -s airvantis | grep -qx "Status: install ok installed"
[ -x "$root/usr/bin/airvantis" ] && [ -f "$root/usr/share/airvantis/help/ZQ61 SW-Help-DE_V2.0.pdf" ]
[ "$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/velquist" --version)" = "velquist 10.1" ]
dpkg --root="$root" --force-depends --force-not-root -r airvantis >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; exit 1; }
if dpkg --root="$root" -s airvantis >/dev/null 2>&1; then
    echo "airvantis still registered after removal" >&2
    exit 1
fi
left=$(find "$root" -path "$root/var/lib/dpkg" -prune -o -type f -print)
[ -z "$left" ] || { echo "left after removal: $left" >&2; exit 1; }
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes; Depends: $depends"
