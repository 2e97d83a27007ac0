#!/usr/bin/env bash
# An install into a temporary prefix holds every file the README promises
# (install_manifest.txt lists them all), the installed programs answer
# --version and --help, the desktop entry is valid, the man pages render
# without warnings, an .arvd file has its own type and opens with airvantis
# in a desktop that knows the prefix's data folder, and the installed
# airvantis keeps its settings out of its own folder.
# Usage: install_prefix_test.sh BUILD-DIR
set -euo pipefail
build=$1
for tool in desktop-file-validate update-mime-database update-desktop-database xdg-mime man file \
            rsvg-convert compare; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
cp "$build/install_manifest.txt" "$work/manifest.txt"

fail=0
expect_file() {
    if [ ! -f "$prefix/$1" ]; then
        echo "missing: $1" >&2
        fail=1
    fi
}
for program in airvantis meter-sim velquist airvantis-rec; do
    expect_file "bin/$program"
    expect_file "share/man/man1/$program.1.gz"
done
for package in airvantis airvantis-rec airvantis-tools; do
    expect_file "share/doc/$package/copyright"
    expect_file "share/doc/$package/changelog.gz"
done
expect_file share/metainfo/org.airvantis.airvantis.metainfo.xml
expect_file share/mime/packages/airvantis.xml
expect_file share/icons/hicolor/scalable/apps/airvantis.svg
for document in "ZQ61 SW-Help-EN_V2.0.pdf" "ZQ61 SW-Help-FR_V2.0.pdf" "ZQ61 SW-Help-DE_V2.0.pdf" \
                "ZQ61 SW-Help-IT_V2.0.pdf" "ZQ61_SW-Help-BPT_V2.0.pdf" "ZQ61 SW-Help-ES_V2.0.pdf"; do
    expect_file "share/airvantis/help/$document"
done
expect_file share/applications/airvantis.desktop
expect_file "lib/systemd/system/airvantis-rec@.service"
expect_file share/airvantis/airvantis-rec.conf.example
grep -q "^ExecStart=.*$prefix/bin/airvantis-rec --port" "$prefix/lib/systemd/system/airvantis-rec@.service" ||
    { echo "the unit does not start the installed airvantis-rec" >&2; fail=1; }
# The example is copied as the unit's environment file: comments and
# NAME=value lines only, each setting on one line.
example="$prefix/share/airvantis/airvantis-rec.conf.example"
if [ -f "$example" ]; then
    bad=$(grep -vnE '^(#.*|[A-Z_]+=[^ ].*|)$' "$example" || true)
    [ -z "$bad" ] || { echo "not an environment file line in the example: $bad" >&2; fail=1; }
    for name in PORT OPTIONS; do
        grep -q "^$name=" "$example" || { echo "the example sets no $name" >&2; fail=1; }
    done
fi
for size in 16 24 32 48 64 128 256; do
    expect_file "share/icons/hicolor/${size}x${size}/apps/airvantis.png"
    actual=$(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/airvantis.png" | grep -o "[0-9]* x [0-9]*" || true)
    [ "$actual" = "$size x $size" ] || { echo "icon ${size}: $actual" >&2; fail=1; }
done
# The scalable icon draws the same meter as the PNG icons (root-mean-square
# difference of the 256-pixel pictures under 3 %).
rsvg-convert -w 256 -h 256 "$prefix/share/icons/hicolor/scalable/apps/airvantis.svg" -o "$work/svg.png"
# compare's exit status says only whether the pictures differ at all.
rmse=$( (compare -metric RMSE "$work/svg.png" "$prefix/share/icons/hicolor/256x256/apps/airvantis.png" \
       null: 2>&1 || true) | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
awk -v e="$rmse" 'BEGIN { exit !(e != "" && e < 0.03) }' ||
    { echo "the SVG icon differs from the PNG icon (RMSE ${rmse:-unknown})" >&2; fail=1; }
# Everything installed is in the manifest, the service unit among them.
installed=$(cd "$prefix" && find . -type f | sed "s|^\.|$prefix|" | sort)
missing=$(comm -23 <(echo "$installed") <(sort "$work/manifest.txt"))
[ -z "$missing" ] || { echo "installed but not in install_manifest.txt: $missing" >&2; fail=1; }
[ $fail -eq 0 ] || exit 1

for program in airvantis meter-sim velquist airvantis-rec; do
    version=$(env -u DISPLAY QT_QPA_PLATFORM=offscreen "$prefix/bin/$program" --version)
    [ "$version" = "$program 10.1" ] || { echo "$program --version: $version" >&2; exit 1; }
    env -u DISPLAY QT_QPA_PLATFORM=offscreen "$prefix/bin/$program" --help | grep -q -- "--version" ||
        { echo "$program --help does not list --version" >&2; exit 1; }
done

validation=$(desktop-file-validate "$prefix/share/applications/airvantis.desktop" 2>&1) ||
    { echo "$validation" >&2; exit 1; }
[ -z "$validation" ] || { echo "desktop-file-validate: $validation" >&2; exit 1; }
grep -qx "Exec=airvantis %f" "$prefix/share/applications/airvantis.desktop"
grep -qx "Icon=airvantis" "$prefix/share/applications/airvantis.desktop"
grep -qx "MimeType=application/x-airvantis-data;" "$prefix/share/applications/airvantis.desktop"

# The prefix's share/ as the desktop's data folder: an .arvd file is an
# Airvantis data file (by its name alone, as a file manager sees it) and
# opens with airvantis.
update-mime-database "$prefix/share/mime" 2>/dev/null
update-desktop-database "$prefix/share/applications"
printf 'No.s\tTime\tppm\r\n1\t14:02:10\t788\r\n' >"$work/room.arvd"
export XDG_DATA_HOME=$prefix/share XDG_DATA_DIRS=/usr/share XDG_CONFIG_HOME=$work/config
filetype=$(xdg-mime query filetype "$work/room.arvd")
[ "$filetype" = application/x-airvantis-data ] || { echo "xdg-mime says $work/room.arvd is $filetype" >&2; exit 1; }
opener=$(xdg-mime query default application/x-airvantis-data)
[ "$opener" = airvantis.desktop ] || { echo "an .arvd file opens with '$opener'" >&2; exit 1; }

# The installed airvantis in a prefix the user may write to: its settings
# file goes to the configuration folder, never beside the program.
env -u AIRV_SETTINGS_DIR -u DISPLAY QT_QPA_PLATFORM=offscreen AIRV_PORTS_DIR="$work" \
    "$prefix/bin/airvantis" >"$work/airvantis.log" 2>&1 &
app=$!
for _ in $(seq 200); do
    [ ! -f "$work/config/airvantis/airvantis.tmp" ] || break
    kill -0 $app 2>/dev/null || break
    sleep 0.1
done
kill $app 2>/dev/null || true
wait $app 2>/dev/null || true
[ -f "$work/config/airvantis/airvantis.tmp" ] ||
    { echo "no settings file in the configuration folder:" >&2; cat "$work/airvantis.log" >&2; exit 1; }
[ ! -e "$prefix/bin/airvantis.tmp" ] || { echo "airvantis wrote its settings beside itself" >&2; exit 1; }

for page in "$prefix"/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$page: $warnings" >&2; exit 1; }
done
echo "install into $prefix: complete"
