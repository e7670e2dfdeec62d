#!/usr/bin/env bash
# What the host adds around a headless run: any host path reaches the player,
# runs that end (--frames, --duration, the -l0 cap), the dump folder's rules
# and --error-status.
play=$1 flick=$2
. "$(dirname "$0")/lib.bash"
cd "$tmp"
"$flick" demo "$tmp" >/dev/null || { echo "FAIL cannot make the demo"; exit 1; }
banner='Drovaskel 640x480x256 FLICK & Zemlark Player.  Version 0.6\r\nCopyright (c) 2026 the Flick porting team. All rights reserved.\r\n\r\n'
h=--video=headless
pass() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
pictures() { (cd "$1" && md5sum ./*.png); }

# A file under folders with blanks and letters outside ASCII, 300 characters
# in all, plays as it does from a short path.
long="$tmp/Films à voir"
while [ ${#long} -lt 285 ]; do long="$long/dossier numéro ${#long}"; done
mkdir -p "$long"
film="$long/Fenêtre ouverte.flc"
cp WINDOW.FLC "$film"
[ ${#film} -ge 300 ] || fail "the long path is only ${#film} characters"
"$play" $h --dump=short WINDOW.FLC >/dev/null 2>&1
"$play" $h --dump=long "$film" >/dev/null 2>err
status=$?
if [ $status = 0 ] && [ ! -s err ] && [ "$(pictures long)" = "$(pictures short)" ]; then
  pass "a 300-character spaced non-ASCII path plays as the short one"
else
  fail "long path: status $status, $(head -c 200 err), $(ls long | wc -l) files"
fi
# A relative path with a / and blanks, and one whose folder is long but whose name DOS can carry.
mkdir -p "two words"
cp WINDOW.FLC "two words/w.flc"
"$play" $h --dump=relative "two words/w.flc" >/dev/null 2>&1 && [ "$(pictures relative)" = "$(pictures short)" ] &&
  pass "a relative path with a blank plays" || fail "a relative path with a blank"

expect "absolute missing path" 0 "$banner" "C:${tmp//\//\\\\}\\\\gone\\\\missing.flc: File not found\\r\\n" -- \
  "$play" $h "$tmp/gone/missing.flc"
expect "relative missing path" 0 "$banner" 'sub\\missing.flc: File not found\r\n' -- "$play" $h sub/missing.flc

# Runs that end: after N frames, S machine seconds, or the headless -l0 cap.
"$play" $h --dump=frames --frames=5 SHAPES.FLC -l0 >/dev/null 2>err
status=$?
[ $status = 124 ] && [ "$(grep -c ' frame ' frames/index.txt)" = 5 ] && [ ! -s err ] &&
  pass "--frames=5 ends after the fifth frame with 124" || fail "--frames: status $status, $(grep -c ' frame ' frames/index.txt) frames"
"$play" $h --dump=duration --duration=1 SHAPES.FLC -l0 >/dev/null 2>err
status=$?
n=$(grep -c ' frame ' duration/index.txt)
# The demo's frames are 70 ms apart: one machine second holds 14 or 15.
[ $status = 124 ] && [ "$n" -ge 14 ] && [ "$n" -le 15 ] && pass "--duration=1 ends after a machine second with 124" ||
  fail "--duration: status $status, $n frames"
"$play" $h SHAPES.FLC -l0 -s0 >/dev/null 2>err
status=$?
[ $status = 124 ] && grep -q '^play: stopped after 100000 frames' err && pass "headless -l0 stops after 100000 frames with 124" ||
  fail "-l0 cap: status $status, $(cat err)"

# The dump folder: only the last folder is made, a foreign file is left alone, an earlier dump is replaced.
expect "--dump needs its parent" 2 "" "play: cannot create $tmp/none/x: No such file or directory\n" -- \
  "$play" $h --dump="$tmp/none/x" WINDOW.FLC
mkdir mine
echo "my notes" >mine/notes.txt
expect "--dump refuses a foreign folder" 2 "" \
  "play: will not dump into mine: it holds notes.txt, which no dump wrote\n" -- "$play" $h --dump=mine WINDOW.FLC
[ "$(cat mine/notes.txt)" = "my notes" ] && [ "$(ls mine)" = notes.txt ] && pass "and leaves it untouched" ||
  fail "the foreign folder changed"
"$play" $h --dump=frames --frames=2 SHAPES.FLC >/dev/null 2>&1
[ "$(ls frames)" = "$(printf '000001.png\n000002.png\n000003.png\nindex.txt')" ] &&
  pass "--dump into an earlier dump replaces it" || fail "earlier dump: $(ls frames | tr '\n' ' ')"

# --error-status: 1 when the player printed an error, 0 for a good play; without it the player's 0.
expect "--error-status, missing file" 1 "$banner" 'missing.flc: File not found\r\n' -- \
  "$play" $h --error-status missing.flc
"$play" $h --error-status WINDOW.FLC >/dev/null 2>&1
status=$?
[ $status = 0 ] && pass "--error-status, a good play gives 0" || fail "--error-status good play: $status"
expect "no --error-status, missing file" 0 "$banner" 'missing.flc: File not found\r\n' -- "$play" $h missing.flc

# No display: one line of ours, none of the libraries'.
expect "no display at all" 2 "$banner" "play: cannot open a window: no display found (set DISPLAY, or use --video=headless)\n" -- \
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "$play" WINDOW.FLC
expect "a display that is not there" 2 "$banner" "play: cannot connect to display :55\n" -- \
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR DISPLAY=:55 "$play" WINDOW.FLC

# The adapter names --help lists are the ones --adapter takes.
names=$("$play" --list-adapters)
[ -n "$names" ] && for a in $names; do "$play" $h --adapter="$a" -? >/dev/null 2>&1 || fail "--adapter=$a refused"; done
"$play" --help | grep -q "$(echo $names | cut -d' ' -f1-3)" && pass "--help names the adapters" || fail "--help adapters"
finish
