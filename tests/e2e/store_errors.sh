#!/usr/bin/env bash
# play with a file it cannot map: the exact line on standard error, and
# status 0 (the main routine prints the error and ends normally).
# $1: the play executable.
set -u
play="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

: > empty.flc
truncate -s $((32 * 1024 * 1024 + 1)) huge.flc

failures=0
check() {
  local name="$1" expected="$2"
  "$play" --video=headless "$name" > stdout.bin 2> stderr.bin
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL $name: exit status $status, expected 0"
    failures=$((failures + 1))
  fi
  if ! printf '%b' "$expected" | cmp -s - stderr.bin; then
    echo "FAIL $name: standard error was:"
    od -c stderr.bin
    failures=$((failures + 1))
  fi
  if [ -n "$(ls | grep -v -x -e empty.flc -e huge.flc -e stdout.bin -e stderr.bin)" ]; then
    echo "FAIL $name: left files behind:"
    ls
    failures=$((failures + 1))
  fi
}

check missing.flc 'missing.flc: File not found\r\n'
check empty.flc 'empty.flc: Cannot map empty file\r\n'
check huge.flc 'huge.flc: Virtual memory full\r\n'

exit $((failures > 0))
