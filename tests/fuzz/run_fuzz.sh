#!/usr/bin/env bash
# Builds every fuzz target (tests/fuzz/NAME_fuzz.cpp) with clang 14,
# AddressSanitizer and UBSan, writes each one's seed corpus with its writer
# (make_NAME_seeds, where there is one) and fuzzes each for a bounded time,
# one after the other. Prints each target's executions per second and the
# coverage it reached; fails on the first crash, leak or timeout, with the
# fuzzer's log.
# Usage: tests/fuzz/run_fuzz.sh [SECONDS_PER_TARGET] [extra cmake arguments]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
source tests/fuzz/fuzz_build.sh
fuzz_build "${@:2}"

failed=0
for name in $(fuzz_targets); do
  corpus="$build/fuzz/$name-corpus"
  seeds=$(fuzz_seeds "$name")
  # Inputs it once failed on are read with the seeds, before any fuzzing.
  [ -d "tests/fuzz/regressions/$name" ] && seeds="$seeds tests/fuzz/regressions/$name"
  mkdir -p "$corpus"
  log="$build/fuzz/$name.log"
  echo "fuzzing $name for $seconds s (log: $log)"
  if ! "$build/tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=$FUZZ_MAX_LEN \
    -print_final_stats=1 "$corpus" $seeds >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $name FAILED"
    failed=1
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  # What the run reached: edges (cov) and features (ft) of its last report.
  reached=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  echo "fuzz: $name no failure: $runs executions, $rate per second${reached:+, $reached}"
done
exit $failed
