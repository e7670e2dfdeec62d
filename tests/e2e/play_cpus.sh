#!/usr/bin/env bash
# The processor-specific routines (window slide, DAC upload, the word-delta
# 32-bit path) change nothing that is shown: the same demo, with palette keys
# that upload the whole DAC, dumps the same frames under each --cpu.
play=$1 flick=$2
. "$(dirname "$0")/lib.bash"
cd "$tmp"
"$flick" demo "$tmp" || { echo "FAIL cannot make the demo"; exit 1; }

frames_of() {  # the dumped frames of one run, as checksums
  rm -rf "$tmp/dump"
  "$play" --video=headless --cpu="$1" --dump="$tmp/dump" \
    --input-text="frame 3 key pgup; frame 6 key end; frame 9 key del; frame 12 key home" SHAPES.FLC -l2 \
    >/dev/null 2>&1 || return 1
  (cd "$tmp/dump" && md5sum ./*.png index.txt)
}

frames_of 80386 >"$tmp/80386.sum" || { echo "FAIL 80386 run"; exit 1; }
# Two passes of the whole file: the window slid through it, the second pass from memory.
if [ "$(grep -c ' frame ' "$tmp/dump/index.txt")" -lt 20 ]; then
  echo "FAIL the 80386 run played too few frames"; exit 1
fi
for cpu in 8086 80186 80286; do
  if frames_of $cpu | cmp -s - "$tmp/80386.sum"; then
    echo "ok   $cpu shows the frames the 80386 shows"
  else
    echo "FAIL $cpu shows other frames"; failures=$((failures + 1))
  fi
done
finish
