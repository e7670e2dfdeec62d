#!/usr/bin/env bash
# play's banner, usage, option errors and host option errors, byte for byte.
play=$1
. "$(dirname "$0")/lib.bash"
cd "$tmp"

banner='Drovaskel 640x480x256 FLICK & Zemlark Player.  Version 0.6\r\nCopyright (c) 2026 the Flick porting team. All rights reserved.\r\n\r\n'
usage='Use: PLAY filename [-sn] [-ln] [-g]\r\n\r\nDuring playback:\r\n     ESC            -  exits animation\r\n     1 - 9          -  varies playback speed (1 is the fastest)\r\n     0              -  play at default speed\r\n     PgUp / PgDown  -  increase / decrease palette luminence\r\n     Home           -  reset the palette\r\n     End            -  toggles greyscale mode\r\n\r\nCommand line options:\r\n     -sn            -  change the playback speed n = 0-255\r\n     -ln            -  number of loops to play n = 0-65535\r\n     -g             -  stay in graphics mode once done\r\n'

h=--video=headless
expect "no arguments"        0 "$banner$usage" "" -- "$play" $h
expect "-? shows usage"      0 "$banner$usage" "" -- "$play" $h -?
expect "/? shows usage"      0 "$banner$usage" "" -- "$play" $h /?
expect "-g alone"            0 "$banner$usage" "" -- "$play" $h -g
expect "unknown option"      0 "$banner" 'Unknown command line option\r\n' -- "$play" $h -x
expect "lone dash"           0 "$banner" 'Unknown command line option\r\n' -- "$play" $h -
expect "empty number"        0 "$banner" 'Invalid number\r\n' -- "$play" $h -s
expect "speed too big"       0 "$banner" 'Speed must be in range 0-255\r\n' -- "$play" $h -s256
expect "number too big"      0 "$banner" 'Number must be in range 0-65535\r\n' -- "$play" $h -l65536
expect "missing file"        0 "$banner" 'missing.flc: File not found\r\n' -- "$play" $h missing.flc
mkdir -p "$tmp/sub"
# Every refusal to open a mapped file reads "File not found", whatever the system's reason.
expect "missing directory"   0 "$banner" 'nodir\\a.flc: File not found\r\n' -- "$play" $h 'nodir\a.flc'
expect "store table refused" 1 "$banner" 'No memory\r\nAborting\r\n' -- "$play" $h --conventional-kb=300 a.flc
expect "host option unknown" 2 "" "play: unknown option '--bogus' (see --help)\n" -- "$play" --bogus
expect "host option value"   2 "" "play: bad value in '--cpu=8088' (see --help)\n" -- "$play" --cpu=8088
expect "host option no value" 2 "" "play: option '--adapter' needs a value\n" -- "$play" --adapter
long=$(printf 'x%.0s' $(seq 1 130))
expect "tail too long"       2 "" "play: the command line is longer than DOS allows (126 characters)\n" -- "$play" $h "$long"
# What the host prints itself must reach standard output, or the status says it did not.
if [ -w /dev/full ]; then
  for args in --help --version --list-adapters; do
    expect "$args to a full disk" 2 "" "play: cannot write standard output: No space left on device\n" -- \
      bash -c 'exec "$@" >/dev/full' _ "$play" $args
  done
fi
finish
