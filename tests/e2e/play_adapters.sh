#!/usr/bin/env bash
# play on every adapter from the command line: the boards that can play show
# the same frames as VESA; the others print their error and play nothing.
play=$1 flick=$2
. "$(dirname "$0")/lib.bash"
cd "$tmp"
"$flick" demo "$tmp" || { echo "FAIL cannot make the demo"; exit 1; }
banner='Drovaskel 640x480x256 FLICK & Zemlark Player.  Version 0.6\r\nCopyright (c) 2026 the Flick porting team. All rights reserved.\r\n\r\n'

frames_of() {  # the dumped frames of one run, as checksums
  rm -rf "$tmp/dump"
  "$play" --video=headless --dump="$tmp/dump" "$@" WINDOW.FLC >/dev/null 2>&1 || return 1
  (cd "$tmp/dump" && md5sum ./*.png index.txt)
}

frames_of --adapter=vesa >"$tmp/vesa.sum" || { echo "FAIL vesa run"; exit 1; }
# Every board of the table, from play itself: those that cannot play are checked below.
boards=$("$play" --list-adapters | grep -vx -e vesa -e none -e cirrus)
[ -n "$boards" ] || { echo "FAIL --list-adapters gave no boards"; exit 1; }
for adapter in $boards "vesa --vesa-granularity=4" "vesa --vram-kb=512"; do
  if frames_of --adapter=$adapter | cmp -s - "$tmp/vesa.sum"; then
    echo "ok   $adapter shows the same frames"
  else
    echo "FAIL $adapter shows other frames"; failures=$((failures + 1))
  fi
done

expect "none"        0 "$banner" 'Could not identify SVGA card\r\n' -- "$play" --video=headless --adapter=none WINDOW.FLC
expect "cirrus"      0 "$banner" 'Need 512k VGA RAM to play SVGA .fli\r\n' -- "$play" --video=headless --adapter=cirrus WINDOW.FLC
expect "ati 256 KB"  0 "$banner" 'Need 512k VGA RAM to play SVGA .fli\r\n' -- "$play" --video=headless --adapter=ati --vram-kb=256 WINDOW.FLC
finish
