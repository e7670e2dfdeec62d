#!/usr/bin/env bash
# play in a real window under Xvfb: the picture in the window is a frame of
# display memory (as --dump wrote it) scaled 2x through the DAC, and ESC ends
# the run with status 0.
# Needs the Debian packages xvfb, xdotool and imagemagick; skipped without them.
# Usage: window_screenshot.sh PLAY FLICK
set -euo pipefail
. "$(dirname "$0")/window.bash"
# A sanitizer build's leak check leaves out the window libraries' own memory.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp:print_suppressions=0}"

PLAY=$1
FLICK=$2
# The animation it plays; by default the full-screen demo that flick makes.
ANIMATION=${FLICK_WINDOW_ANIMATION:-}
# FLICK_WINDOW_TEST_ENABLED=0 turns it off.
ENABLED=${FLICK_WINDOW_TEST_ENABLED:-1}

[ "$ENABLED" = 1 ] || skip "the window test is not enabled yet"
for tool in Xvfb xdotool import identify compare; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
CONVERT=$(imagemagick_convert)
[ -n "$CONVERT" ] || skip "ImageMagick's convert is not installed"

window_session

if [ -z "$ANIMATION" ]; then
  mkdir "$work/demo"
  "$FLICK" demo "$work/demo" || fail "flick could not make the demo"
  ANIMATION=$work/demo/SHAPES.FLC
fi
[ -f "$ANIMATION" ] || fail "no animation at $ANIMATION"

# Slow frames, looped until ESC, each also dumped as play shows it.
"$PLAY" --scale=2 --dump="$work/dump" "$ANIMATION" -l0 -s40 >"$work/out.txt" 2>"$work/err.txt" &
play_pid=$!

window=""
for _ in $(seq 200); do
  kill -0 "$play_pid" 2>/dev/null || fail "play ended before showing a window: $(cat "$work/err.txt")"
  window=$(xdotool search --onlyvisible --name '^play - SHAPES.FLC$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && [ -f "$work/dump/000001.png" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no visible play window"
[ -f "$work/dump/000001.png" ] || fail "play dumped no frame"
# The window shows one of the frames played so far, pixel for pixel. A shot
# may catch the window between a frame and its refresh, or mid-update on a
# loaded machine: look again (for at most 10 s) until one matches.
matched="" shots=0
for _ in $(seq 20); do
  import -window "$window" "$work/shot.png"
  shots=$((shots + 1))
  read -r width height < <(identify -format '%w %h\n' "$work/shot.png")
  [ "$width" = 1280 ] && [ "$height" = 960 ] || fail "the window is ${width}x${height}, not 1280x960"
  for frame in "$work"/dump/[0-9]*.png; do
    "$CONVERT" "$frame" -scale 200% "$work/expected.png"
    ae=$(compare -metric AE "$work/shot.png" "$work/expected.png" null: 2>&1 || true)
    if [ "$ae" = 0 ]; then
      matched=$frame
      break 2
    fi
  done
  sleep 0.5
done
[ -n "$matched" ] || fail "the window shows no frame of display memory ($shots shots; frames: $(ls "$work"/dump/*.png | wc -l))"

escape_ends_play "$window"
grep -q ' frame ' "$work/dump/index.txt" || fail "index.txt lists no frame"
echo "PASS: window shows $(basename "$matched") scaled 2x; ESC ended play with status 0"
