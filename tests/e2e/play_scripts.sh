#!/usr/bin/env bash
# Menu scripts played headless: what the dump's index shows of each run, the
# lines on standard error and the exit status.
play=$1 flick=$2
. "$(dirname "$0")/lib.bash"
cd "$tmp"
"$flick" sample delta 3 ANIM.FLC && "$flick" sample delta 2 OTHER.FLC && cp ANIM.FLC ostrelA.FLC ||
  { echo "FAIL cannot make the animations"; exit 1; }

# script NAME < text: assembles NAME.FLC from the text on standard input.
script() {
  cat >"$1.txt"
  "$flick" script build "$1.txt" -o "$1.FLC" || { echo "FAIL cannot build $1"; exit 1; }
}

# run NAME "WANT INDEX EVENTS" WANT-STATUS WANT-STDERR -- play arguments...
# The index is shown as its events and details, one run per line: "frame ANIM.FLC 1|wait|...".
run() {
  local name=$1 want=$2 wantStatus=$3 wantErr=$4
  shift 5
  rm -rf dump
  "$play" --video=headless --dump=dump "$@" >/dev/null 2>"$tmp/err"
  local status=$?
  local got
  got=$(awk '{ $1 = ""; sub(/^ /, ""); printf "%s%s", sep, $0; sep = "|" }' dump/index.txt 2>/dev/null)
  local err
  err=$(tr -d '\r' <"$tmp/err")
  if [ "$status" != "$wantStatus" ] || [ "$got" != "$want" ] || [ "$err" != "$wantErr" ]; then
    echo "FAIL $name: status $status (wanted $wantStatus)"
    echo "     index [$got]"
    echo "    wanted [$want]"
    [ "$err" != "$wantErr" ] && echo "     stderr [$err], wanted [$wantErr]"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
A3="frame ANIM.FLC 1|frame ANIM.FLC 2|frame ANIM.FLC 3"
O2="frame OTHER.FLC 1|frame OTHER.FLC 2"

# The first instruction is read at 128; a jump may land in the header.
script JUMP <<'T'
headerbytes 20 FE
  play ANIM.FLC
  jump 20
  play OTHER.FLC
T
run "first at 128, jump into the header" "$A3" 0 "" -- JUMP.FLC

# A nested script: its FEh lets the outer go on; ESC in its play ends both.
script INNER <<'T'
  play OTHER.FLC
  end
T
script OUTER <<'T'
  play ANIM.FLC
  play INNER.FLC
  play ANIM.FLC
  end
T
run "nested script runs to its end" "$A3|$O2|$A3" 0 "" -- OUTER.FLC
run "ESC in the inner play ends both" "$A3|frame OTHER.FLC 1" 0 "" -- --input-text="frame 4 key esc" OUTER.FLC
run "ESC with -g: both end, the screen stays" "$A3|frame OTHER.FLC 1|final" 0 "" -- --input-text="frame 4 key esc" OUTER.FLC -g

# The date rule for names beginning "ostrel".
script DATED <<'T'
  play ostrelA.FLC
  play OTHER.FLC
  end
T
script DATEDUP <<'T'
  play OSTRELA.FLC
  end
T
OSTREL="frame ostrelA.FLC 1|frame ostrelA.FLC 2|frame ostrelA.FLC 3"
run "ostrel on 5 Aug 1991: skipped" "$O2" 0 "" -- --date=1991-08-05 DATED.FLC
run "ostrel on 6 Aug 1991: played" "$OSTREL|$O2" 0 "" -- --date=1991-08-06 DATED.FLC
run "ostrel on 1 Sep 1990: played" "$OSTREL|$O2" 0 "" -- --date=1990-09-01 DATED.FLC
run "ostrel in 1992: played" "$OSTREL|$O2" 0 "" -- --date=1992-01-01 DATED.FLC
run "OSTREL upper case: always played" "frame OSTRELA.FLC 1|frame OSTRELA.FLC 2|frame OSTRELA.FLC 3" 0 "" \
  -- --date=1991-08-05 DATEDUP.FLC

# A play the date rule skips still uses up the loop count given for it.
script DATEDLOOP <<'T'
  loops 0
  play ostrelA.FLC
  play OTHER.FLC
  end
T
run "a skipped play uses up FCh" "$O2" 0 "" -- --date=1991-08-05 DATEDLOOP.FLC

# FCh 0 loops the next play until ESC, and the ESC ends the script.
script LOOPS <<'T'
  loops 0
  play OTHER.FLC
  play ANIM.FLC
  end
T
run "FCh 0 loops until ESC" "$O2|frame OTHER.FLC 3|frame OTHER.FLC 2|frame OTHER.FLC 3|frame OTHER.FLC 2" 0 "" \
  -- --input-text="frame 6 key esc" LOOPS.FLC
# -l on the command line does not reach a script's plays.
run "-l has no effect on a script" "$A3|$O2|$A3" 0 "" -- OUTER.FLC -l5

# A wait: ESC is never matched and does not end it; keys match by code, an
# extended key by its second byte.
script WAIT <<'T'
  area 0 0 640 480
  choose
    key esc quit
    key 'x' x
    key 0x48 up
  done
x:
  play ANIM.FLC
  end
up:
  play OTHER.FLC
  end
quit:
  end
T
run "ESC in a wait is ignored" "wait|$A3" 0 "" -- --input-text="at 100 key esc; at 200 key x" WAIT.FLC
run "an extended key matches by its second byte" "wait|$O2" 0 "" -- --input-text="at 100 key up" WAIT.FLC
run "the letter H matches 48h too" "wait|$O2" 0 "" -- --input-text="at 100 key H" WAIT.FLC
run "idle limit: 124, no final in text mode" "wait" 124 "" -- --idle-limit=1 WAIT.FLC
script PLAYWAIT <<'T'
  play OTHER.FLC
  choose
    key 'x' 128
  done
T
run "idle limit in graphics: 124 and the final dump" "$O2|wait|final" 124 "" -- --idle-limit=1 PLAYWAIT.FLC

# Regions: a button held as the wait starts selects the first region under
# the pointer at once; of two overlapping regions the first gets the click.
script REGIONS <<'T'
  area 0 0 640 480
  choose
    key 'q' quit
    region 100 100 300 300 0 first
    region 0 0 639 479 0 second
  done
first:
  play ANIM.FLC
  end
second:
  play OTHER.FLC
  end
quit:
  end
T
run "a held button selects at once" "wait|$A3" 0 "" -- --input-text="at 0 mouse 200 200 left" REGIONS.FLC
run "outside the first region the second" "wait|$O2" 0 "" -- --input-text="at 0 mouse 10 10 left" REGIONS.FLC
run "no button: no choice" "wait" 124 "" -- --idle-limit=1 --input-text="at 0 mouse 200 200" REGIONS.FLC

# A sub-script played a hundred times: each image is given back.
{ for _ in $(seq 100); do echo "  play SUB.FLC"; done; echo "  end"; } | script HUNDRED
script SUB <<'T'
  end
T
run "a sub-script played 100 times" "" 0 "" -- HUNDRED.FLC

# Failures: a file that cannot be mapped, a script that leaves its image.
script MISSING <<'T'
  play NOSUCH.FLC
  play OTHER.FLC
  end
T
run "a missing file: its line, then on" "$O2" 0 "NOSUCH.FLC: File not found" -- MISSING.FLC
script RUNAWAY <<'T'
  play OTHER.FLC
  jump 16380
T
run "running past the image ends the script" "$O2" 0 \
  "RUNAWAY.FLC offset 16384: Script reads outside its 16,384-byte image" -- RUNAWAY.FLC
script BADSHAPE <<'T'
  play OTHER.FLC
  area 0 0 640 480
  pointer 16000
  choose
    key 'x' 128
  done
T
run "a shape past the image" "$O2|wait" 0 "BADSHAPE.FLC offset 16000: Script reads outside its 16,384-byte image" \
  -- BADSHAPE.FLC
script BADLIST <<'T'
  play OTHER.FLC
  bytes 02 61 80 00 07 00 FF FF
T
script SPIN <<'T'
spin:
  jump spin
T
run "a script that spins ends by the idle limit" "" 124 "" -- --idle-limit=1 SPIN.FLC
run "a bad choice list entry" "$O2" 0 "BADLIST.FLC offset 143: Choice list entry of an unknown kind" -- BADLIST.FLC
# The bundled demo menu: its routine plays through the services, a click on
# a button plays its animation, Q fades out and ends.
mkdir demo && "$flick" demo demo || { echo "FAIL cannot make the demo"; exit 1; }
cd demo
MENU="frame MENUBG.FLC 1|frame MENUBG.FLC 2|wait"
# ESC in the routine's play ends that play only: the routine returns and the menu comes back.
run "demo: R plays through the routine" "$MENU|frame SHAPES.FLC 1|frame SHAPES.FLC 2|$MENU|final" 124 "" \
  -- --idle-limit=1 --input-text="at 1000 key r; frame 4 key esc" MENU.FLC
run "demo: a click on the second button" "$MENU|frame WINDOW.FLC 1|frame WINDOW.FLC 2" 0 "" \
  -- --input-text="at 100 mouse 420 220 left; frame 4 key esc" MENU.FLC
run "demo: Q fades out and ends" "$MENU" 0 "" -- --input-text="at 1000 key q" MENU.FLC
# The README's run: a click (press, release) plays SHAPES.FLC once, the menu comes back, Q ends it.
SHAPES=$(for n in $(seq 90); do printf 'frame SHAPES.FLC %d|' "$n"; done)
run "demo: a click, then Q at the menu" "$MENU|$SHAPES$MENU" 0 "" \
  -- --input-text="at 100 mouse 150 220 left; at 200 mouse 150 220 none; at 10000 key q" MENU.FLC
cd ..
finish
