#!/usr/bin/env bash
# Picture of the main window showing live readings from the simulated meter,
# taken under Xvfb by the end-to-end harness (QWidget::grab of the window).
# Usage: scripts/screenshot.sh [build-dir] [output.png]
set -euo pipefail

build=${1:-build}
out=${2:-docs/main-window.png}
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")

xvfb-run -a -s "-screen 0 1280x800x24" \
    env QT_QPA_PLATFORM=xcb AIRV_SCREENSHOT="$out" \
    "$build/tests/e2e_tests" --gtest_filter='AirvantisE2e.ReadingsShownMatchTheFramesSent'
echo "saved $out"

# The same in German, as LANG=de_DE.UTF-8 starts it (the test programs take
# their locale from AIRV_TEST_LANG).
german=$(dirname "$out")/main-window-de.png
xvfb-run -a -s "-screen 0 1280x800x24" \
    env QT_QPA_PLATFORM=xcb AIRV_SCREENSHOT="$german" AIRV_TEST_LANG=de_DE.UTF-8 \
    "$build/tests/e2e_tests" --gtest_filter='AirvantisE2e.ReadingsShownMatchTheFramesSent'
echo "saved $german"

# The real-time graph after a full sweep (about 35 s) and a plot of a day's
# recording, under openbox, beside the main-window picture.
shots=$(dirname "$out")
AIRV_GRAPH_SHOTS="$shots" "$(dirname "$0")/../tests/launcher/run_under_openbox.sh" \
    "$build/tests/e2e_tests" \
    --gtest_filter='GraphsE2e.GraphSweeps*:GraphsE2e.PlotOfADay*:GraphsE2e.TheDayAtAGlance*'
echo "saved $shots/real-time-graph.png $shots/real-time-range.png $shots/day-plot.png"
echo "saved $shots/summary-window.png $shots/day-at-a-glance.png"
