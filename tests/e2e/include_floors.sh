#!/usr/bin/env bash
# The include-floor check: the tree passes it, and each kind of crossing in a
# small tree of its own makes it fail with the reason.
. "$(dirname "$0")/lib.bash"
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_floors.sh"

expect "the tree keeps its floors" 0 "check_floors: every include keeps to its floor\n" "" -- \
  "$check" "$(dirname "$0")/../.."

# case FILE INCLUDE STATUS REASON: a tree of one file with one include line.
case_of() {
  local file=$1 include=$2 status=$3 reason=$4 dir
  dir=$(mktemp -d "$tmp/tree.XXXXXX")
  mkdir -p "$dir/$(dirname "$file")"
  printf '#include "%s"\n' "$include" >"$dir/$file"
  local want="check_floors: every include keeps to its floor\n"
  [ "$status" = 0 ] || want="$file includes $include: $reason\ncheck_floors: 1 include(s) cross a floor\n"
  expect "$file -> $include" "$status" "$want" "" -- "$check" "$dir"
}

case_of play/core/Errors.cpp play/store/BlockStore.h 1 "the base includes no subsystem"
case_of play/core/Player.h play/top/PlayFile.h 1 "the base includes nothing of play/top"
case_of play/core/Player.h machine/Machine.h 1 "a base header only declares the machine"
case_of play/core/Player.cpp machine/Machine.h 0
case_of play/decode/Window.cpp play/top/Routines.h 1 "a subsystem includes nothing of play/top"
case_of play/decode/Window.cpp play/store/Descriptors.h 1 "play/store/Descriptors.h is not a public header of play/store"
case_of play/top/PlayFile.cpp play/video/ModeTable.h 1 "play/video/ModeTable.h is not a public header of play/video"
case_of play/decode/Window.cpp play/store/BlockStore.h 0
case_of play/decode/Window.cpp play/decode/CpuRoutines.h 0
case_of play/video/Bank.cpp host/lib/Options.h 1 "the programs never include host/"
case_of install/Install.cpp host/lib/Options.h 1 "the programs never include host/"
case_of install/Install.cpp play/core/Strings.h 1 "the installer shares no code with the player"
case_of play/core/Strings.cpp install/Screen.h 1 "the player shares no code with the installer"
case_of machine/Dos.cpp play/core/Player.h 1 "the machine knows nothing of the programs or the host"
case_of machine/Dos.cpp host/lib/PosixHost.h 1 "the machine knows nothing of the programs or the host"
case_of tests/unit/play/decode/X.cpp play/decode/CpuRoutines.h 0
finish
