# Shared by the end-to-end scripts that drive a real window: a display of
# their own under Xvfb, and ImageMagick to read its pictures.

skip() {
  echo "SKIP: $*"
  exit 0
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# window_session: a work folder ($work) and a display of its own; on exit
# play ($play_pid, when set) and the display are stopped and the folder goes.
window_session() {
  work=$(mktemp -d)
  xvfb_pid="" play_pid=""
  trap end_window_session EXIT
  start_xvfb "$work" || { xvfb_pid=$XVFB_PID; fail "Xvfb did not start: $(cat "$work/xvfb.log")"; }
  xvfb_pid=$XVFB_PID
}
end_window_session() {
  [ -n "$play_pid" ] && kill "$play_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}

# ImageMagick's own convert (another one may stand first on the PATH);
# prints nothing when there is none.
imagemagick_convert() {
  command -v magick && return
  if [ -x /usr/bin/convert ]; then echo /usr/bin/convert; return; fi
  command -v convert || true
}

# start_xvfb DIR: a display of our own (Xvfb picks a free number and tells
# it through DIR/display); exports DISPLAY and sets XVFB_PID. Fails when
# Xvfb does not start within 10 s, its messages in DIR/xvfb.log. Servers
# started at the same moment by tests run in parallel can pick the same
# number, and the one that loses can take the other's socket with it: a
# display that then takes no connection is given up and another started.
start_xvfb() {
  local dir=$1 attempt
  for attempt in 1 2 3; do
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 200); do
      [ -s "$dir/display" ] && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    if [ -s "$dir/display" ]; then
      export DISPLAY=":$(head -n 1 "$dir/display")"
      xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    fi
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  done
  return 1
}

# wait_play_end: waits up to 10 s for play ($play_pid) to end and sets
# play_status to its exit status, or to "" if it is still running. Clears
# play_pid once play is gone.
wait_play_end() {
  play_status=""
  for _ in $(seq 100); do
    if ! kill -0 "$play_pid" 2>/dev/null; then
      set +e
      wait "$play_pid"
      play_status=$?
      set -e
      play_pid=""
      return 0
    fi
    sleep 0.1
  done
}

# escape_ends_play WINDOW: presses ESC in the window (the press alone: play
# may end and take its window away before a release could reach it), waits
# for play to end, and fails unless it ended with status 0.
escape_ends_play() {
  xdotool keydown --window "$1" Escape 2>/dev/null || true
  wait_play_end
  [ -n "$play_status" ] || fail "play did not end after ESC"
  [ "$play_status" = 0 ] || fail "play ended with status $play_status after ESC: $(cat "$work/err.txt")"
}
