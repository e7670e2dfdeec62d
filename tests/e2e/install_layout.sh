#!/usr/bin/env bash
# cmake --install lays out the installed commands under their own names, the
# man pages, shell completions, the desktop entry and the MIME type.
play=$1
. "$(dirname "$0")/lib.bash"
build=$(dirname "$play")
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { echo "FAIL cmake --install"; cat "$tmp/install.log"; exit 1; }
check() {  # check NAME COMMAND...
  local name=$1
  shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
}
for f in bin/flick-play bin/flick; do check "$f runs" test -x "$prefix/$f"; done
[ -e "$build/flick-install" ] && check "bin/flick-install" test -x "$prefix/bin/flick-install"
check "no play or install on the PATH" test ! -e "$prefix/bin/play" -a ! -e "$prefix/bin/install"
for f in share/man/man1/flick-play.1 share/man/man1/flick.1 share/man/man1/flick-install.1 share/bash-completion/completions/flick-play \
         share/bash-completion/completions/flick share/zsh/site-functions/_flick-play share/zsh/site-functions/_flick \
         share/applications/flick-play.desktop share/mime/packages/flick.xml; do
  check "$f" test -s "$prefix/$f"
done
"$prefix/bin/flick-play" --help >"$tmp/help" && check "flick-play --help lists the window keys" grep -q 'Alt+S' "$tmp/help"
check "and names the command as installed" grep -q '^Usage: flick-play \[host options\]' "$tmp/help"
if command -v man >/dev/null; then
  for page in flick-play flick flick-install; do
    MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1" >"$tmp/$page.txt" 2>"$tmp/man.err"
    check "man -l $page.1 renders" grep -q "^NAME" "$tmp/$page.txt"
    check "$page.1 without warnings" test ! -s "$tmp/man.err"
  done
fi
# The bash completion offers the adapter names of the installed player's table.
complete() { :; }
. "$prefix/share/bash-completion/completions/flick-play"
unset -f complete
compopt() { :; }
COMP_WORDS=("$prefix/bin/flick-play" "--adapter=tseng")
COMP_CWORD=1
_flick_play
check "bash completes adapter names" test "${COMPREPLY[*]}" = "--adapter=tseng3000 --adapter=tseng4000"
# flick's completion offers every option its subcommands' help lists.
. "$prefix/share/bash-completion/completions/flick"
for sub in pack export info sheet sample; do
  COMP_WORDS=(flick "$sub" --) COMP_CWORD=2
  [ "$sub" = sample ] && COMP_CWORD=3 COMP_WORDS=(flick sample delta --)
  _flick
  missing=""
  for option in $("$prefix/bin/flick" "$sub" --help | grep -oE '^ +(-[a-z],)?--[a-z-]+' | grep -o -- '--[a-z-]*'); do
    [[ " ${COMPREPLY[*]} " == *" $option "* ]] || missing+=" $option"
  done
  check "bash completes every option of flick $sub${missing:+ (not:$missing)}" test -z "$missing"
done
check "the desktop entry opens files with flick-play in their folder" grep -qx 'Exec=flick-play --desktop %f' "$prefix/share/applications/flick-play.desktop"
check "and flick-play takes its option" "$prefix/bin/flick-play" --desktop --version
check "the MIME type knows the type word at offset 4" grep -q 'offset="4" value="CT"' "$prefix/share/mime/packages/flick.xml"
if command -v update-mime-database >/dev/null; then
  cp -r "$prefix/share/mime" "$tmp/mime"
  update-mime-database "$tmp/mime" >/dev/null 2>&1
  check "shared-mime-info takes the type" test -s "$tmp/mime/video/x-flick.xml"
  check "and its magic" grep -aq 'video/x-flick' "$tmp/mime/magic"
fi
finish
