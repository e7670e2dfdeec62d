#!/usr/bin/env bash
# play as the desktop entry runs it (--desktop), started from another folder:
# a menu script finds the animations beside it, and an error the player
# reports while no window shows is put in a message box, whose dismissal
# ends the run. Without --desktop, a menu left waiting on the text screen
# (which the window does not show) says so once. Needs xvfb, xdotool and
# xwininfo; the window part is skipped without them.
# Usage: window_desktop.sh PLAY FLICK
set -euo pipefail
. "$(dirname "$0")/window.bash"

PLAY=$1
FLICK=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/demo" "$work/lone"
"$FLICK" demo "$work/demo" || fail "flick could not make the demo"
cp "$work/demo/MENU.FLC" "$work/lone/"

# Headless from / with the menu's relative path from its parent: the background plays, then Q ends the run.
(cd "$work" && "$PLAY" --video=headless --desktop --dump="$work/dump" --input-text="at 10000 key q" demo/MENU.FLC) \
  >/dev/null 2>"$work/err.txt" || fail "the desktop run failed: $(cat "$work/err.txt")"
[ ! -s "$work/err.txt" ] || fail "the desktop run reported: $(cat "$work/err.txt")"
grep -q ' frame MENUBG.FLC 1$' "$work/dump/index.txt" || fail "the menu's background did not play: $(cat "$work/dump/index.txt")"
echo "ok   the menu finds its animations from another folder"

for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
trap - EXIT
rm -rf "$work"
window_session
mkdir "$work/lone"
"$FLICK" demo "$work" && mv "$work/MENU.FLC" "$work/lone/"

(cd / && exec "$PLAY" --desktop "$work/lone/MENU.FLC") >"$work/out.txt" 2>"$work/err.txt" &
play_pid=$!
box=""
for _ in $(seq 100); do
  box=$(xwininfo -root -tree | awk '/"Flick Player"/ {print $1}' | head -n 1)
  [ -n "$box" ] && break
  kill -0 "$play_pid" 2>/dev/null || fail "play ended without a message box: $(cat "$work/err.txt")"
  sleep 0.1
done
[ -n "$box" ] || fail "no message box for the missing animation"
echo "ok   a message box"
[ "$(tr -d '\r' <"$work/err.txt")" = "MENUBG.FLC: File not found" ] || fail "standard error: $(cat "$work/err.txt")"
kill -0 "$play_pid" 2>/dev/null || fail "play did not wait for the box"
# Enter presses its one button.
xdotool windowfocus --sync "$box"
xdotool key Return
wait_play_end
[ -n "$play_status" ] || fail "play did not end once the box was dismissed"
[ "$play_status" = 0 ] || fail "play ended with status $play_status"
echo "ok   dismissing the box ends the run waiting behind it"

# Without --desktop, from its folder: the error, then once that the wait cannot be answered; Ctrl-C ends it.
(cd "$work/lone" && exec "$PLAY" MENU.FLC) >"$work/out.txt" 2>"$work/err.txt" &
play_pid=$!
told="play: the player waits for a choice on its text screen, which the window does not show, so no key or click reaches it (Ctrl-C ends the run)"
for _ in $(seq 100); do
  grep -q "^play: the player waits" "$work/err.txt" && break
  kill -0 "$play_pid" 2>/dev/null || fail "play ended: $(cat "$work/err.txt")"
  sleep 0.1
done
[ "$(tr -d '\r' <"$work/err.txt")" = "MENUBG.FLC: File not found"$'\n'"$told" ] || fail "standard error: $(cat "$work/err.txt")"
kill -INT "$play_pid"
set +e
wait "$play_pid"
status=$?
set -e
play_pid=""
[ "$status" = 130 ] || fail "Ctrl-C ended play with status $status"
echo "ok   a wait on the text screen is told, and Ctrl-C ends it"
