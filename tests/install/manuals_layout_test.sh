#!/usr/bin/env bash
# The manuals and the protocol document laid out for reading and copying:
# every line of a code block is one line of the PDF (an option is never cut
# by a line break, so copy and paste gives the command), every heading has
# the text it introduces on its own page, and a table that runs on to
# another page repeats its heading row there. A small document made for the
# purpose shows the last two on every page it needs.
# Usage: manuals_layout_test.sh DOCGEN HELP-DIR MEDIUM-DIR DOCS-DIR
set -euo pipefail
docgen=$1 help=$2 medium=$3 docs=$4
command -v pdftotext >/dev/null || { echo "pdftotext is missing (poppler-utils)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# The text of each page on one line, blanks collapsed, without its number.
pages() {
    pdftotext -enc UTF-8 -layout "$1" - | sed 's/ﬁ/fi/g; s/ﬂ/fl/g; s/ﬀ/ff/g' |
        awk 'BEGIN { RS = "\f" } NF { gsub(/[ \t\n]+/, " "); sub(/^ /, ""); sub(/ [0-9]+ ?$/, ""); print }'
}
collapse() { sed 's/[ \t]\+/ /g; s/^ //; s/ $//'; }

check_document() {
    local md=$1 pdf=$2 name=$3
    pdftotext -enc UTF-8 -layout "$pdf" - | tr -d '\f' | collapse >"$work/lines"
    pages "$pdf" >"$work/pages"
    # Code blocks: indented by four blanks after a blank line, or fenced.
    awk '/^```/ { fenced = !fenced; next }
         fenced { print; next }
         /^    [^ -*]/ && (blank || code) { print; code = 1; blank = 0; next }
         { code = 0; blank = ($0 ~ /^[ \t]*$/) }' "$md" | collapse | grep -v '^$' >"$work/code" || true
    while IFS= read -r line; do
        grep -qxF -- "$line" "$work/lines" || { echo "$name: code line broken or missing: $line" >&2; fail=1; }
    done <"$work/code"
    # Headings: the text after each one starts on the heading's page.
    sed -n 's/^#\{1,6\} //p' "$md" | sed 's/\*//g' | collapse >"$work/headings"
    while IFS= read -r heading; do
        local page
        page=$(grep -nF -- "$heading" "$work/pages" | head -n 1 | cut -d: -f1)
        [ -n "$page" ] || { echo "$name: heading not found: $heading" >&2; fail=1; continue; }
        local after
        after=$(sed -n "${page}p" "$work/pages" | awk -v h="$heading" '{ i = index($0, h); print substr($0, i + length(h)) }')
        [ -n "${after// /}" ] || { echo "$name: heading ends its page: $heading" >&2; fail=1; }
    done <"$work/headings"
    # Tables: on a page with a row of the table (all its cells, as one line),
    # the heading row is there too.
    awk 'BEGIN { FS = "|" }
         /^\|/ { rows++; r = ""; for (i = 2; i < NF; i++) r = r " " $i
                 if (rows == 1) print "H" r; else if (rows > 2) print "R" r; next }
         { rows = 0 }' "$md" | sed 's/\*//g; s/`//g' | collapse >"$work/tables"
    awk -v name="$name" '
        FNR == NR { pages[++count] = " " $0 " "; next }
        /^H/ { heading = substr($0, 2); sub(/^ /, "", heading); next }
        /^R/ { row = substr($0, 2); sub(/^ /, "", row)
               for (p = 1; p <= count; p++)
                   if (index(pages[p], " " row " ") && !index(pages[p], heading)) {
                       printf "%s: page %d has the row \"%s\" but not the table heading \"%s\"\n",
                              name, p, row, heading
                       bad = 1
                   } }
        END { exit bad }' "$work/pages" "$work/tables" >&2 || fail=1
}

documents=("en|ZQ61 SW-Help-EN_V2.0.pdf" "fr|ZQ61 SW-Help-FR_V2.0.pdf" "de|ZQ61 SW-Help-DE_V2.0.pdf"
           "it|ZQ61 SW-Help-IT_V2.0.pdf" "pt|ZQ61_SW-Help-BPT_V2.0.pdf" "es|ZQ61 SW-Help-ES_V2.0.pdf")
for entry in "${documents[@]}"; do
    check_document "$docs/manual/${entry%%|*}.md" "$help/${entry#*|}" "${entry#*|}"
done
check_document "$docs/protocol/protocol.md" "$medium/Protocol/protocol.pdf" protocol.pdf

# A document made to need them: a long table and a code line near the page's width.
{
    echo "# Layout sample"
    echo
    echo "    airvantis-rec --port /dev/ttyUSB0 --format json --duration 8h --decimal comma --quiet -o /tmp/x.arvd"
    echo
    echo "| Record number | Reading in ppm |"
    echo "|---|---|"
    for i in $(seq 1 150); do echo "| row $i | value $((i * 7)) |"; done
    echo
    echo "## Closing section"
    echo
    echo "The last paragraph."
} >"$work/sample.md"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$docgen" pdf "$work/sample.md" "$work/sample.pdf" "Layout sample" 2>/dev/null
count=$(pages "$work/sample.pdf" | wc -l)
[ "$count" -ge 3 ] || { echo "the sample's table took $count pages; it should run on" >&2; fail=1; }
pages "$work/sample.pdf" | head -n $((count - 1)) | while IFS= read -r page; do
    grep -qF "Record number Reading in ppm" <<<"$page" ||
        { echo "sample: a page of the table lacks its heading row" >&2; exit 1; }
done || fail=1
check_document "$work/sample.md" "$work/sample.pdf" sample.pdf
exit $fail
