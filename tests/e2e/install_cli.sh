#!/usr/bin/env bash
# The installer's executable headless: its standard output after the screen
# is given back, its statuses, the screen dump and the host options.
flick=$2 install=$3
. "$(dirname "$0")/lib.bash"
[ -n "$install" ] || { echo "FAIL no install executable given"; exit 1; }

src="$tmp/src" dst="$tmp/dst"
mkdir -p "$src" "$dst"
crlf() { printf '%s\r\n' "$@"; }
crlf "Drovaskel Software Install Directive File" "Directive file for the Drovaskel installer" \
  ":NAME" "Game" ":SPACE" "1000" ":DEFAULT" 'D:\GAME' ":MKDIR" "SAVES" ":COPY" "1" "A.TXT" \
  ":CREATE" "GO.BAT" ":WRITE" "cd " "PATH" "CR" ":ENDWRITE" ":CLOSE" ":END" >"$src/INSTALL.DAT"
printf 'alpha\r\n' >"$src/A.TXT"
cd "$src"
run=("$install" --ui=headless "--drive=D:$dst" --free=D:1048576)

expect "completed" 0 'Installation Successfully Completed\r\n\r\n' '' -- "${run[@]}" '--keys=\ryyx'
# A piece cannot end with a blank: the reader strips it.
printf 'cdD:\\GAME\r\n' >"$tmp/go.bat"
if ! cmp -s "$src/A.TXT" "$dst/GAME/A.TXT" || ! cmp -s "$tmp/go.bat" "$dst/GAME/GO.BAT" || [ ! -d "$dst/GAME/SAVES" ]; then
  echo "FAIL completed: the files made differ"; ls -R "$dst"; failures=$((failures + 1))
fi

expect "keys run out" 124 '' 'install: no more keys\n' -- "${run[@]}" '--keys=\r'
expect "no terminal and no keys: says why" 124 '' \
  'install: no more keys: standard input and output are not both a terminal, so there is no screen (run it in a terminal, or give --keys)\n' \
  -- "$install" "--drive=D:$dst" </dev/null
expect "declined" 128 '\r\nInstallation Terminated\r\nError return: 128\r\n' '' -- "${run[@]}" '--keys=\rnx'
expect "escape" 27 '' '' -- "${run[@]}" '--keys=\e'
expect "ctrl-c at a key read" 130 '' '' -- "${run[@]}" '--keys=\r\x03'
(cd "$tmp" && expect "no directive file" 1 '\r\nInstallation Terminated\r\nError return: 1\r\n' '' -- "${run[@]}" '--keys=xx')

expect "unknown option" 2 '' "install: unknown option '--frob' (see --help)\n" -- "$install" --frob
expect "bad escape" 2 '' "install: --keys: unknown escape '\\\\q'\n" -- "$install" --ui=headless '--keys=\q'
expect "missing drive folder" 2 '' "install: --drive=D:$tmp/none: not a directory\n" -- "$install" --ui=headless "--drive=D:$tmp/none"
expect "a drive mapped twice" 2 '' "install: --drive maps D: twice\n" -- "$install" --ui=headless "--drive=D:$dst" "--drive=d:$tmp"
expect "arguments are the program's, which reads none" 27 '' \
  "install: takes no arguments, so 'extra /x' changed nothing (it installs from the working directory, which holds INSTALL.DAT)\n" \
  -- "${run[@]}" extra /x '--keys=\e'
# A copy past the file size limit fails as on a full disk (status 8, the
# partial file removed) instead of the process dying of SIGXFSZ.
head -c 20000 /dev/zero >"$tmp/A.big" && cp A.TXT "$tmp/A.small" && mv "$tmp/A.big" A.TXT
rm -rf "$dst/GAME"
expect "a copy past the file size limit" 8 '\r\nInstallation Terminated\r\nError return: 8\r\n' '' \
  -- bash -c 'ulimit -f 8 && exec "$@"' _ "${run[@]}" '--keys=\ryyxx'  # the last key dismisses the alert
if [ -e "$dst/GAME/A.TXT" ]; then echo "FAIL the cut-short copy was left"; failures=$((failures + 1)); fi
mv "$tmp/A.small" A.TXT
# Ctrl-C while the screens FIFO waits for a reader ends with SIGINT's status.
mkfifo "$tmp/screens.fifo"
"${run[@]}" '--keys=\e' "--screens=$tmp/screens.fifo" >"$tmp/out" 2>"$tmp/err" &
pid=$!
for _ in $(seq 200); do
  [ "$(cat "/proc/$pid/wchan" 2>/dev/null)" = wait_for_partner ] && break
  sleep 0.05
done
if [ "$(cat "/proc/$pid/wchan" 2>/dev/null)" = wait_for_partner ]; then
  kill -INT "$pid"
  wait "$pid"
  status=$?
  if [ "$status" = 130 ] && [ ! -s "$tmp/err" ]; then echo "ok   ctrl-c at the screens FIFO"; else
    echo "FAIL ctrl-c at the screens FIFO: status $status"; cat "$tmp/err"; failures=$((failures + 1)); fi
else
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  echo "skip ctrl-c at the screens FIFO: the wait cannot be seen in /proc"
fi
# The screens over the directive file would empty it before it is read.
cp INSTALL.DAT "$tmp/directives.orig"
for name in INSTALL.DAT ./INSTALL.DAT "$src/INSTALL.DAT"; do
  expect "screens over the directive file: $name" 2 '' \
    "install: --screens=$name is the directive file install reads; give another name\n" -- "${run[@]}" --keys=x "--screens=$name"
