#!/usr/bin/env bash
# The edges of the host: files that are not files, signals at any moment,
# files past DOS's 4 GB, a dump disk that fills up. Every run must end at
# once with its documented status and message and leave no file behind.
play=$1 flick=$2
. "$(dirname "$0")/lib.bash"
cd "$tmp"
"$flick" demo "$tmp" >/dev/null || { echo "FAIL cannot make the demo"; exit 1; }

# check NAME STATUS STDERR-TEXT -- command...: the status and the exact
# standard error of a command that must end within 20 seconds.
check() {
  local name=$1 status=$2 err=$3
  shift 4
  timeout 20 "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  printf '%b' "$err" >"$tmp/want_err"
  if [ "$got" != "$status" ]; then
    echo "FAIL $name: status $got, wanted $status"; cat "$tmp/err"; failures=$((failures + 1))
  elif ! cmp -s "$tmp/err" "$tmp/want_err"; then
    echo "FAIL $name: standard error differs"; diff <(od -c "$tmp/want_err") <(od -c "$tmp/err") | head -10
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# wait_for CONDITION...: polls until the command succeeds, for at most 10 s.
wait_for() {
  local i
  for ((i = 0; i < 1000; i++)); do
    "$@" && return 0
    sleep 0.01
  done
  return 1
}

# Files that are not regular files are refused at once.
mkfifo pipe.flc
check "a FIFO as the file" 0 'pipe.flc: File not found\r\n' -- "$play" --video=headless pipe.flc
check "a device as the file" 0 'C:\\dev\\zero: File not found\r\n' -- "$play" --video=headless /dev/zero
mkdir dump
mkfifo dump/000001.png
# A FIFO is no earlier dump's picture: the folder is refused before anything is opened.
check "a FIFO where a dump picture goes" 2 'play: will not dump into dump: it holds 000001.png, which no dump wrote\n' -- \
  "$play" --video=headless --dump=dump SHAPES.FLC
rm -rf dump

# A Ctrl-Break while the host waits for its input script to arrive.
mkfifo keys
"$play" --video=headless --input=keys SHAPES.FLC >"$tmp/out" 2>"$tmp/err" &
pid=$!
opened() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$tmp/keys"; }
if ! wait_for opened; then
  echo "FAIL the input FIFO was never opened"; failures=$((failures + 1)); kill -KILL "$pid"
fi
kill -INT "$pid"
wait "$pid"
status=$?
if [ "$status" != 130 ] || [ -s "$tmp/err" ]; then
  echo "FAIL SIGINT during a blocked read: status $status, wanted 130"; cat "$tmp/err"; failures=$((failures + 1))
else
  echo "ok   SIGINT during a blocked read ends with 130"
fi
check "an input FIFO that brings nothing" 2 'play: cannot read keys: nothing came within the idle limit\n' -- \
  "$play" --video=headless --idle-limit=0.2 --input=keys SHAPES.FLC
rm keys

# Each signal at early moments, from the process's first milliseconds to a
# running machine: the run ends as a Ctrl-Break, and nothing is left behind.
# perl starts play with the default actions a user's shell gives it (a
# script's background jobs would ignore SIGINT and SIGQUIT) and sends the
# signal after the given microseconds. It prints "exit N", or "signal N"
# when the signal came while the loader was still mapping the libraries,
# before the process ran any code of its own: then nothing exists yet to
# clean up, and the shell reports the same status.
launch() {
  perl -MPOSIX -MTime::HiRes=usleep -e '
    my ($signal, $us, @command) = @ARGV;
    $SIG{$_} = "DEFAULT" for qw(INT QUIT TERM HUP);
    my $pid = fork() // die "fork: $!";
    if ($pid == 0) {
      chdir "run" or POSIX::_exit(126);
      open(STDOUT, ">", "../out"); open(STDERR, ">", "../err");
      exec(@command) or POSIX::_exit(127);
    }
    usleep($us) if $us;
    kill $signal, $pid;
    waitpid($pid, 0);
    print WIFSIGNALED($?) ? "signal " . WTERMSIG($?) : "exit " . WEXITSTATUS($?), "\n";
  ' "$@"
}
moments="0 500 1000 1500 2000 2500 3000 3500 4000 5000 6000 7000 8000 10000 12000 16000 25000 50000 100000 200000"
for case in "INT 2" "TERM 15" "HUP 1" "QUIT 3"; do
  set -- $case
  bad="" early=0
  for at in $moments; do
    mkdir run
    rm -f out err
    outcome=$(launch "$1" "$at" "$play" --video=headless --dump=dump ../SHAPES.FLC -l20)
    left=$(find run -type f ! -name '??????.png' ! -name index.txt | wc -l)
    empty=$(find run -type f -name '??????.png' -size 0 | wc -l)
    [ "$outcome" = "signal $2" ] && early=$((early + 1))
    if { [ "$outcome" != "exit $((128 + $2))" ] && [ "$outcome" != "signal $2" ]; } ||
      [ -s err ] || [ "$left" != 0 ] || [ "$empty" != 0 ]; then
      bad="$bad ${at}us:$outcome,left=$left,empty=$empty"
      cat err
    fi
    rm -rf run
  done
  if [ -n "$bad" ]; then
    echo "FAIL SIG$1 at early moments:$bad"; failures=$((failures + 1))
  else
    echo "ok   SIG$1 at 20 early moments ends with $((128 + $2)) ($early before the process ran its own code)"
  fi
done

# Standard output a pipe whose reader has gone: the writes fail, the run
# goes on and ends as it would have (no SIGPIPE death).
outcome=$(perl -MPOSIX -e '
  pipe(my $r, my $w) or die; close $r;
  my $pid = fork() // die;
  if ($pid == 0) { open(STDOUT, ">&", $w); open(STDERR, ">", "err"); exec(@ARGV) or POSIX::_exit(127); }
  close $w; waitpid($pid, 0);
  print WIFSIGNALED($?) ? "signal " . WTERMSIG($?) : "exit " . WEXITSTATUS($?), "\n";
' "$play" --video=headless -?)
if [ "$outcome" != "exit 0" ] || [ -s err ]; then
  echo "FAIL a closed standard output: $outcome"; cat err; failures=$((failures + 1))
else
  echo "ok   a closed standard output ends the run normally"
fi

# Past what DOS's 32-bit file positions reach: never taken modulo 4 GB.
truncate -s $((4 * 1024 * 1024 * 1024 + 4096)) big.flc
truncate -s $((4 * 1024 * 1024 * 1024)) four.flc
check "a 4 GiB + 4 KB file" 0 'big.flc: File too big\r\n' -- "$play" --video=headless big.flc
check "a 4 GiB file" 0 'four.flc: File too big\r\n' -- "$play" --video=headless four.flc
rm big.flc four.flc

# A dump disk that fills up: a small tmpfs where a namespace of our own
# allows mounting one, else a file-size limit (the same failure to the dump).
full_dump() {
  mkdir small
  local listing="find small -type f >small.files; find small -type f -name '*.png' -size 0 >small.empty
                 cp small/index.txt small.index"
  if unshare -rm true 2>/dev/null; then
    how="a full tmpfs"
    reason="No space left on device"
    fit=1  # a few pictures fit before the disk is full
    unshare -rm bash -c 'mount -t tmpfs -o size=48k tmpfs small || exit 99; "${@:2}"; status=$?; eval "$1"; exit $status' \
      _ "$listing" timeout 20 "$play" --video=headless --dump=small SHAPES.FLC >"$tmp/out" 2>"$tmp/err"
    status=$?
  else
    how="a file-size limit"
    reason="File too large"
    fit=0  # the limit is per file: not even the first picture fits
    (trap '' XFSZ; ulimit -f 4; exec timeout 20 "$play" --video=headless --dump=small SHAPES.FLC) \
      >"$tmp/out" 2>"$tmp/err"
    status=$?
    eval "$listing"
  fi
}
full_dump
pictures=$(grep -c '/[0-9]\{6\}\.png$' small.files)
if [ "$status" != 2 ] || ! grep -q "^play: cannot write small/[0-9]\{6\}\.png: $reason\$" "$tmp/err"; then
  echo "FAIL a dump on $how: status $status"; cat "$tmp/err"; failures=$((failures + 1))
elif grep -v -e '/[0-9]\{6\}\.png$' -e '/index\.txt$' small.files | grep -q . || [ -s small.empty ]; then
  echo "FAIL a dump on $how left a partial file:"; cat small.files small.empty; failures=$((failures + 1))
elif [ "$pictures" != "$(grep -c . small.index)" ]; then
  echo "FAIL a dump on $how left a picture the index does not list"; failures=$((failures + 1))
elif [ "$pictures" -lt "$fit" ]; then
  echo "FAIL a dump on $how wrote no picture before the disk was full"; failures=$((failures + 1))
else
  echo "ok   a dump on $how ends with status 2 and leaves no partial picture ($pictures written)"
fi
finish
