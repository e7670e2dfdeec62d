#!/usr/bin/env bash
# play on a standard FLC file: one notice, the pictures of the file pack
# makes of it, and no temporary file left after the end of the run, ESC,
# SIGTERM or (under Xvfb with a window manager) closing the window.
play=$1 flick=$2
. "$(dirname "$0")/lib.bash"
. "$(dirname "$0")/window.bash"
cd "$tmp"
"$flick" sample delta 5 five.ct && "$flick" export five.ct --flc x.flc && "$flick" pack x.flc -o packed.ct ||
  { echo "FAIL cannot make the files"; exit 1; }
mkdir t
export TMPDIR=$tmp/t

ok() {
  local name=$1
  shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
}
nothing_left() { [ -z "$(ls -A "$TMPDIR")" ]; }
# Ends a process that is stuck: SIGTERM, then SIGKILL after 5 s.
stop() {
  kill "$1" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
# Waits (up to 20 s) until the converted copy is there.
wait_for_copy() {
  for _ in $(seq 200); do
    compgen -G "$TMPDIR/flick-play-*/x.flc" >/dev/null && return 0
    sleep 0.1
  done
  return 1
}

notice="play: x.flc is a standard FLC file: playing a copy converted to this format"
"$play" --video=headless --dump=flc x.flc -l1 >/dev/null 2>err
ok "one notice line on standard error" [ "$(cat err)" = "$notice" ]
"$play" --video=headless --dump=own packed.ct -l1 >/dev/null 2>&1
same=1
for i in 1 2 3 4 5; do cmp -s "flc/00000$i.png" "own/00000$i.png" || same=0; done
ok "the same dumps as play of pack x.flc" [ "$same" = 1 -a ! -e flc/000006.png ]
ok "nothing left after the run" nothing_left

"$play" --video=headless --input-text="frame 3 key esc" x.flc -l0 >/dev/null 2>&1
ok "ESC: status 0" [ $? = 0 ]
ok "ESC: nothing left" nothing_left

"$play" --video=headless --time=real x.flc -l0 >/dev/null 2>&1 &
pid=$!
ok "SIGTERM: the copy is made" wait_for_copy
kill -TERM "$pid"
wait "$pid"
ok "SIGTERM: status 143" [ $? = 143 ]
ok "SIGTERM: nothing left" nothing_left

# The program itself still refuses such a file reached another way: a
# script naming it. The host converts only what its command line names.
printf '  play x.flc\n  end\n' >menu.txt
"$flick" script build menu.txt -o MENU.FLC
"$play" --video=headless MENU.FLC >/dev/null 2>err
ok "a script naming it: Unknown .FLI type" [ "$(tr -d '\r' <err)" = "Unknown .FLI type" ]
ok "a script naming it: nothing converted" nothing_left

# Closing the window as a person does: the window manager's close key. The
# title names the file as given: the copy has its base name.
if command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null &&
  command -v xprop >/dev/null; then
  start_xvfb "$PWD" || { echo "FAIL Xvfb did not start: $(cat xvfb.log)"; failures=$((failures + 1)); }
  xvfb=$XVFB_PID
  openbox >/dev/null 2>&1 &
  wm=$!
  # The window manager is ready when it has marked the root window.
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  "$play" x.flc -l0 >/dev/null 2>window.err &
  pid=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^play( |$)' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -n "$window" ]; then
    closed=""
    for _ in $(seq 50); do
      timeout 5 xdotool windowactivate --sync "$window" key alt+F4 2>/dev/null
      sleep 0.2
      kill -0 "$pid" 2>/dev/null || { closed=1; break; }
    done
    [ -n "$closed" ] || stop "$pid"
    wait "$pid"
    status=$?
    ok "window closed: status 0" [ -n "$closed" -a "$status" = 0 ]
    ok "window closed: nothing left" nothing_left
  else
    echo "FAIL no play window on $DISPLAY: $(cat window.err) [windows: $(for w in $(xdotool search --name . 2>/dev/null); do xdotool getwindowname "$w"; done | tr '\n' ';')]"; failures=$((failures + 1)); stop "$pid"
  fi
  stop "$wm"
  stop "$xvfb"
else
  echo "SKIP Xvfb, openbox, xdotool or xprop is not installed: no window close"
fi
finish
