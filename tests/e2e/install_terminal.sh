#!/usr/bin/env bash
# The installer in a real terminal (tmux): the start screen's frame and
# colours, typed keys, a terminal too small, and the terminal given back.
install=$3
. "$(dirname "$0")/lib.bash"
command -v tmux >/dev/null || { echo "skip: no tmux"; exit 0; }
[ -n "$install" ] || { echo "FAIL no install executable given"; exit 1; }

# Each run gets a tmux server of its own: a server being killed may still be
# shutting down when the next starts.
runs=0
tm() { tmux -L "flick-install-$$-$runs" -f /dev/null "$@"; }
trap 'for ((n = 1; n <= runs; n++)); do tmux -L "flick-install-$$-$n" kill-server 2>/dev/null; done; rm -rf "$tmp"' EXIT

src="$tmp/src" dst="$tmp/dst"
mkdir -p "$src" "$dst"
printf '%s\r\n' "Drovaskel Software Install Directive File" "Directive file for the Drovaskel installer" \
  ":NAME" "Game" ":SPACE" "1000" ":DEFAULT" 'D:\GAME' ":COPY" "1" "A.TXT" \
  ":QUERY" "Which one? (A/B)" "AB" ":OPTION" "A" ":MKDIR" "A" ":ENDOP" ":END" >"$src/INSTALL.DAT"
printf 'alpha' >"$src/A.TXT"

# wait_for TEXT: until the pane shows it (5 s at most).
wait_for() {
  for _ in $(seq 100); do
    tm capture-pane -t t -p | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "FAIL waiting for: $1"; tm capture-pane -t t -p | head -30; failures=$((failures + 1))
  return 1
}
check() {  # NAME CONDITION...
  local name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
}

start() {  # WIDTH HEIGHT
  tm kill-server 2>/dev/null
  runs=$((runs + 1))
  tm new-session -d -s t -x "$1" -y "$2" \
    "cd '$src' && sh -c 'echo \$\$ >$tmp/pid; exec $install --drive=D:$dst --free=D:1048576'; echo EXIT=\$?; sleep 60"
}

start 100 30
if wait_for "Please Enter Drive and Path to Install to:"; then
  screen=$(tm capture-pane -t t -p)
  top=$(sed -n 1p <<<"$screen")
  check "frame" [ "$top" = "╔$(printf '═%.0s' $(seq 78))╗" ]
  check "title" grep -qF "║           Drovaskel Software" <<<"$screen"
  colours=$(tm capture-pane -t t -p -e)
  # Bright white on blue, on green, on brown, with the black shadow.
  check "frame colours" grep -q $'^\e\\[97m\e\\[44m╔' <<<"$colours"
  check "info box colours" grep -q $'\e\\[42m║Please Enter' <<<"$colours"
  check "field colours" grep -q $'\e\\[43m║D:\\\\GAME___' <<<"$colours"
  check "shadow" grep -q $'\e\\[30m\e\\[40m  ' <<<"$colours"
  check "cursor after the text" [ "$(tm display -t t -p '#{cursor_x},#{cursor_y}')" = "26,16" ]

  tm send-keys -t t BSpace BSpace BSpace BSpace X
  wait_for "D:\\X____" && check "typed keys shown" true
  tm send-keys -t t BSpace Escape
  wait_for "EXIT=27" && check "escape ends with 27" true
  check "terminal given back" [ "$(tm display -t t -p '#{alternate_on} #{cursor_flag} #{keypad_flag}')" = "0 1 0" ]
fi

start 100 30
if wait_for "Please Enter Drive"; then
  tm send-keys -t t Enter
  wait_for "D:\\GAME does not exist - Create it?" && tm send-keys -t t y
  wait_for "OK to proceed?" && tm send-keys -t t Down y   # an arrow key does nothing
  wait_for "Which one? (A/B)" && tm send-keys -t t F7 b
  wait_for "Installation has been Successfully Completed" && tm send-keys -t t Space
  if wait_for "EXIT=0"; then
    check "closing line in the terminal" grep -qx "Installation Successfully Completed" <<<"$(tm capture-pane -t t -p)"
    check "file installed" cmp -s "$src/A.TXT" "$dst/GAME/A.TXT"
    check "F7 is no answer A" [ ! -e "$dst/GAME/A" ]
    check "terminal given back after success" [ "$(tm display -t t -p '#{alternate_on}')" = 0 ]
  fi
fi

start 60 20
if wait_for "install needs a terminal of at least 80x25"; then
  tm send-keys -t t Enter C-c
  wait_for "EXIT=130" && check "Ctrl-C on the small notice ends with 130" true
  check "no destination asked for" [ ! -e "$dst/GAME/B.TXT" ]
fi

# A terminal that cannot place the cursor is refused, not drawn on as one stream.
tm kill-server 2>/dev/null
runs=$((runs + 1))
tm new-session -d -s t -x 100 -y 30 "cd '$src' && TERM=dumb $install; echo EXIT=\$?; sleep 60"
if wait_for "EXIT=2"; then
  check "TERM=dumb refused with the reason" grep -qx "install: cannot use the terminal (TERM=dumb): it cannot move the cursor" \
    <<<"$(tm capture-pane -t t -p)"
  check "TERM=dumb: nothing drawn" [ "$(tm capture-pane -t t -p | grep -c .)" = 2 ]
fi

for case in "HUP 129" "QUIT 131" "TERM 143"; do
  set -- $case
  start 100 30
  if wait_for "Please Enter Drive"; then
    kill -"$1" "$(cat "$tmp/pid")"
    wait_for "EXIT=$2" && check "SIG$1 ends with $2" true
    check "terminal given back after SIG$1" [ "$(tm display -t t -p '#{alternate_on}')" = 0 ]
  fi
done
finish
