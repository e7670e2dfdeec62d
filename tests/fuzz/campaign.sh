#!/usr/bin/env bash
# A long fuzzing campaign: every fuzz target at once, the cores shared out
# among them (libFuzzer's fork mode, one worker per core), for HOURS. Each
# target's corpus is kept in $FLICK_FUZZ_CORPUS/NAME (default fuzz-corpus/
# at the top of the tree), merged with its seeds at the start and minimised
# at the end; crashes go to fuzz-corpus/NAME-crashes. Prints each target's
# executions and fails when any target found something. Given targets
# (NAME or NAME:CORES), only those run: those without their own count share
# what CORES leaves.
# Usage: tests/fuzz/campaign.sh HOURS [CORES] [TARGET[:CORES]...]
set -euo pipefail
cd "$(dirname "$0")/../.."
hours=${1:?usage: campaign.sh HOURS [CORES] [TARGET[:CORES]...]}
cores=${2:-$(nproc)}
keep=${FLICK_FUZZ_CORPUS:-fuzz-corpus}
source tests/fuzz/fuzz_build.sh
fuzz_build
seconds=$(python3 -c "print(max(1, round($hours * 3600)))")
asked=("${@:3}")
[ ${#asked[@]} -gt 0 ] || asked=($(fuzz_targets))
declare -A given=()
targets=() shared=0 left=$cores
for a in "${asked[@]}"; do
  name=${a%%:*}
  [ -x "$build/tests/fuzz/$name" ] || { echo "campaign: no fuzz target $name" >&2; exit 2; }
  targets+=("$name")
  if [ "$a" != "$name" ]; then given[$name]=${a#*:}; left=$(( left - ${a#*:} )); else shared=$(( shared + 1 )); fi
done
per=1
[ "$shared" -eq 0 ] || per=$(( left / shared ))
[ "$per" -ge 1 ] || per=1

pids=()
for name in "${targets[@]}"; do
  n=${given[$name]:-$per}
  corpus="$keep/$name" crashes="$keep/$name-crashes"
  mkdir -p "$corpus" "$crashes"
  # What this campaign finds is told apart from what earlier ones left there.
  touch "$crashes/.started"
  seeds=$(fuzz_seeds "$name")
  log="$keep/$name.log"
  echo "campaign: $name on $n cores for $seconds s (log: $log)"
  "$build/tests/fuzz/$name" -fork="$n" -ignore_crashes=1 -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=$FUZZ_MAX_LEN -artifact_prefix="$crashes/" "$corpus" $seeds >"$log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

found=0
for name in "${targets[@]}"; do
  corpus="$keep/$name" crashes="$keep/$name-crashes"
  # Minimise the kept corpus: the inputs that together reach the same coverage.
  merged="$keep/$name.merged"
  rm -rf "$merged" && mkdir -p "$merged"
  "$build/tests/fuzz/$name" -merge=1 -timeout=10 -rss_limit_mb=2048 "$merged" "$corpus" >"$keep/$name.merge.log" 2>&1 &&
    { rm -rf "$corpus" && mv "$merged" "$corpus"; } || rm -rf "$merged"
  runs=$(grep -oE '^#[0-9]+' "$keep/$name.log" | tail -n 1 | tr -d '#')
  count=$(find "$crashes" -type f ! -name .started -newer "$crashes/.started" | wc -l)
  echo "campaign: $name ${runs:-0} executions, $(find "$corpus" -type f | wc -l) inputs kept, $count found"
  [ "$count" -eq 0 ] || found=1
done
exit $found
