#!/usr/bin/env bash
# The Debian packages as a distribution and a user meet them: lintian with no
# error or warning (what it keeps is overridden with a reason), control data,
# contents, AppStream metainfo and desktop entry validated, dependencies
# resolved by apt-get from the archive, and each package installed into an
# empty root of its own with dpkg (its maintainer script run there), used,
# and removed without leaving anything behind.
# Usage: deb_package_test.sh BUILD-DIR
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
for tool in cpack dpkg dpkg-deb apt-get lintian appstreamcli desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
[ "$(id -u)" -eq 0 ] || { echo "needs root: dpkg runs the maintainer scripts in a chroot" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }
arch=$(dpkg --print-architecture)
packages=(airvantis airvantis-rec airvantis-tools)
for package in "${packages[@]}"; do
    [ -f "$work/out/${package}_10.1_${arch}.deb" ] || { echo "no ${package}_10.1_${arch}.deb" >&2; ls "$work/out" >&2; exit 1; }
done
[ "$(ls "$work"/out/*.deb | wc -l)" -eq ${#packages[@]} ] || { echo "unexpected packages: $(ls "$work"/out)" >&2; exit 1; }
deb() { echo "$work/out/${1}_10.1_${arch}.deb"; }

# --- lintian: no error, no warning; every override says why ------------------
lintian --pedantic --display-info "$work"/out/*.deb >"$work/lintian.txt" 2>/dev/null || true
if grep -E '^[EW]: ' "$work/lintian.txt"; then
    echo "lintian reports errors or warnings (above)" >&2
    exit 1
fi
for overrides in "$source_dir"/packaging/lintian-overrides/*; do
    awk 'NF && !/^#/ && prev !~ /^#/ { print FILENAME ": no reason above: " $0; bad = 1 } { prev = $0 } END { exit bad }' \
        "$overrides" >&2 || exit 1
done

# --- control data and contents -----------------------------------------------
field() { dpkg-deb --field "$(deb "$1")" "$2"; }
names() { field "$1" Depends | tr ',' '\n' | sed 's/(.*)//; s/ //g'; }
contents() { dpkg-deb --contents "$(deb "$1")" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }'; }
for package in "${packages[@]}"; do
    [ "$(field "$package" Package)" = "$package" ] && [ "$(field "$package" Version)" = 10.1 ]
    maintainer=$(field "$package" Maintainer)
    [[ "$maintainer" != *@localhost* ]] || { echo "$package: maintainer $maintainer" >&2; exit 1; }
    for path in "./usr/share/doc/$package/copyright" "./usr/share/doc/$package/changelog.gz" \
                "./usr/share/lintian/overrides/$package"; do
        contents "$package" | grep -qxF "$path" || { echo "$package lacks $path" >&2; exit 1; }
    done
    outside=$(contents "$package" | grep -v '^\./usr/' | grep -vx '\./' || true)
    [ -z "$outside" ] || { echo "$package: files outside /usr: $outside" >&2; exit 1; }
done
expect_in() {
    local package=$1
    shift
    for path in "$@"; do
        contents "$package" | grep -qxF "$path" || { echo "$package lacks $path" >&2; exit 1; }
    done
}
expect_in airvantis ./usr/bin/airvantis ./usr/bin/velquist \
    "./usr/share/airvantis/help/ZQ61_SW-Help-BPT_V2.0.pdf" "./usr/share/airvantis/help/ZQ61 SW-Help-EN_V2.0.pdf" \
    ./usr/share/applications/airvantis.desktop ./usr/share/icons/hicolor/48x48/apps/airvantis.png \
    ./usr/share/icons/hicolor/scalable/apps/airvantis.svg ./usr/share/metainfo/org.airvantis.airvantis.metainfo.xml \
    ./usr/share/mime/packages/airvantis.xml ./usr/share/man/man1/airvantis.1.gz ./usr/share/man/man1/velquist.1.gz
expect_in airvantis-rec ./usr/bin/airvantis-rec "./usr/lib/systemd/system/airvantis-rec@.service" \
    ./usr/share/airvantis/airvantis-rec.conf.example ./usr/share/man/man1/airvantis-rec.1.gz
expect_in airvantis-tools ./usr/bin/meter-sim ./usr/share/man/man1/meter-sim.1.gz
# No file belongs to two packages.
twice=$(for package in "${packages[@]}"; do contents "$package" | grep -v '/$'; done | sort | uniq -d)
[ -z "$twice" ] || { echo "in two packages: $twice" >&2; exit 1; }
for needed in qt6-qpa-plugins libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6printsupport6; do
    names airvantis | grep -qxF "$needed" || { echo "airvantis does not depend on $needed" >&2; exit 1; }
done
# Qt's own texts in the program's language come from Qt's translations.
field airvantis Recommends | tr ',' '\n' | sed 's/ //g' | grep -qxF qt6-translations-l10n ||
    { echo "airvantis does not recommend qt6-translations-l10n" >&2; exit 1; }
for needed in libqt6network6 libmosquitto1; do
    names airvantis-rec | grep -qxF "$needed" || { echo "airvantis-rec does not depend on $needed" >&2; exit 1; }
done

# --- metainfo and desktop entry ----------------------------------------------
dpkg-deb -x "$(deb airvantis)" "$work/unpacked"
appstreamcli validate --no-net --pedantic --explain \
    "$work/unpacked/usr/share/metainfo/org.airvantis.airvantis.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
    { cat "$work/appstream.txt" >&2; exit 1; }
grep -qi "pedantic\|warning\|error" "$work/appstream.txt" && { cat "$work/appstream.txt" >&2; exit 1; }
grep -q "<screenshot type=\"default\">" "$work/unpacked/usr/share/metainfo/org.airvantis.airvantis.metainfo.xml"
desktop=$work/unpacked/usr/share/applications/airvantis.desktop
validation=$(desktop-file-validate "$desktop" 2>&1) || { echo "$validation" >&2; exit 1; }
[ -z "$validation" ] || { echo "desktop-file-validate: $validation" >&2; exit 1; }
for lang in fr de it pt es; do
    grep -q "^Comment\[$lang\]=" "$desktop" && grep -q "^GenericName\[$lang\]=" "$desktop" ||
        { echo "the desktop entry has no $lang texts" >&2; exit 1; }
done

# --- apt-get resolves every package; a desktop user pulls no exports -----------
lists=$(find /var/lib/apt/lists -name '*Packages*' | head -n 1)
[ -n "$lists" ] || { echo "apt has no package lists: run apt-get update" >&2; exit 1; }
for package in "${packages[@]}"; do
    apt-get -s install "$(deb "$package")" >"$work/apt.txt" 2>&1 || { cat "$work/apt.txt" >&2; exit 1; }
    grep -q "^Inst $package (10.1 " "$work/apt.txt" || { cat "$work/apt.txt" >&2; exit 1; }
done
# From nothing installed, the whole closure of the desktop program.
: >"$work/empty-status"
apt-get -s -o Dir::State::status="$work/empty-status" install "$(deb airvantis)" >"$work/apt.txt" 2>&1 ||
    { cat "$work/apt.txt" >&2; exit 1; }
pulled=$(grep -E '^Inst (libmosquitto|mosquitto|libqt6httpserver)' "$work/apt.txt" || true)
[ -z "$pulled" ] || { echo "installing airvantis pulls the exports' libraries: $pulled" >&2; exit 1; }

# --- each package into an empty root of its own, and out again ---------------------
# The root has what the maintainer scripts run (dpkg runs them chrooted into
# it) and two users: alice, not in dialout, and bob, who is.
make_root() {
    local root=$1
    mkdir -p "$root/usr/bin" "$root/usr/lib" "$root/usr/lib64" "$root/etc" "$root/tmp" \
        "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    ln -s usr/bin "$root/bin"
    ln -s usr/lib "$root/lib"
    ln -s usr/lib64 "$root/lib64"
    touch "$root/var/lib/dpkg/status"
    mkdir -p "$root/dev" && mknod -m 666 "$root/dev/null" c 1 3
    for program in /bin/sh /usr/bin/id /usr/bin/tr /usr/bin/grep; do
        cp "$(readlink -f "$program")" "$root$program"
        for lib in $(ldd "$program" | grep -o '/[^ ]*'); do
            mkdir -p "$root$(dirname "$lib")"
            cp -L "$lib" "$root$lib"
        done
    done
    printf 'root:x:0:0::/root:/bin/sh\nalice:x:1000:1000::/home/alice:/bin/sh\nbob:x:1001:1001::/home/bob:/bin/sh\n' \
        >"$root/etc/passwd"
    printf 'root:x:0:\ndialout:x:20:bob\nalice:x:1000:\nbob:x:1001:\n' >"$root/etc/group"
    (cd "$root" && find . -type f -o -type l -o -type c | sort) >"$root.before"
}
for package in "${packages[@]}"; do
    root=$work/root-$package
    make_root "$root"
    SUDO_USER=alice dpkg --root="$root" --force-depends -i "$(deb "$package")" >"$work/dpkg.log" 2>&1 ||
        { cat "$work/dpkg.log" >&2; exit 1; }
    dpkg --root="$root" -s "$package" | grep -qx "Status: install ok installed"
    if [ "$package" = airvantis ]; then
        grep -q "airvantis: alice is not in the dialout group" "$work/dpkg.log" ||
            { echo "no dialout note for alice:" >&2; cat "$work/dpkg.log" >&2; exit 1; }
        # bob is in the group: no note. Nor when nobody is named.
        for who in SUDO_USER=bob PKEXEC_UID=1001 NOBODY=; do
            env "$who" dpkg --root="$root" --force-depends -i "$(deb "$package")" >"$work/dpkg.log" 2>&1 ||
                { cat "$work/dpkg.log" >&2; exit 1; }
            ! grep -q "dialout" "$work/dpkg.log" || { echo "a dialout note with $who:" >&2; cat "$work/dpkg.log" >&2; exit 1; }
        done
        PKEXEC_UID=1000 dpkg --root="$root" --force-depends -i "$(deb "$package")" >"$work/dpkg.log" 2>&1
        grep -q "airvantis: alice is not in the dialout group" "$work/dpkg.log" ||
            { echo "no dialout note through pkexec:" >&2; cat "$work/dpkg.log" >&2; exit 1; }
        [ -f "$root/usr/share/airvantis/help/ZQ61 SW-Help-DE_V2.0.pdf" ]
    fi
    for program in $(contents "$package" | sed -n 's|^\./usr/bin/||p'); do
        version=$(env -u DISPLAY QT_QPA_PLATFORM=offscreen "$root/usr/bin/$program" --version)
        [ "$version" = "$program 10.1" ] || { echo "$program --version: $version" >&2; exit 1; }
    done
    dpkg --root="$root" --force-depends --purge "$package" >"$work/dpkg.log" 2>&1 ||
        { cat "$work/dpkg.log" >&2; exit 1; }
    if dpkg --root="$root" -s "$package" >/dev/null 2>&1; then
        echo "$package still registered after removal" >&2
        exit 1
    fi
    left=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o \( -type f -o -type l -o -type c \) -print | sort |
           comm -23 - "$root.before")
    [ -z "$left" ] || { echo "left after removing $package: $left" >&2; exit 1; }
    echo "$(basename "$(deb "$package")"): $(stat -c %s "$(deb "$package")") bytes; Depends: $(field "$package" Depends)"
done
echo "lintian:"
grep -v '^N: ' "$work/lintian.txt" || echo "  (nothing)"
