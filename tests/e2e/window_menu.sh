#!/usr/bin/env bash
# The demo menu in a real window under Xvfb: over each button the pointer
# takes that button's shape (seen in a screenshot of the window), a click
# plays the button's animation, and ESC in it ends the run with status 0.
# Needs xvfb, xdotool and imagemagick; skipped without them.
# Usage: window_menu.sh PLAY FLICK
set -euo pipefail
. "$(dirname "$0")/window.bash"

PLAY=$1
FLICK=$2
SCALE=2

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
CONVERT=$(imagemagick_convert)
[ -n "$CONVERT" ] || skip "ImageMagick's convert is not installed"

window_session

mkdir "$work/demo"
"$FLICK" demo "$work/demo" || fail "flick could not make the demo"

(cd "$work/demo" && exec "$PLAY" --scale=$SCALE --dump="$work/dump" MENU.FLC) >"$work/out.txt" 2>"$work/err.txt" &
play_pid=$!

window=""
for _ in $(seq 200); do
  kill -0 "$play_pid" 2>/dev/null || fail "play ended before its menu: $(cat "$work/err.txt")"
  window=$(xdotool search --onlyvisible --name '^play - ' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && grep -q ' wait' "$work/dump/index.txt" 2>/dev/null && break
  sleep 0.1
done
[ -n "$window" ] || fail "no visible play window"
grep -q ' wait' "$work/dump/index.txt" || fail "the menu never waited for a choice"

# pixel X Y: the colour of the window's screen pixel (X, Y) in a fresh screenshot.
pixel() {
  import -window "$window" "$work/shot.png"
  "$CONVERT" "$work/shot.png" -format "%[pixel:p{$(($1 * SCALE)),$(($2 * SCALE))}]" info:
}
# pointer_over X Y DX DY COLOUR: moves the mouse to screen (X, Y) and waits
# until the pointer's pixel (DX, DY) from its corner shows COLOUR.
pointer_over() {
  local x=$1 y=$2 dx=$3 dy=$4 want=$5 got=""
  xdotool mousemove --window "$window" $((x * SCALE)) $((y * SCALE))
  for _ in $(seq 50); do
    got=$(pixel $((x + dx)) $((y + dy)))
    [ "$got" = "$want" ] && return 0
    sleep 0.1
  done
  fail "over ($x, $y) the pointer shows $got at +$dx,+$dy, not $want"
}
# The ring over the first button, the frame over the second: the colours the
# DAC shows for the menu's pointer colours.
pointer_over 150 220 28 16 "srgb(255,203,0)"
cp "$work/shot.png" "$work/ring.png"
pointer_over 420 220 6 16 "srgb(0,203,255)"
pointer_over 150 220 28 16 "srgb(255,203,0)"

# A click (held until the play starts) plays the first button's animation.
xdotool mousedown --window "$window" 1
for _ in $(seq 100); do
  grep -q ' frame SHAPES.FLC ' "$work/dump/index.txt" && break
  sleep 0.1
done
xdotool mouseup --window "$window" 1
grep -q ' frame SHAPES.FLC ' "$work/dump/index.txt" || fail "the click played nothing"

escape_ends_play "$window"
[ -n "${FLICK_MENU_SHOT:-}" ] && cp "$work/ring.png" "$FLICK_MENU_SHOT"
echo "PASS: the pointer took each button's shape, a click played SHAPES.FLC, ESC ended play with status 0"
