#!/usr/bin/env bash
# Builds the decoder fuzzer with clang 14, AddressSanitizer and UBSan, writes
# the seed corpus with the animation writer and fuzzes for a bounded time.
# Usage: tests/fuzz/run_fuzz.sh [seconds]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
build=build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLICK_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "${@:2}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target decode_fuzz make_decode_seeds
seeds="$build/fuzz/decode-seeds"
corpus="$build/fuzz/decode-corpus"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"
"$build/tests/fuzz/make_decode_seeds" "$seeds"
log="$build/fuzz/decode-fuzz.log"
echo "fuzzing the decoders for $seconds s (log: $log)"
if ! "$build/tests/fuzz/decode_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus" "$seeds" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "fuzz: FAILED"
  exit 1
fi
grep -E '^stat::number_of_executed_units|^Done' "$log" || true
echo "fuzz: no failure"
