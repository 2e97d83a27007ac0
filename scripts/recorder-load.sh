#!/usr/bin/env bash
# Load figures of the headless recorder: N airvantis-rec on N meter-sims, every
# one with all three exports on (a metrics endpoint scraped every 15 s, InfluxDB,
# MQTT), against the real mosquitto and influxd on loopback.
# Usage: scripts/recorder-load.sh [build-dir] [recorders] [seconds] [sampling-time]
# Prints each recorder's CPU share and memory, the totals, the export latencies
# (sample to broker acknowledgement / to the database's answer), and checks that
# no record was lost: every file numbers its records without a gap, holds as many
# as the recorder printed and reported, and as many as the time allowed.
set -euo pipefail

build=${1:-build}
n=${2:-1}
seconds=${3:-60}
sampling=${4:-2}
bin="$build/src"
for p in airvantis-rec meter-sim; do
    [[ -x "$bin/$p" ]] || { echo "no $p in $bin" >&2; exit 2; }
done
for p in mosquitto influxd influx curl; do
    command -v "$p" >/dev/null || [[ -x "/usr/sbin/$p" ]] || { echo "$p missing (scripts/install-deps.sh)" >&2; exit 2; }
done
mosquitto_bin=$(command -v mosquitto || echo /usr/sbin/mosquitto)

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 300); do (echo > "/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done; return 1; }

mqtt_port=$(free_port)
{
    echo "listener $mqtt_port 127.0.0.1"
    echo "allow_anonymous true"
    [[ $(id -u) -eq 0 ]] && echo "user root"
} > "$work/mosquitto.conf"
"$mosquitto_bin" -c "$work/mosquitto.conf" > "$work/mosquitto.log" 2>&1 &
pids+=($!)

influx_port=$(free_port)
rpc_port=$(free_port)
cat > "$work/influxdb.conf" <<CONF
reporting-disabled = true
bind-address = "127.0.0.1:$rpc_port"
[meta]
  dir = "$work/influx/meta"
[data]
  dir = "$work/influx/data"
  wal-dir = "$work/influx/wal"
  query-log-enabled = false
[http]
  bind-address = "127.0.0.1:$influx_port"
  log-enabled = false
[monitor]
  store-enabled = false
CONF
influxd run -config "$work/influxdb.conf" > "$work/influxd.log" 2>&1 &
pids+=($!)
wait_port "$mqtt_port" || { echo "mosquitto did not start" >&2; exit 1; }
wait_port "$influx_port" || { echo "influxd did not start" >&2; exit 1; }
for _ in $(seq 100); do influx -host 127.0.0.1 -port "$influx_port" -execute 'CREATE DATABASE air' 2>/dev/null && break; sleep 0.2; done

export AIRV_PORTS_DIR="$work/ports"
mkdir -p "$AIRV_PORTS_DIR"
for i in $(seq "$n"); do
    "$bin/meter-sim" --com "$i" --ports-dir "$AIRV_PORTS_DIR" --seed "$i" < <(sleep $((seconds + 120))) > "$work/sim-$i.log" 2>&1 &
    pids+=($!)
done
for i in $(seq "$n"); do
    for _ in $(seq 100); do [[ -e "$AIRV_PORTS_DIR/COM$i" ]] && break; sleep 0.1; done
done

recs=()
metrics_ports=()
for i in $(seq "$n"); do
    mp=$(free_port)
    metrics_ports+=("$mp")
    "$bin/airvantis-rec" --port "COM$i" --sampling-time "$sampling" --output "$work/rec-$i.arvd" \
        --meter "meter-$i" --prometheus-listen "127.0.0.1:$mp" \
        --influx "http://127.0.0.1:$influx_port" --influx-db air \
        --mqtt "127.0.0.1:$mqtt_port" --mqtt-topic load > "$work/rec-$i.out" 2> "$work/rec-$i.err" &
    recs+=($!)
    pids+=($!)
done

# The data check takes up to 2 s; then measure.
sleep 5
for pid in "${recs[@]}"; do kill -0 "$pid" 2>/dev/null || { echo "a recorder ended early" >&2; cat "$work"/rec-*.err >&2; exit 1; }; done
ticks=$(getconf CLK_TCK)
cpu_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
declare -A start_cpu
for pid in "${recs[@]}"; do start_cpu[$pid]=$(cpu_of "$pid"); done
start_ns=$(date +%s%N)
t0=$(date +%s)
while (( $(date +%s) - t0 < seconds )); do
    sleep 15
    # A scraper's visit to every endpoint.
    for mp in "${metrics_ports[@]}"; do
        curl -s --max-time 5 "http://127.0.0.1:$mp/metrics" > /dev/null || echo "scrape of port $mp failed" >&2
    done
done
end_ns=$(date +%s%N)
elapsed=$(awk -v ns=$((end_ns - start_ns)) 'BEGIN { printf "%.1f", ns / 1e9 }')

total_cpu=0
total_rss=0
total_pss=0
printf "%-9s %8s %9s %9s\n" recorder "CPU %" "RSS MiB" "PSS MiB"
for i in $(seq "$n"); do
    pid=${recs[$((i - 1))]}
    c=$(( $(cpu_of "$pid") - start_cpu[$pid] ))
    rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
    # Proportional set size: shared library pages divided among their users.
    pss=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup")
    total_cpu=$((total_cpu + c))
    total_rss=$((total_rss + rss))
    total_pss=$((total_pss + pss))
    awk -v i="$i" -v c="$c" -v t="$ticks" -v s="$elapsed" -v r="$rss" -v p="$pss" \
        'BEGIN { printf "meter-%-3d %8.3f %9.1f %9.1f\n", i, 100 * c / t / s, r / 1024, p / 1024 }'
done
awk -v c="$total_cpu" -v t="$ticks" -v s="$elapsed" -v r="$total_rss" -v p="$total_pss" -v n="$n" \
    'BEGIN { printf "total     %8.3f %9.1f %9.1f   (%d recorders, %.1f s measured; %% of one core)\n", 100 * c / t / s, r / 1024, p / 1024, n, s }'

for pid in "${recs[@]}"; do kill -TERM "$pid"; done
for pid in "${recs[@]}"; do wait "$pid" || echo "recorder $pid exited with $?"; done

lost=0
run_s=$((seconds + 5))
for i in $(seq "$n"); do
    f="$work/rec-$i.arvd"
    records=$(( $(wc -l < "$f") - 1 ))
    printed=$(wc -l < "$work/rec-$i.out")
    reported=$(sed -n 's/.* \([0-9]*\) records written.*/\1/p' "$work/rec-$i.err")
    gaps=$(awk -F'\t' 'NR > 1 && $1 != NR - 1 { bad++ } END { print bad + 0 }' "$f")
    expected=$((run_s / sampling - 2))
    if [[ $gaps -ne 0 || $records -ne $printed || "$records" != "$reported" || $records -lt $expected ]]; then
        echo "meter-$i: LOST: $records records in the file, $printed printed, '$reported' reported, $gaps gaps, >= $expected expected"
        lost=1
    fi
done
[[ $lost -eq 0 ]] && echo "records: none lost ($n files numbered without gaps, each as many as printed and reported, >= $(( run_s / sampling - 2 )) each)"

echo "export latency, sample to acknowledgement (ms): median of the recorders' medians, worst of all"
for e in mqtt influxdb; do
    cat "$work"/rec-*.err | sed -n "s/.*$e: \([0-9]*\) delivered, \([0-9]*\) dropped, \([0-9]*\) not sent; latency median \([0-9]*\) ms, worst \([0-9]*\) ms.*/\1 \2 \3 \4 \5/p" |
        sort -k4,4n | awk -v e="$e" '{ d += $1; dr += $2; u += $3; med[NR] = $4; if ($5 > w) w = $5 }
            END { printf "  %-8s delivered %d, dropped %d, not sent %d; median %d, worst %d\n", e, d, dr, u, med[int((NR + 1) / 2)], w }'
done
exit $lost
