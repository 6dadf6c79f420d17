#!/usr/bin/env bash
# Builds the native tree (release mode, as the test command does) and prints every speed figure as one table: figure,
# value, aim. Times are the median CPU time of 5 repetitions of each Google
# Benchmark (the machine may be shared); instruction counts come from
# callgrind, on the modules built for this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake --preset native >/dev/null
cmake --build build/native --target host_benchmarks emulated_benchmarks callback_instructions gaugeart gaugehost >/dev/null
bash scripts/build-windows.sh >/dev/null

bin=build/native/bin
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
repeat=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
"$bin/host_benchmarks" "${repeat[@]}" --benchmark_out="$out/host.json" --benchmark_out_format=json >/dev/null
"$bin/emulated_benchmarks" "${repeat[@]}" --benchmark_out="$out/emulated.json" --benchmark_out_format=json >/dev/null
(cd "$out" && valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*NativeModule::call_*' \
  --callgrind-out-file="$out/callgrind.out" "$OLDPWD/$bin/callback_instructions" 2>/dev/null)

# The median of a benchmark, in `unit` ("us" or "ms"), from a JSON report.
median() {
  jq -r --arg name "$2_median" --arg unit "$3" '
    .benchmarks[] | select(.name == $name) |
    .cpu_time * ({ns: 1e-9, us: 1e-6, ms: 1e-3}[.time_unit] / {us: 1e-6, ms: 1e-3}[$unit]) |
    (. * 1000 | round / 1000 | tostring) + " " + $unit' "$out/$1.json"
}
counter() {
  jq -r --arg name "$2_median" --arg counter "$3" \
    '.benchmarks[] | select(.name == $name) | .[$counter] * 100 | round / 100 | tostring' "$out/$1.json"
}

echo "Taken $(date -u +%Y-%m-%d) on $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'),"
echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)."
echo
echo "| figure | value | aim |"
echo "|---|---|---|"
row() { echo "| $1 | $2 | $3 |"; }
row "load Brimsett, native" "$(median host load_module/Brimsett_native ms)" ""
row "load Brimsett.gau, emulated" "$(median host load_module/Brimsett_emulated ms)" "15 ms"
row "load Tolvane, native" "$(median host load_module/Tolvane_native ms)" ""
row "load Tolvane.gau, emulated" "$(median host load_module/Tolvane_emulated ms)" ""
row "warm frame, 53 gauges, native" "$(median host demonstration_frame/native us)" "15 us"
row "warm frame, 53 gauges, emulated" "$(median host demonstration_frame/emulated us)" "150 us"
row "emulated frame / native frame" "$(counter host frame_ratio emulated_per_native)" ""
row "emulated value callback" "$(median emulated value_callback us)" "0.3 us"
row "emulated text callback" "$(median emulated text_callback us)" ""
row "full redraw, demonstration panel" "$(median host full_redraw ms)" "8 ms"
row "redraw after one needle moved" "$(median host one_needle_moved ms)" "0.5 ms"
# Each dump of callback_instructions, in panel order: the gauge's name and its count.
for dump in $(ls -v "$out"/callgrind.out.*); do
  name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")
  [ -n "$name" ] || continue
  count=$(sed -n 's/^totals: //p' "$dump")
  echo "$name ${count:-0}"
done > "$out/gauges.txt"
total=$(awk '{ sum += $2 } END { print sum + 0 }' "$out/gauges.txt")
row "module instructions in one frame, all gauges" "$total" ""
while read -r name count; do
  row "module instructions in one frame, $name" "$count" ""
done < "$out/gauges.txt"

# gaugehost play on the .gau files, as a panel author runs it: a minute of
# the sample flight (its climbing turn) in each format, then the whole
# flight to MP4. Its summary line gives the frames, the bytes and the time.
played() {
  build/native/bin/gaugehost play examples/panel.cfg examples/flights/sample.csv "$@" |
    sed -E 's/.*: ([0-9]+) frames .* ([0-9]+) bytes, written in ([0-9.]+) s \(([0-9.]+) s of flight a second\).*/\1 \2 \3 \4/'
}
for format in mp4 webm webp; do
  read -r frames bytes seconds pace < <(played --from 100 --to 160 --output "$out/minute.$format")
  row "play, a minute of flight to .$format: frames a second" "$(awk -v f="$frames" -v s="$seconds" 'BEGIN { printf "%.0f", f / s }')" ""
done
read -r frames bytes seconds pace < <(played --output "$out/sample.mp4")
row "play, the sample flight to .mp4: frames, bytes" "$frames, $bytes" "8 MB"
row "play, the sample flight to .mp4: seconds" "$seconds s" "42 s"
row "play, the sample flight to .mp4: flight time / playing time" "$pace" "10"
