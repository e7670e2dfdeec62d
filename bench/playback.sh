#!/usr/bin/env bash
# Headless playback speed against FFmpeg's FLC decoder on the same pictures.
# Two 1,000-frame 640x480 animations: one whose frames change 10-30% of their
# pixels, one whose every frame is a new dithered picture. Needs ffmpeg and
# hyperfine (Debian packages). Usage: bench/playback.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in ffmpeg hyperfine; do
  command -v "$tool" >/dev/null || { echo "playback.sh: needs $tool" >&2; exit 2; }
done

for run in delta:1000 dithered:600; do
  kind=${run%:*} frames=${run#*:}
  "$build/flick" sample "$kind" "$frames" "$work/$kind.ct"
  "$build/flick" export --flc "$work/$kind.ct" "$work/$kind.flc"
  # Start-up alone: the same player on a one-frame file.
  "$build/flick" sample "$kind" 1 "$work/one.ct"
  hyperfine --style basic --warmup 2 --runs 10 --export-json "$work/$kind.json" \
    -n start "$build/play --video=headless -s0 $work/one.ct" \
    -n play "$build/play --video=headless -s0 $work/$kind.ct" \
    -n ffmpeg-start "ffmpeg -v error -threads 1 -i $work/$kind.flc -frames:v 1 -f null -" \
    -n ffmpeg "ffmpeg -v error -threads 1 -i $work/$kind.flc -f null -" >/dev/null
  python3 - "$work/$kind.json" "$kind" "$frames" <<'PY'
import json, sys
runs = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
frames = int(sys.argv[3])
play = frames / (runs["play"] - runs["start"])
ff = frames / (runs["ffmpeg"] - runs["ffmpeg-start"])
print(f"{sys.argv[2]:9s} play {play:8.0f} frames/s   ffmpeg {ff:8.0f} frames/s   ratio {play / ff:5.2f}")
PY
done
