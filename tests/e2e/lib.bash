# Shared helpers of the end-to-end scripts: run a command, compare its exact
# standard output, standard error and exit status.
failures=0
# A sanitizer build's leak check leaves out the window libraries' own memory.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp:print_suppressions=0}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# expect NAME STATUS STDOUT-FILE-OR-TEXT STDERR-TEXT -- command...
expect() {
  local name=$1 status=$2 out=$3 err=$4
  shift 5
  "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  printf '%b' "$out" >"$tmp/want_out"
  printf '%b' "$err" >"$tmp/want_err"
  if [ "$got" != "$status" ]; then
    echo "FAIL $name: status $got, wanted $status"; failures=$((failures + 1))
  elif ! cmp -s "$tmp/out" "$tmp/want_out"; then
    echo "FAIL $name: standard output differs"; diff <(od -c "$tmp/want_out") <(od -c "$tmp/out") | head -10
    failures=$((failures + 1))
  elif ! cmp -s "$tmp/err" "$tmp/want_err"; then
    echo "FAIL $name: standard error differs"; diff <(od -c "$tmp/want_err") <(od -c "$tmp/err") | head -10
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

finish() {
  [ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
}
