#!/usr/bin/env bash
# CPU time of real-time playback in a window under Xvfb, as a share of wall
# time: the 70 ms-per-frame demo, looped for SECONDS (default 20).
# Needs xvfb. Usage: bench/window_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-20}
command -v Xvfb >/dev/null || { echo "window_cpu.sh: needs Xvfb" >&2; exit 2; }
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1400x1100x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
DISPLAY=$display "$build/play" "$build/demo/SHAPES.FLC" -l0 >/dev/null &
pid=$!
sleep 2  # past start-up and the first frame's whole-file fetch
ticks=$(getconf CLK_TCK)
read -r u0 s0 < <(awk '{print $14, $15}' "/proc/$pid/stat")
t0=$(date +%s.%N)
sleep "$seconds"
read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
t1=$(date +%s.%N)
kill -INT "$pid"
wait "$pid" || true
python3 -c "
cpu = (($u1 - $u0) + ($s1 - $s0)) / $ticks
wall = $t1 - $t0
print(f'window playback: {cpu:.2f} s CPU in {wall:.2f} s wall = {100 * cpu / wall:.1f}% of one core')
"
