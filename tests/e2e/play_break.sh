#!/usr/bin/env bash
# Ctrl-Break from the host: SIGINT and SIGTERM end a run through the player's
# clean-up with 130 and 143, leaving no swap file behind.
play=$1 flick=$2
. "$(dirname "$0")/lib.bash"
cd "$tmp"
"$flick" demo "$tmp" || { echo "FAIL cannot make the demo"; exit 1; }

for case in "INT 130" "TERM 143"; do
  set -- $case
  # Little conventional memory and no expanded memory: the store evicts as it plays.
  "$play" --video=headless --conventional-kb=400 --ems-kb=0 SHAPES.FLC -l0 >"$tmp/out" 2>"$tmp/err" &
  pid=$!
  sleep 2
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
