#!/usr/bin/env bash
# Ctrl-Break from the host: SIGINT and SIGTERM end a run through the player's
# clean-up with 130 and 143, leaving no swap file behind.
play=$1 flick=$2
. "$(dirname "$0")/lib.bash"
cd "$tmp"
"$flick" demo "$tmp" || { echo "FAIL cannot make the demo"; exit 1; }

# Waits until the run's dump index lists `frames` frames (at most 30 s).
wait_for_frames() {
  local index=$1 frames=$2 tries=0 seen
  while seen=$(grep -c ' frame ' "$index" 2>/dev/null); [ "${seen:-0}" -lt "$frames" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 600 ] || return 1
    sleep 0.05
  done
}

for case in "INT 130" "TERM 143"; do
  set -- $case
  # Little conventional memory and no expanded memory: the store evicts as it
  # plays. The signal comes once the whole file has been pulled into the store
  # (after the first frame) and play is well under way.
  rm -rf "$tmp/dump"
  "$play" --video=headless --conventional-kb=400 --ems-kb=0 --dump="$tmp/dump" SHAPES.FLC -l0 \
    >"$tmp/out" 2>"$tmp/err" &
  pid=$!
  if ! wait_for_frames "$tmp/dump/index.txt" 10; then
    echo "FAIL SIG$1: no tenth frame in the dump index within 30 s"; failures=$((failures + 1))
  fi
  kill -s "$1" "$pid"
  wait "$pid"
  status=$?
  if [ "$status" != "$2" ]; then
    echo "FAIL SIG$1: status $status, wanted $2"; failures=$((failures + 1))
  elif [ -s "$tmp/err" ]; then
    echo "FAIL SIG$1: standard error not empty:"; cat "$tmp/err"; failures=$((failures + 1))
  elif [ "$(find "$tmp" -maxdepth 1 -type f -name '????????' ! -name '*.FLC' | wc -l)" != 0 ]; then
    echo "FAIL SIG$1: a swap file was left behind"; failures=$((failures + 1))
  else
    echo "ok   SIG$1 ends with $2"
  fi
done
finish
