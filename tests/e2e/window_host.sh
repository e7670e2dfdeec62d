#!/usr/bin/env bash
# The window as a person meets it, under Xvfb with a window manager
# (openbox): the title names the file, a resized window keeps a whole scale
# centred on black, Pause stops machine time and Alt+P resumes it, Alt+S
# saves the picture, -g keeps the last picture until a key, and a window
# destroyed from outside or a lost X server ends the run as a host failure.
# Needs xvfb, openbox, xdotool and imagemagick; skipped without them.
play=$1 flick=$2
. "$(dirname "$0")/lib.bash"
for tool in Xvfb openbox xdotool xprop import compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done
. "$(dirname "$0")/window.bash"
CONVERT=$(imagemagick_convert)
cd "$tmp"
"$flick" demo "$tmp" >/dev/null || { echo "FAIL cannot make the demo"; exit 1; }

pids=()
stop_all() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap stop_all EXIT

# wait_for SECONDS COMMAND...: true once the command succeeds.
wait_for() {
  local limit=$(($1 * 20))
  shift
  for _ in $(seq "$limit"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
check() {  # check NAME COMMAND...
  local name=$1
  shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
}

start_x() {
  start_xvfb "$tmp" || { pids+=("$XVFB_PID"); echo "FAIL Xvfb did not start"; exit 1; }
  xvfb=$XVFB_PID
  pids+=("$xvfb")
  # A window manager announces itself on the root window.
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  # On a loaded machine openbox may give up before the display answers it:
  # it is started again, up to three times, and what it said is shown.
  local attempt wm
  for attempt in 1 2 3; do
    openbox >"$tmp/openbox.log" 2>&1 &
    wm=$!
    pids+=("$wm")
    wm_gone() { ! kill -0 "$wm" 2>/dev/null; }
    wait_for 20 wm_ready_or_gone && wm_ready && return 0
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
  done
  echo "FAIL openbox did not start: $(head -c 300 "$tmp/openbox.log")"
  exit 1
}
wm_ready_or_gone() { wm_ready || wm_gone; }
lines() { wc -l <"$1" 2>/dev/null || echo 0; }
grown() { [ "$(lines "$1")" -gt "$2" ]; }
title_is() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; }
find_window() { window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1); [ -n "$window" ]; }
ended() { ! kill -0 "$1" 2>/dev/null; }

start_x

# One run for the title, resizing, pause and the screenshot.
"$play" --scale=5 --dump=dump SHAPES.FLC -l0 -s10 >/dev/null 2>err &
run=$!
pids+=("$run")
check "the title names the file" wait_for 10 find_window '^play - SHAPES.FLC$'
check "--scale larger than the screen is reduced with a notice" grep -q 'does not fit the 1600x1200 screen; the window is at scale 2' err
xdotool windowactivate --sync "$window" >/dev/null 2>&1
xdotool key Pause
check "Pause shows [paused]" wait_for 5 title_is 'play - SHAPES.FLC [paused]'
before=$(lines dump/index.txt)
sleep 1  # what is measured: a second of real time without frame events
check "paused: no frame event in a second" test "$(lines dump/index.txt)" = "$before"
last=$(printf '%06d.png' "$before")
xdotool key alt+s
check "Alt+S saves play-0001.png and names it" wait_for 5 grep -q '^play: saved play-0001.png$' err
check "the screenshot is the frame on the screen" \
  test "$(compare -metric AE play-0001.png "dump/$last" null: 2>&1)" = 0
xdotool windowsize "$window" 1400 1100
"$CONVERT" "dump/$last" -scale 200% -background black -gravity center -extent 1400x1100 expected.png
shows_expected() { import -window "$window" shot.png 2>/dev/null && [ "$(compare -metric AE shot.png expected.png null: 2>&1)" = 0 ]; }
check "a resized window shows the picture at 2x, centred on black" wait_for 5 shows_expected
xdotool key alt+p
check "Alt+P resumes the frames" wait_for 5 grown dump/index.txt "$before"
check "and the title loses [paused]" title_is 'play - SHAPES.FLC'
kill -INT "$run"
wait "$run"
check "Ctrl-Break ends the window run with 130" test $? = 130
check "nothing but play's own lines on standard error" test "$(grep -vc '^play: ' err)" = 0

# -g: the last picture stays until a key.
"$play" --dump=dumpg WINDOW.FLC -g >/dev/null 2>errg &
run=$!
pids+=("$run")
final_dumped() { tail -n 1 dumpg/index.txt 2>/dev/null | grep -q ' final$'; }
check "-g: the run reaches its end in graphics" wait_for 20 final_dumped
check "-g: the window stays" find_window '^play - WINDOW.FLC$'
check "-g: the process waits" kill -0 "$run"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
xdotool key space
check "-g: a key ends it" wait_for 5 ended "$run"
wait "$run"
status=$?
check "-g: with status 0 (got $status$(head -c 300 errg))" test $status = 0

# A window destroyed from outside, then a lost X server: a host failure,
# status 2, once the player's clean-up has run.
for how in windowclose killx; do
  "$play" SHAPES.FLC -l0 >/dev/null 2>err &
  run=$!
  pids+=("$run")
  if ! wait_for 10 find_window '^play - SHAPES.FLC$'; then
    echo "FAIL $how: no window"; failures=$((failures + 1)); continue
  fi
  if [ $how = windowclose ]; then xdotool windowclose "$window"; else kill "$xvfb"; fi
  wait_for 10 ended "$run" || kill -KILL "$run"
  wait "$run"
  status=$?
  check "$how: status 2 (got $status)" test "$status" = 2
  check "$how: play: lost the display" grep -q '^play: lost the display: ' err
done
finish
