#!/usr/bin/env bash
# Headless playback speed against FFmpeg's FLC decoder on the same pictures,
# start-up excluded (each side's time for a one-frame file is taken off).
# Content: the writer's two samples (frames that change 10-30% of their
# pixels; a new dithered picture every frame), and pictures from FFmpeg's
# lavfi sources quantised to 256 colours with a palette of their own per
# frame (mandelbrot and testsrc2 with Bayer dither, life and cellauto
# without) and written by the project's writer (bench/pal8_to_anim).
# Each round times the four commands in turn (hyperfine, a few runs each)
# and takes each command's fastest run: other work on the machine only ever
# adds time, and a burst of it would otherwise land on one side. The ratio
# play/FFmpeg is given as the median of the rounds and its range.
# The lavfi content is played in four passes (one file holds at most 32 MB,
# and a single pass of it takes little longer than start-up): play -l4, and
# FFmpeg -stream_loop 3, which decodes the ring frame of each pass too.
# REFERENCE_PENALTY=BITS in the environment writes every content with that
# setting of the writer (flick --reference-penalty) instead of its default.
# Needs ffmpeg and hyperfine (Debian packages).
# Usage: bench/playback.sh [BUILD_DIR] [ROUNDS] [CONTENT...]
#   CONTENT: delta dithered mandelbrot life cellauto testsrc2 (default: all)
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
shift $(( $# < 2 ? $# : 2 ))
contents=("$@")
[ ${#contents[@]} -gt 0 ] || contents=(delta dithered mandelbrot life cellauto testsrc2)
penalty=${REFERENCE_PENALTY:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in ffmpeg hyperfine python3; do
  command -v "$tool" >/dev/null || { echo "playback.sh: needs $tool" >&2; exit 2; }
done

# A lavfi source's frames as pal8 raw video, one palette per frame.
lavfi_raw() {
  local source=$1 dither=$2 frames=$3 out=$4
  ffmpeg -v error -f lavfi -i "$source=s=640x480:rate=25" -frames:v "$frames" \
    -vf "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=dither=$dither:new=1" \
    -f rawvideo -pix_fmt pal8 -y "$out"
}

# Writes $work/KIND.ct, $work/KIND.flc and $work/KIND-one.ct; prints the
# frame count of one pass.
make_content() {
  local kind=$1 frames
  case $kind in
    delta | dithered)
      frames=$([ "$kind" = delta ] && echo 1000 || echo 600)
      "$build/flick" sample ${penalty:+--reference-penalty "$penalty"} "$kind" "$frames" "$work/$kind.ct"
      "$build/flick" sample ${penalty:+--reference-penalty "$penalty"} "$kind" 1 "$work/$kind-one.ct"
      ;;
    mandelbrot | life | cellauto | testsrc2)
      # The player maps files of up to 2,048 blocks of 16 KB: a new dithered
      # picture a frame keeps mandelbrot to 150 frames.
      frames=$([ "$kind" = mandelbrot ] && echo 150 || echo 300)
      local dither=none
      [ "$kind" = mandelbrot ] || [ "$kind" = testsrc2 ] && dither=bayer
      lavfi_raw "$kind" "$dither" "$frames" "$work/$kind.raw"
      "$build/bench/pal8_to_anim" 640 480 "$work/$kind.raw" "$work/$kind.ct" ${penalty:+"$penalty"}
      head -c $(( 640 * 480 + 1024 )) "$work/$kind.raw" >"$work/$kind-one.raw"
      "$build/bench/pal8_to_anim" 640 480 "$work/$kind-one.raw" "$work/$kind-one.ct" ${penalty:+"$penalty"}
      rm -f "$work/$kind.raw" "$work/$kind-one.raw"
      ;;
    *) echo "playback.sh: unknown content $kind" >&2; exit 2 ;;
  esac
  "$build/flick" export --flc "$work/$kind.ct" "$work/$kind.flc"
  # A file the player refuses would time nothing but its start-up.
  local complaint
  complaint=$("$build/play" --video=headless -s0 "$work/$kind.ct" 2>&1 >/dev/null)
  [ -z "$complaint" ] || { echo "playback.sh: play refuses $kind: $complaint" >&2; exit 1; }
  echo "$frames"
}

for kind in "${contents[@]}"; do
  frames=$(make_content "$kind")
  case $kind in delta | dithered) passes=1 ;; *) passes=4 ;; esac
  for round in $(seq "$rounds"); do
    hyperfine --style none --warmup 1 --runs 5 --export-json "$work/$kind-$round.json" \
      -n start "$build/play --video=headless -s0 $work/$kind-one.ct" \
      -n play "$build/play --video=headless -s0 -l$passes $work/$kind.ct" \
      -n ffmpeg-start "ffmpeg -v error -threads 1 -i $work/$kind.flc -frames:v 1 -f null -" \
      -n ffmpeg "ffmpeg -v error -threads 1 -stream_loop $((passes - 1)) -i $work/$kind.flc -f null -" \
      >/dev/null 2>"$work/hyperfine.log" ||
      { cat "$work/hyperfine.log" >&2; exit 1; }
  done
  python3 - "$work" "$kind" "$frames" "$rounds" "$passes" <<'PY'
import json, statistics, sys
work, kind, frames, rounds, passes = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
plays, ffs, ratios = [], [], []
for r in range(1, rounds + 1):
    t = {x["command"]: x["min"] for x in json.load(open(f"{work}/{kind}-{r}.json"))["results"]}
    play = passes * frames / max(1e-9, t["play"] - t["start"])
    ff = passes * (frames + (passes > 1)) / max(1e-9, t["ffmpeg"] - t["ffmpeg-start"])
    plays.append(play); ffs.append(ff); ratios.append(play / ff)
med = statistics.median
print(f"{kind:10s} play {med(plays):7.0f} frames/s   ffmpeg {med(ffs):7.0f} frames/s   "
      f"ratio {med(ratios):5.2f} (range {min(ratios):.2f}-{max(ratios):.2f}, {rounds} rounds)")
PY
done
