#!/usr/bin/env bash
# The layers and floors, checked over the #include lines of the tree:
#   - machine/ includes nothing of play/, install/ or host/;
#   - play/ and install/ include nothing of host/, nor each other;
#   - the player's base (play/core) includes no subsystem and not play/top;
#   - a subsystem (play/decode, video, script, store) includes nothing of
#     play/top, and of another subsystem only that one's public headers;
#   - play/top, too, reaches the subsystems through their public headers;
#   - the base's headers stay light: machine/Machine.h only in .cpp files.
# Tests, benchmarks and tools may include anything.
# Usage: scripts/check_floors.sh [ROOT]   (default: this repository)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# What each subsystem offers the others and the top; everything else in its
# folder is its own.
public_headers=(
  play/decode/AnimFormat.h play/decode/FrameChunks.h play/decode/HeaderCopy.h
  play/decode/Palette.h play/decode/Window.h play/decode/ScreenDecoders.h
  play/video/Adapter.h play/video/Bank.h
  play/script/Script.h play/script/Routines.h
  play/store/BlockStore.h play/store/ExpandedMemory.h play/store/SwapFile.h
  play/store/RegisterForms.h play/store/FarBytes.h
)
subsystems=" decode video script store "

is_public() {
  local h
  for h in "${public_headers[@]}"; do [ "$h" = "$1" ] && return 0; done
  return 1
}

# The floor of a path: machine, host, install, base, top, sub:NAME, or none.
floor_of() {
  case $1 in
    machine/*) echo machine ;;
    host/*) echo host ;;
    install/*) echo install ;;
    play/core/*) echo base ;;
    play/top/*) echo top ;;
    play/*/*)
      local name=${1#play/}
      name=${name%%/*}
      if [[ $subsystems == *" $name "* ]]; then echo "sub:$name"; else echo none; fi ;;
    *) echo none ;;
  esac
}

# Why `from` may not include `target`; empty when it may.
violation() {
  local from=$1 target=$2 ff tf
  ff=$(floor_of "$from")
  tf=$(floor_of "$target")
  case $ff in
    machine)
      case $tf in base | top | sub:* | install | host) echo "the machine knows nothing of the programs or the host" ;; esac ;;
    install)
      case $tf in host) echo "the programs never include host/" ;;
        base | top | sub:*) echo "the installer shares no code with the player" ;; esac ;;
    base | top | sub:*)
      case $tf in host) echo "the programs never include host/" ;;
        install) echo "the player shares no code with the installer" ;; esac ;;
  esac
  case $ff in
    base)
      case $tf in sub:*) echo "the base includes no subsystem" ;; top) echo "the base includes nothing of play/top" ;; esac
      if [[ $from == *.h && $target == machine/Machine.h ]]; then echo "a base header only declares the machine"; fi ;;
    sub:*)
      if [ "$tf" = top ]; then echo "a subsystem includes nothing of play/top"
      elif [[ $tf == sub:* && $tf != "$ff" ]] && ! is_public "$target"; then
        echo "${target} is not a public header of play/${tf#sub:}"
      fi ;;
    top)
      if [[ $tf == sub:* ]] && ! is_public "$target"; then echo "${target} is not a public header of play/${tf#sub:}"; fi ;;
  esac
}

failures=0
while IFS= read -r file; do
  while IFS= read -r target; do
    why=$(violation "$file" "$target")
    if [ -n "$why" ]; then
      echo "$file includes $target: $why"
      failures=$((failures + 1))
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/p' "$file")
done < <(find machine host install play -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if [ "$failures" -ne 0 ]; then
  echo "check_floors: $failures include(s) cross a floor"
  exit 1
fi
echo "check_floors: every include keeps to its floor"
