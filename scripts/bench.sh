#!/usr/bin/env bash
# Builds and runs the benchmarks and the CPU measurement, printing each figure
# beside its goal. Takes a few minutes (the literal wet-bulb search alone ~20 s,
# the two full logger transfers ~100 s, the CPU measurement 60 s).
# Usage: scripts/bench.sh [--no-cpu]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh default
export QT_QPA_PLATFORM=offscreen
quiet() { grep -v -e 'propagateSizeHints' -e 'XDG_RUNTIME_DIR' -e 'built as DEBUG'; }

echo "== Wet-bulb search: production vs the literal 0.01 K steps (goal >= 50x)"
build/bench/bench_wetbulb 2>&1 | quiet | tail -4
echo
echo "== Data file reader and writer (core)"
build/bench/bench_data_file 2>&1 | quiet | tail -6
echo
echo "== Lists: a file into the model, 34,800 records (goal <= 100 ms), 1,000,000 records"
echo "   (goal <= 2 s, memory growth <= 3x the file); \"Open\" to the painted FileList window"
echo "   (Window*: an empty file, 34,800 records (goal <= 10 ms), 1,000,000 (goal <= 250 ms));"
echo "   SaveGridToFile of 34,800 rows (goal <= 200 ms). faults: fresh memory pages touched"
build/bench/bench_list_model 2>&1 | quiet | tail -6
echo
echo "== Real-time graph: tick on the retained image (goal median <= 50 us), a simulated"
echo "   day of 576,000 ticks (goal: no memory growth)"
build/bench/bench_graph_strip_chart 2>&1 | quiet | tail -2
echo
echo "== Data plot: 34,800 records (goal <= 100 ms), 1,000,000 (goal <= 1 s), each"
echo "   compared with drawing every segment (identical=1)"
build/bench/bench_graph_fill_plot 2>&1 | quiet | tail -4
echo
echo "== Summary and CSV: summary of 1,000,000 list rows (goal <= 100 ms); CSV of"
echo "   1,000,000 records from list rows and from a data file on disk (goal <= 1 s), heap"
echo "   held at once the same for 100,000 and 1,000,000 records (streamed)"
build/bench/bench_summary_csv 2>&1 | quiet | tail -4
echo
echo "== Logger: list the largest set of a full logger, 16,190 records (goal <= 300 ms)"
build/bench/bench_list_logger_set 2>&1 | quiet | tail -1
echo
echo "== Logger: full 128 K transfer at the wire rate on a pty, in one process (~46 s;"
echo "   goal: seconds <= goal_seconds; the application side's CPU <= 2 %)"
build/bench/bench_link_logger_transfer 2>&1 | quiet | tail -1
echo
echo "== Logger: the same between the real programs (~50 s)"
scripts/logger-transfer.sh build
echo
echo "== Export formats: one sample as line protocol and JSON, a metrics scrape (core)"
build/bench/bench_export_formats 2>&1 | quiet | tail -4
if [ "${1:-}" != "--no-cpu" ]; then
    echo
    echo "== airvantis-rec with all three exports on, real mosquitto and influxd, 60 s"
    echo "   (goal <= 0.5 % of one core; for sixteen: scripts/recorder-load.sh build 16 600)"
    scripts/recorder-load.sh build 1 60
    echo
    echo "== CPU of airvantis showing live readings from meter-sim (goal <= 1 % of one core)"
    scripts/cpu-usage.sh build 60
    echo
    echo "== The same with the real-time graph open (goal <= 1 % of one core)"
    scripts/cpu-usage.sh --graph build 60
fi