done
mv INSTALL.DAT install.dat
expect "screens over the directive file in lower case" 2 '' \
  "install: --screens=install.dat is the directive file install reads; give another name\n" -- "${run[@]}" --keys=x --screens=install.dat
mv install.dat INSTALL.DAT
if cmp -s INSTALL.DAT "$tmp/directives.orig"; then echo "ok   the directive file is untouched"; else
  echo "FAIL the directive file was changed"; failures=$((failures + 1)); fi
expect "terminal with keys" 2 '' 'install: --keys and --screens are for --ui=headless\n' -- "$install" --ui=terminal --keys=x
for run_as in "$install" "$(dirname "$install")/bin/install"; do
  # The usage line names the command as it was run: another "install" is on the user's PATH.
  if [ "$("$run_as" --help | head -1)" = "Usage: $(basename "$run_as") [host options]" ]; then
    echo "ok   help as $(basename "$run_as")"
  else
    echo "FAIL help as $run_as: $("$run_as" --help | head -1)"; failures=$((failures + 1))
  fi
done

# The screens: one dump of 51 lines per key read, in order.
rm -rf "$dst/GAME"
"${run[@]}" '--keys=\ryyx' --screens="$tmp/screens.txt" >/dev/null
reads=$(grep -c '^=== read ' "$tmp/screens.txt")
lines=$(wc -l <"$tmp/screens.txt")
if [ "$reads" != 4 ] || [ "$lines" != $((4 * 51)) ] || [ "$(head -1 "$tmp/screens.txt")" != "=== read 1 mode 3 ===" ] \
   || [ "$(sed -n 2p "$tmp/screens.txt")" != "╔$(printf '═%.0s' $(seq 78))╗" ] \
   || [ "$(sed -n 27p "$tmp/screens.txt" | cut -c1-4)" != "1F1F" ]; then
  echo "FAIL screens: $reads dumps, $lines lines"; head -3 "$tmp/screens.txt"; failures=$((failures + 1))
else
  echo "ok   screens"
fi
"${run[@]}" '--keys=\e' --mono --screens="$tmp/mono.txt" >/dev/null
if [ "$(head -1 "$tmp/mono.txt")" != "=== read 1 mode 7 ===" ] || grep -v '^=== ' "$tmp/mono.txt" | sed -n '26,50p' | grep -q '[^07]'; then
  echo "FAIL mono screens"; failures=$((failures + 1))
else
  echo "ok   mono screens"
fi

# The sample disk flick writes: the README's run installs it, B writes GO.BAT.
if [ -n "$flick" ]; then
  mkdir "$tmp/disk" "$tmp/target"
  expect "flick disk" 0 '' '' -- "$flick" disk "$tmp/disk"
  expect "flick disk into a missing folder" 2 '' "flick: $tmp/nowhere: no such folder (make it first)\n" -- "$flick" disk "$tmp/nowhere"
  expect "flick disk keeps a disk that is there" 2 '' "flick: $tmp/disk already holds INSTALL.DAT\n" -- "$flick" disk "$tmp/disk"
  # A disk that fills up midway: none of the sample is left, so a second try
  # is not refused (a tmpfs of two pages where a namespace of our own allows
  # mounting one: the filler takes one, INSTALL.DAT the other).
  if unshare -rm true 2>/dev/null; then
    mkdir "$tmp/small"
    unshare -rm bash -c 'mount -t tmpfs -o size=8k tmpfs "$1" && mkdir "$1/d" && head -c 4096 /dev/zero >"$1/filler" &&
      { "$2" disk "$1/d"; s=$?; ls -A "$1/d" >"$3"; exit $s; }' _ "$tmp/small" "$flick" "$tmp/left" 2>"$tmp/err"
    status=$?
    if [ "$status" = 2 ] && grep -qx "flick: cannot write $tmp/small/d/[A-Z]*\.TXT: No space left on device" "$tmp/err" && [ ! -s "$tmp/left" ]; then
      echo "ok   flick disk on a disk that fills up leaves nothing"
    else
      echo "FAIL flick disk on a disk that fills up: status $status, left: $(cat "$tmp/left")"; cat "$tmp/err"
      failures=$((failures + 1))
    fi
  fi
  (cd "$tmp/disk" && expect "the sample disk installs" 0 'Installation Successfully Completed\r\n\r\n' '' -- \
    "$install" --ui=headless "--drive=D:$tmp/target" --free=D:50000000 '--keys=\ryyb\r')
  printf 'D:\\GAME\r\n' >"$tmp/sample-go.bat"
  for f in A.TXT B.TXT C.TXT; do
    cmp -s "$tmp/disk/$f" "$tmp/target/GAME/$f" || { echo "FAIL sample disk: $f not copied"; failures=$((failures + 1)); }
  done
  if cmp -s "$tmp/sample-go.bat" "$tmp/target/GAME/GO.BAT" && [ -d "$tmp/target/GAME/SAVES" ]; then
    echo "ok   the sample disk's files"
  else
    echo "FAIL the sample disk's files"; ls -R "$tmp/target"; failures=$((failures + 1))
  fi
fi
# What the host prints itself must reach standard output, or the status says it did not.
if [ -w /dev/full ]; then
  for args in --help --version; do
    expect "$args to a full disk" 2 '' "install: cannot write standard output: No space left on device\n" -- \
      bash -c 'exec "$@" >/dev/full' _ "$install" $args
  done
fi
finish
