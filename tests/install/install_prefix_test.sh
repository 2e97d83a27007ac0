#!/usr/bin/env bash
# An install into a temporary prefix holds every file the README promises, the
# installed programs answer --version and --help, the desktop entry is valid
# and the man pages render without warnings.
# Usage: install_prefix_test.sh BUILD-DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
expect_file() {
    if [ ! -f "$prefix/$1" ]; then
        echo "missing: $1" >&2
        fail=1
    fi
}
for program in airvantis meter-sim velquist airvantis-rec; do
    expect_file "bin/$program"
    expect_file "share/man/man1/$program.1"
done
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
[ $fail -eq 0 ] || exit 1

for program in airvantis meter-sim velquist airvantis-rec; do
    version=$(env -u DISPLAY QT_QPA_PLATFORM=offscreen "$prefix/bin/$program" --version)
    [ "$version" = "$program 10.1" ] || { echo "$program --version: $version" >&2; exit 1; }
    env -u DISPLAY QT_QPA_PLATFORM=offscreen "$prefix/bin/$program" --help | grep -q -- "--version" ||
        { echo "$program --help does not list --version" >&2; exit 1; }
done

desktop-file-validate "$prefix/share/applications/airvantis.desktop"
grep -qx "Exec=airvantis" "$prefix/share/applications/airvantis.desktop"
grep -qx "Icon=airvantis" "$prefix/share/applications/airvantis.desktop"

for page in "$prefix"/share/man/man1/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$page: $warnings" >&2; exit 1; }
done
echo "install into $prefix: complete"
