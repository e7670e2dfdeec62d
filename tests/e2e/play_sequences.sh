#!/usr/bin/env bash
# The frame records a headless run plays, as its dump's index lists them.
play=$1 flick=$2
. "$(dirname "$0")/lib.bash"
cd "$tmp"
"$flick" sample delta 5 FIVE.FLC && "$flick" sample delta 1 ONE.FLC || { echo "FAIL cannot make the files"; exit 1; }

# sequence NAME "EXPECTED RECORDS" -- play arguments...
sequence() {
  local name=$1 want=$2
  shift 3
  rm -rf dump
  "$play" --video=headless --dump=dump "$@" >/dev/null 2>&1
  local status=$?
  local got
  got=$(awk '$2 == "frame" { printf "%s%s", sep, $4; sep = " " }' dump/index.txt 2>/dev/null)
  if [ "$status" != 0 ] || [ "$got" != "$want" ]; then
    echo "FAIL $name: status $status, records [$got], wanted [$want]"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

sequence "N=5 -l1" "1 2 3 4 5" -- FIVE.FLC -l1
sequence "N=5 -l2" "1 2 3 4 5 6 2 3 4 5" -- FIVE.FLC -l2
sequence "N=5 -l3" "1 2 3 4 5 6 2 3 4 5 6 2 3 4 5" -- FIVE.FLC -l3
sequence "N=5 -l0 until ESC" "1 2 3 4 5 6 2 3 4 5 6 2" -- --input-text="frame 12 key esc" FIVE.FLC -l0
sequence "N=1 -l1" "1 2" -- ONE.FLC -l1
sequence "N=1 -l2" "1 2 2" -- ONE.FLC -l2
sequence "ESC on the first frame" "1" -- --input-text="frame 1 key esc" FIVE.FLC

# The dump's last line: the final screen, in graphics mode only with -g.
"$play" --video=headless --dump=dump --input-text="frame 2 key esc" FIVE.FLC -g >/dev/null 2>&1
if [ "$(tail -n 1 dump/index.txt)" = "000003 final" ]; then echo "ok   -g leaves graphics: a final dump"
else echo "FAIL -g: last index line [$(tail -n 1 dump/index.txt)]"; failures=$((failures + 1)); fi
"$play" --video=headless --dump=dump --input-text="frame 2 key esc" FIVE.FLC >/dev/null 2>&1
if [ "$(tail -n 1 dump/index.txt)" = "000002 frame FIVE.FLC 2" ]; then echo "ok   without -g: back to text, no final dump"
else echo "FAIL text mode: last index line [$(tail -n 1 dump/index.txt)]"; failures=$((failures + 1)); fi
# A window where there is no display is the host's failure.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$play" FIVE.FLC >/dev/null 2>"$tmp/err"
status=$?
if [ "$status" = 2 ] && [ "$(tail -n 1 "$tmp/err")" = "play: cannot open a window: no display found (set DISPLAY, or use --video=headless)" ]; then
  echo "ok   no display: a host failure"
else
  echo "FAIL no display: status $status, $(tail -n 1 "$tmp/err")"; failures=$((failures + 1))
fi
finish
