#!/usr/bin/env bash
# Executions per second of two builds of one fuzz target, run in turn on one
# core (old, new, old, new, ...), each from an empty corpus and the same
# seeds for the same time: prints each run's rate and reach (cov, ft), then
# min/median/max of the rates of each build.
# Usage: bench/fuzz_rates.sh OLD_BINARY NEW_BINARY SEEDS_DIR [PAIRS] [SECONDS] [CORE]
#        (defaults: 3 pairs, 20 s, core 0)
set -euo pipefail
old=$1 new=$2 seeds=$3 pairs=${4:-3} seconds=${5:-20} core=${6:-0}
work=$(mktemp -d /dev/shm/fuzz_rates.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/.." && pwd)/tests/lsan.supp:print_suppressions=0}"
declare -A rates=([old]="" [new]="")
for ((i = 1; i <= pairs; ++i)); do
  for which in old new; do
    binary=${!which}
    rm -rf "$work/corpus" && mkdir "$work/corpus"
    taskset -c "$core" "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=49152 \
      -print_final_stats=1 "$work/corpus" "$seeds" >"$work/log" 2>&1
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log")
    reached=$(grep -E '^#[0-9]+' "$work/log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
    echo "$which run $i: $rate per second, $reached"
    rates[$which]+="$rate "
  done
done
for which in old new; do
  # shellcheck disable=SC2086
  sorted=$(printf '%s\n' ${rates[$which]} | sort -n)
  count=$(echo "$sorted" | wc -l)
  echo "$which: min $(echo "$sorted" | head -n 1), median $(echo "$sorted" | sed -n "$(((count + 1) / 2))p"), max $(echo "$sorted" | tail -n 1)"
done
